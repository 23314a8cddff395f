// Plain Xlib, kept apart from the framework's headers, which clash with Xlib's.
#include "support/X11Pointer.h"

#include <X11/Xlib.h>

namespace
{
    // Depth first: each child's subtree is searched before the window itself, so the deepest match
    // wins; the first match in XQueryTree's child order ends the search, and 0 means none.
    Window deepestOfSize (Display* display, Window window, int width, int height)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &count) != 0)
        {
            for (unsigned int i = 0; i < count && found == 0; ++i)
                found = deepestOfSize (display, children[i], width, height);

            // Xlib allocates the child list; it is freed whether or not a match was found.
            if (children != nullptr)
                XFree (children);
        }

        XWindowAttributes attributes;

        // The window's own size counts only when no descendant matched.
        if (found == 0 && XGetWindowAttributes (display, window, &attributes) != 0 && attributes.width == width &&
            attributes.height == height)
            found = window;

        return found;
    }

    void send (Display* display, Window window, int type, int x, int y, unsigned int state)
    {
        XEvent event {};
        Window child = 0;
        int rootX = 0, rootY = 0;
        XTranslateCoordinates (display, window, DefaultRootWindow (display), x, y, &rootX, &rootY, &child);

        if (type == MotionNotify)
        {
            event.xmotion = {
                MotionNotify, 0,     True,  display,      window, DefaultRootWindow (display), None, CurrentTime, x, y,
                rootX,        rootY, state, NotifyNormal, True
            };
            XSendEvent (display, window, True, PointerMotionMask | ButtonMotionMask, &event);
        }
        else
        {
            event.xbutton = { type,  0,           True, display, window, DefaultRootWindow (display),
                              None,  CurrentTime, x,    y,       rootX,  rootY,
                              state, Button1,     True };
            XSendEvent (display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        }

        // Flushes so the events reach the server before the caller closes the connection.
        XFlush (display);
    }
} // namespace

namespace x11_pointer
{
    unsigned long findWindowOfSize (unsigned long ancestor, int width, int height)
    {
        // Each call opens and closes its own connection.
        Display* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return 0;

        const auto found = deepestOfSize (display, (Window) ancestor, width, height);
        XCloseDisplay (display);
        return found;
    }

    bool drag (unsigned long window, int x, int y, int toX, int toY, int steps)
    {
        Display* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return false;

        // The press carries no button state; motion and release carry Button1Mask, since X reports
        // the state from before each event.
        send (display, (Window) window, ButtonPress, x, y, 0);

        // Integer steps: from x 0 to 10 in 3 steps the moves land at 3, 6 and 10, so the last is
        // on the target; 0 steps, as in click, sends none.
        for (int i = 1; i <= steps; ++i)
            send (display, (Window) window, MotionNotify, x + (toX - x) * i / steps, y + (toY - y) * i / steps,
                  Button1Mask);

        send (display, (Window) window, ButtonRelease, toX, toY, Button1Mask);
        XCloseDisplay (display);
        return true;
    }
} // namespace x11_pointer
