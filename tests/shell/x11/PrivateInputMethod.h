#pragma once
// The desktop's input method of the test process's own: fcitx5 on the private display and the
// private session bus, with its own HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR, and the toolkit
// of this process told to use it. Its group holds the US keyboard and, where it can run, mozc
// for Japanese. mozc refuses to run as root (and a fcitx5 that loads it as root stops
// answering): under root, fcitx5 runs as the unprivileged user "nobody", whom the bus admits;
// where that user cannot be taken on, fcitx5 runs as root with its keyboard engine alone.
#include <sys/types.h>

#include <string>

class PrivateInputMethod {
public:
    // The user fcitx5 runs as under root, which the private bus must admit.
    static constexpr const char* kUnprivilegedUser = "nobody";
    // The user the private bus must admit besides this process's own: the unprivileged one
    // under root, where there is one; else null.
    static const char* OtherUser();

    PrivateInputMethod() = default;
    ~PrivateInputMethod();
    PrivateInputMethod(const PrivateInputMethod&) = delete;
    PrivateInputMethod& operator=(const PrivateInputMethod&) = delete;

    // Starts fcitx5 on $DISPLAY and $DBUS_SESSION_BUS_ADDRESS and waits until it serves; sets
    // QT_IM_MODULE for the toolkit. An empty text when it serves, else what failed.
    std::string Start();
    // Why Japanese input is not to be had (mozc cannot run here); empty when it is.
    static const std::string& NoJapanese();
    // Whether fcitx5 has Japanese input on for the window with the keyboard, asked of its
    // controller until it says what is expected (its answer may lag the program's request by a
    // round trip): "on", "off", or what it said last.
    static std::string WaitForState(bool on);
    // Ends fcitx5 (and the mozc server it started) and removes its folder.
    void Stop();

private:
    std::string m_folder;
    pid_t m_pid = -1;
};
