/*
 * Starts a private fcitx5 for the test process. Start makes a throwaway folder under /tmp with
 * home, config, cache and runtime folders, writes fcitx5's settings and copies the display cookie
 * into it, and under root hands the tree to the unprivileged user. It then forks, execs fcitx5
 * with its environment pointed at that folder, and polls the session bus until fcitx5 owns its
 * name. Stop, also run by the destructor, ends fcitx5's whole session and removes the folder.
 * NoJapanese reads a shared reason string that each Start rewrites, so it is only meaningful after
 * Start.
 */
#include "PrivateInputMethod.h"

#include "PrivateKeyring.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A function-local static, so the reason is shared by every instance and exists before any Start;
// Start overwrites or clears it.
std::string& NoJapaneseText() {
    static std::string text = "the input method was not started";
    return text;
}

// The check comes after close, so a failed open, write or final flush each gives false.
bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    return out.good();
}

// The group the input method offers: the US keyboard first (the input method off), then the
// Japanese one when there is one (on). No notice windows pop up when it is switched.
std::string Profile(bool japanese) {
    // Profile(false) makes keyboard-us both the default and the only item; Profile(true) adds mozc
    // as item 1 and makes it the default.
    std::string text = "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=" +
                       std::string(japanese ? "mozc" : "keyboard-us") +
                       "\n\n[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n";
    if (japanese) text += "[Groups/0/Items/1]\nName=mozc\nLayout=\n\n";
    return text + "[GroupOrder]\n0=Default\n";
}

constexpr const char* kConfig =
    "[Behavior]\nShowInputMethodInformation=False\nShowInputMethodInformationWhenFocusIn=False\n"
    "ShowFirstInputMethodInformation=False\n";

}  // namespace

const std::string& PrivateInputMethod::NoJapanese() { return NoJapaneseText(); }

// qWaitFor keeps processing events while retrying asked until it returns true or 3 seconds pass;
// each bus call may block up to 2 seconds. The last state heard is returned whether or not it
// matched.
std::string PrivateInputMethod::WaitForState(bool on) {
    std::string last = "no answer";
    const auto asked = [&] {
        QDBusMessage call = QDBusMessage::createMethodCall("org.fcitx.Fcitx5", "/controller",
                                                           "org.fcitx.Fcitx.Controller1", "State");
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
        // 2: active, 1: inactive, 0: no input context has the focus.
        const int state = reply.arguments().first().toInt();
        last = state == 2 ? "on" : state == 1 ? "off" : "no input context";
        // State 0 never matches, even when off is wanted, so a focused input context is required.
        return (state == 2) == on && state != 0;
    };
    (void)QTest::qWaitFor(asked, 3000);
    return last;
}

const char* PrivateInputMethod::OtherUser() {
    return ::geteuid() == 0 && ::getpwnam(kUnprivilegedUser) ? kUnprivilegedUser : nullptr;
}

PrivateInputMethod::~PrivateInputMethod() { Stop(); }

std::string PrivateInputMethod::Start() {
    const bool root = ::geteuid() == 0;
    // The user is looked up only under root; otherwise fcitx5 keeps this process's own ids.
    const passwd* user = root ? ::getpwnam(kUnprivilegedUser) : nullptr;
    const uid_t uid = user ? user->pw_uid : ::geteuid();
    const gid_t gid = user ? user->pw_gid : ::getegid();
    bool japanese = std::filesystem::exists("/usr/share/fcitx5/addon/mozc.conf");
    if (!japanese)
        NoJapaneseText() = "fcitx5-mozc is not installed (scripts/setup.sh installs it)";
    else if (root && !user)
        NoJapaneseText() = std::string("mozc refuses to run as root, and there is no user \"") +
                           kUnprivilegedUser + "\" to run it as";
    // mozc is dropped when it is not installed or when root has no user to switch to; either way
    // the reason set above stays.
    japanese = japanese && (!root || user);
    if (japanese) NoJapaneseText().clear();

    // Its folders, its own user's, under a folder others may pass through (the test's own
    // folder is closed to that user).
    char tmpl[] = "/tmp/quelt-im-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so tmpl then holds the new folder's path.
    if (!::mkdtemp(tmpl)) return "cannot make a folder for the input method";
    m_folder = tmpl;
    ::chmod(m_folder.c_str(), 0711);
    const std::string home = m_folder + "/home", runtime = m_folder + "/run",
                      config = home + "/.config", cookie = m_folder + "/cookie";
    std::error_code ec;
    std::filesystem::create_directories(config + "/fcitx5", ec);
    std::filesystem::create_directories(home + "/.local/share", ec);
    std::filesystem::create_directories(home + "/.cache", ec);
    ::mkdir(runtime.c_str(), 0700);
    if (ec || !WriteText(config + "/fcitx5/profile", Profile(japanese)) ||
        !WriteText(config + "/fcitx5/config", kConfig))
        return "cannot write the input method's settings";
    const char* authority = std::getenv("XAUTHORITY");
    if (authority) std::filesystem::copy_file(authority, cookie, ec);
    if (authority && ec) return "cannot copy the display's cookie for the input method";
    ::chmod(cookie.c_str(), 0600);
    // The walk does not visit m_folder itself, which stays the test's with mode 0711 so fcitx5 can
    // pass through to its own folders. lchown changes a link itself, not its target.
    for (auto it = std::filesystem::recursive_directory_iterator(m_folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (::lchown(it->path().c_str(), uid, gid) != 0)
            return "cannot give the input method its folder";
    ::chmod(runtime.c_str(), 0700);

    // With Japanese this is "dbus,dbusfrontend,xcb,keyboard,mozc".
    const std::string addons =
        std::string("dbus,dbusfrontend,xcb,keyboard") + (japanese ? ",mozc" : "");
    // Flushing before fork keeps buffered output from being written twice, once by each process.
    std::fflush(nullptr);
    m_pid = ::fork();
    if (m_pid == 0) {
        // A session of its own: the mozc server it starts stays in its group and ends with it.
        ::setsid();
        // Groups and gid are set before the uid, since after setuid the process could no longer
        // change them; 126 marks a failed switch.
        if (user && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(126);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        for (const auto& [name, value] : std::vector<std::pair<const char*, std::string>>{
                 {"HOME", home},
                 {"XDG_CONFIG_HOME", config},
                 {"XDG_DATA_HOME", home + "/.local/share"},
                 {"XDG_CACHE_HOME", home + "/.cache"},
                 {"XDG_RUNTIME_DIR", runtime},
                 {"XAUTHORITY", cookie}})
            ::setenv(name, value.c_str(), 1);
        // All three standard streams of fcitx5 go to /dev/null.
        const int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, 0);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        const std::string enable = "--enable=" + addons;
        const char* const argv[] = {"fcitx5", "--disable=all", enable.c_str(), nullptr};
        ::execvp(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    if (m_pid < 0) return "cannot start fcitx5";
    // Up to 200 tries 50 ms apart, about 10 seconds.
    for (int i = 0; i < 200; ++i) {
        if (NameHasOwner("org.fcitx.Fcitx5")) {  // fcitx5 has taken its name
            // The toolkit's input method module for it; nothing else of a desktop's.
            ::setenv("QT_IM_MODULE", "fcitx", 1);
            return {};
        }
        // WNOHANG returns at once; a child that has ended is reaped here and m_pid reset, so Stop
        // will not signal a reused pid.
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return "fcitx5 ended at start (is it installed? scripts/setup.sh installs it)";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // fcitx5 is left running here; Stop or the destructor ends it.
    return "fcitx5 did not take its name on the session bus";
}

void PrivateInputMethod::Stop() {
    // The negative pid signals the process group setsid made, which takes in the mozc server;
    // waitpid reaps only fcitx5.
    if (m_pid > 0) {
        // fcitx5 and the mozc server it started, in the session of its own.
        ::kill(-m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    if (!m_folder.empty()) {
        std::error_code ec;
        // The error-code form keeps remove_all from throwing, which matters when Stop runs from
        // the destructor.
        std::filesystem::remove_all(m_folder, ec);
        m_folder.clear();
    }
}
