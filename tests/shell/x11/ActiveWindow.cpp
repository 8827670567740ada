/*
 * Reads, over a connection of its own to $DISPLAY, the root window's _NET_ACTIVE_WINDOW and then
 * that window's _NET_WM_NAME and _NET_WM_PID, each through ReadProperty, which fetches the
 * property and frees Xlib's buffer. Any field not read keeps the default it has in ActiveWindow.
 */
#include "ActiveWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// A property of a window, as bytes (format 8) or as its first long (format 32).
bool ReadProperty(Display* display, Window window, const char* name, Atom type, std::string* text, long* number) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    // The length is counted in 32-bit units, so at most 4096 bytes of a title are read.
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count,
                           &after, &data) != Success || !data) {
        return false;
    }
    // A property of another type, or one with no items, counts as absent, but its buffer is still
    // freed below.
    const bool ok = actualType == type && count > 0;
    if (ok && text && format == 8) text->assign(reinterpret_cast<const char*>(data), count);
    // Xlib hands format-32 items back as C longs, so the first item is read as a long.
    if (ok && number && format == 32) *number = *reinterpret_cast<const long*>(data);
    XFree(data);
    return ok;
}

}  // namespace

ActiveWindow ActiveWindowNow() {
    ActiveWindow active;
    Display* display = XOpenDisplay(nullptr);
    // Without a display, every field keeps its default.
    if (!display) return active;
    long window = 0;
    if (ReadProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW, nullptr, &window) &&
        window != 0) {
        const Window w = static_cast<Window>(window);
        active.window = w;
        ReadProperty(display, w, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), &active.title, nullptr);
        long pid = -1;
        if (ReadProperty(display, w, "_NET_WM_PID", XA_CARDINAL, nullptr, &pid)) active.pid = static_cast<pid_t>(pid);
    }
    XCloseDisplay(display);
    return active;
}
