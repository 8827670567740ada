/*
 * Reads a window's _NET_WM_NAME on a display connection of its own, closed before returning, and
 * gives a title only when the property is UTF8_STRING with 8-bit items.
 */
#include "ServerWindowTitle.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

std::optional<std::string> ServerWindowTitle(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> title;
    // Up to 1 MB (in 32-bit units): more than any title the program may hand over.
    if (XGetWindowProperty(display, window, name, 0, 256 * 1024, False, utf8, &type, &format,
                           &items, &after, &data) == Success &&
        type == utf8 && format == 8 && data)
        title = std::string(reinterpret_cast<const char*>(data), items);
    // items counts 8-bit items, so it is the title's byte length; data is freed even when the type
    // or format did not match.
    if (data) XFree(data);
    XCloseDisplay(display);
    return title;
}
