#pragma once
// The window the window manager holds active on the display of $DISPLAY, as another program
// made it: the window, its title and the process that shows it.
#include <sys/types.h>

#include <string>

struct ActiveWindow {
    std::string title;  // _NET_WM_NAME, UTF-8; empty for none
    pid_t pid = -1;     // _NET_WM_PID; -1 for none
    unsigned long window = 0;  // the window itself; 0 for none
};

ActiveWindow ActiveWindowNow();
