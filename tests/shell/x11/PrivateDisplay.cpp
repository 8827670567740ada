/*
 * Builds a desktop for the test process alone: a fresh temporary folder becomes HOME and the XDG
 * folders, a random cookie file guards an Xvfb server, and once the server reports its display,
 * DISPLAY and XAUTHORITY point at it. Then the session bus, openbox and the input method start in
 * that order, each needing the display set before it. Any failure calls Stop, which ends what was
 * started in reverse order and removes the folder; the destructor calls Stop again.
 */
#include "PrivateDisplay.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "PrivateKeyring.h"
#include "QuietChild.h"

namespace {

// An authority file with one cookie that holds for any display (family "wild"), in the form
// Xlib reads: each field a 16-bit big-endian length and its bytes.
bool WriteCookieFile(const std::string& path) {
    // The cookie is 16 random bytes; a short read from /dev/urandom fails the whole file.
    std::ifstream random("/dev/urandom", std::ios::binary);
    std::string cookie(16, '\0');
    if (!random.read(cookie.data(), static_cast<std::streamsize>(cookie.size()))) return false;
    std::string bytes = "\xff\xff";
    // Address and display number are empty, then the name and the cookie; the 18-byte name, for
    // example, is preceded by the bytes 0x00 0x12.
    for (const std::string& field : {std::string(), std::string(), std::string("MIT-MAGIC-COOKIE-1"), cookie}) {
        bytes += static_cast<char>(field.size() >> 8);
        bytes += static_cast<char>(field.size() & 0xff);
        bytes += field;
    }
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    out.close();
    // Closing before the check makes a failed flush count; mode 0600 keeps the cookie readable by
    // its owner only.
    return out.good() && ::chmod(path.c_str(), 0600) == 0;
}

// The display number the server writes when it serves; -1 when it gives none in time.
int ReadDisplayNumber(int fd, int seconds) {
    std::string text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        // The 100 ms poll lets the deadline be checked while the server is silent; reading one
        // byte at a time stops exactly at the newline.
        if (::poll(&p, 1, 100) <= 0) continue;
        char c;
        // A read of 0 bytes means the server closed the pipe, as when it ended.
        if (::read(fd, &c, 1) != 1) return -1;
        // "12\n" gives 12; an empty line gives -1.
        if (c == '\n') return text.empty() ? -1 : std::atoi(text.c_str());
        text += c;
    }
    return -1;
}

// Whether a window manager has taken the screen's manager selection.
bool WindowManagerServes(int seconds) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return false;
    const Atom selection = XInternAtom(dpy, "WM_S0", False);
    bool owned = false;
    // Twenty looks a second, 50 ms apart, for the number of seconds given.
    for (int i = 0; i < seconds * 20 && !owned; ++i) {
        owned = XGetSelectionOwner(dpy, selection) != None;
        if (!owned) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(dpy);
    return owned;
}

void EndChild(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    // Resetting to -1 lets a later Stop pass over a child already ended.
    pid = -1;
}

}  // namespace

PrivateDisplay::~PrivateDisplay() { Stop(); }

std::string PrivateDisplay::Start() {
    char tmpl[] = "/tmp/quelt-x11-XXXXXX";
    if (!::mkdtemp(tmpl)) return "cannot make a folder";
    m_folder = tmpl;
    const std::string home = m_folder + "/home", runtime = m_folder + "/run";
    for (const std::string& d : {home, runtime, home + "/.config", home + "/.local",
                                 home + "/.local/share", home + "/.cache"})
        ::mkdir(d.c_str(), 0700);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // Nothing of the desktop the tests run on: no session manager, and no input method but the
    // one started here.
    for (const char* name : {"SESSION_MANAGER", "QT_IM_MODULE", "XMODIFIERS", "GTK_IM_MODULE",
                             "WAYLAND_DISPLAY", "DESKTOP_SESSION", "XDG_CURRENT_DESKTOP"})
        ::unsetenv(name);

    const std::string cookie = m_folder + "/cookie";
    if (!WriteCookieFile(cookie)) return "cannot write the cookie file";
    int out[2];
    if (::pipe(out) != 0) return "cannot make a pipe";
    // -displayfd has Xvfb pick a free display itself and write its number to the descriptor given,
    // here the pipe's write end handed to the child.
    const char* const server[] = {"Xvfb", "-displayfd", "1", "-auth", cookie.c_str(), "-nolisten",
                                  "tcp", "-screen", "0", "1280x1024x24", nullptr};
    m_server = SpawnQuietChild(server, -1, out[1]);
    ::close(out[1]);
    // The parent's write end is closed first, so the read sees end of file if the server dies; a
    // failed spawn skips the read and gives -1.
    const int number = m_server > 0 ? ReadDisplayNumber(out[0], 30) : -1;
    ::close(out[0]);
    if (number < 0) {
        Stop();
        return "Xvfb did not start (is it installed? scripts/setup.sh installs it)";
    }
    ::setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
    ::setenv("XAUTHORITY", cookie.c_str(), 1);

    // The input method runs as another user under root; the bus admits it.
    if (!PrivateKeyring::StartBus(PrivateInputMethod::OtherUser())) {
        Stop();
        return "the private session bus did not start";
    }
    const char* const manager[] = {"openbox", "--sm-disable", nullptr};
    m_windowManager = SpawnQuietChild(manager, -1, -1);
    // WindowManagerServes opens the display named by DISPLAY, which is why the variables are set
    // before this.
    if (m_windowManager <= 0 || !WindowManagerServes(30)) {
        Stop();
        return "openbox did not start on the display (scripts/setup.sh installs it)";
    }
    if (const std::string error = m_inputMethod.Start(); !error.empty()) {
        Stop();
        return "the input method: " + error;
    }
    return {};
}

void PrivateDisplay::Stop() {
    // Children end in reverse order of start, the server last, so nothing outlives the display it
    // uses.
    m_inputMethod.Stop();
    EndChild(m_windowManager);
    EndChild(m_server);
    if (!m_folder.empty()) {
        // The folder holds the cookie and home; it is cleared after removal, so the destructor's
        // second Stop removes nothing more.
        std::system(("rm -rf '" + m_folder + "'").c_str());
        m_folder.clear();
    }
}
