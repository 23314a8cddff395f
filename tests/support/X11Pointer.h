#pragma once

// Pointer input sent straight to a window of the X server, as a user's presses and moves arrive. For hosted
// editors, which draw into windows of the plug-in's own: nothing of them is reachable as a component.
namespace x11_pointer
{
    // The deepest window under `ancestor` (an X window ID) that has exactly this size, or 0.
    unsigned long findWindowOfSize (unsigned long ancestor, int width, int height);

    // A left-button press at (x, y), moves in `steps` to (toX, toY), and the release there; positions in the
    // window's own coordinates. False when the display cannot be opened.
    bool drag (unsigned long window, int x, int y, int toX, int toY, int steps);

    inline bool click (unsigned long window, int x, int y) { return drag (window, x, y, x, y, 0); }
} // namespace x11_pointer
