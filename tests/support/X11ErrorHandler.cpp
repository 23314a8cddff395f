// Under a bare X server, Xlib's default handler exits the process on harmless errors such as BadAtom;
// hosts install their own handler, and so does this test executable.
extern "C"
{
    struct _XDisplay;
    typedef int (*XErrorHandlerFunction) (_XDisplay*, void*);
    XErrorHandlerFunction XSetErrorHandler (XErrorHandlerFunction);
}

namespace
{
    int ignoreXError (_XDisplay*, void*) { return 0; }

    const bool installed = []
    {
        XSetErrorHandler (ignoreXError);
        return true;
    }();
} // namespace
