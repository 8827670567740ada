#pragma once
// A desktop of the test process's own: a virtual X server (Xvfb) that picks a free display
// itself and admits only holders of a fresh cookie, a window manager (openbox) on it, a
// private session bus, and an input method (fcitx5) on both; HOME, the XDG folders and the
// display's variables of this process point at them. The children end with the test process.
#include <sys/types.h>

#include <string>

#include "PrivateInputMethod.h"

class PrivateDisplay {
public:
    PrivateDisplay() = default;
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Starts the server, the window manager, the bus and the input method; an empty text when
    // all serve, else what failed.
    std::string Start();
    // The folder that holds the home, the XDG folders and the cookie.
    const std::string& Folder() const { return m_folder; }

private:
    void Stop();

    std::string m_folder;
    pid_t m_server = -1;
    pid_t m_windowManager = -1;
    PrivateInputMethod m_inputMethod;
};
