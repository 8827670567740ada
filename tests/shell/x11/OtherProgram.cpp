/*
 * Starts xlogo as a separate child at a chosen place and size, then waits on its own display
 * connection until the window manager lists a client whose class name is xlogo, and keeps that
 * window for clicks and activation. The destructor terminates and reaps the child if it is still
 * known to run. ActivateThroughWindowManager asks the window manager, not the window, to make a
 * window active.
 */
#include "OtherProgram.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "QuietChild.h"

namespace {

// A window that the window manager lists among its clients, of the class given; 0 when none.
unsigned long ClientOfClass(Display* display, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom list = XInternAtom(display, "_NET_CLIENT_LIST", False);
    // Reads at most 1024 entries of the root window's client list; a failed read or no data gives
    // 0, and only data that was returned is freed.
    if (XGetWindowProperty(display, DefaultRootWindow(display), list, 0, 1024, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) != Success || !data)
        return 0;
    unsigned long found = 0;
    if (type == XA_WINDOW && format == 32) {
        // Xlib hands format-32 items to the client as longs, so the list is read as long even
        // where long is 64 bits.
        const auto* windows = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) {
            XClassHint hint{};
            // Windows without a class hint are skipped; the first whose res_name matches wins, and
            // both hint strings are freed either way.
            if (!XGetClassHint(display, static_cast<Window>(windows[i]), &hint)) continue;
            if (hint.res_name && std::strcmp(hint.res_name, name) == 0) found = static_cast<unsigned long>(windows[i]);
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
        }
    }
    XFree(data);
    return found;
}

}  // namespace

OtherProgram::~OtherProgram() {
    // Waiting after SIGTERM reaps the child, so no ended xlogo stays behind as a zombie.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

std::string OtherProgram::Start(int x, int y, int width, int height) {
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    // Start(900, 100, 300, 200) gives "300x200+900+100", xlogo's size-then-offset form.
    const std::string geometry =
        std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y);
    // Its toolkit's shells take no keyboard unless told to.
    const char* const argv[] = {"xlogo", "-geometry", geometry.c_str(), "-xrm", "*input: true", nullptr};
    m_pid = SpawnQuietChild(argv, -1, -1);
    if (m_pid <= 0) return "cannot start xlogo";
    Display* display = XOpenDisplay(nullptr);
    if (!display) return "no display";
    // Up to 200 looks 50 ms apart, about ten seconds. A child that has already ended sets m_pid to
    // -1, so the destructor leaves it alone and the message says it ended rather than never
    // showed.
    for (int i = 0; i < 200 && !m_window; ++i) {
        m_window = ClientOfClass(display, "xlogo");
        if (!m_window) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    XCloseDisplay(display);
    if (m_window) return {};
    return m_pid < 0 ? "xlogo ended at start (scripts/setup.sh installs it with x11-apps)"
                     : "xlogo's window was never shown";
}

bool ActivateThroughWindowManager(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = static_cast<Window>(window);
    e.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // from a pager, which the window manager obeys
    e.xclient.data.l[1] = CurrentTime;
    // Sent to the root window with the substructure masks, where the window manager listens. True
    // only means it was sent; whether the window became active is not checked.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}
