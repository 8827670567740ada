#pragma once
// Another program on the private display: xlogo, a client of its own with its own connection to
// the X server, its window at a fixed place of the screen (off the program's windows, where it
// can be clicked), accepting the keyboard. And the window manager asked to make a window active,
// as a task bar asks it.
#include <sys/types.h>

#include <string>

class OtherProgram {
public:
    OtherProgram() = default;
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Starts it with its window at (x, y), of the size given, and waits until the window
    // manager shows it; an empty text then, else what failed.
    std::string Start(int x, int y, int width, int height);
    // Its window; 0 until it is shown.
    unsigned long Window() const { return m_window; }
    // The middle of its window, in screen coordinates.
    int MiddleX() const { return m_x + m_width / 2; }
    int MiddleY() const { return m_y + m_height / 2; }

private:
    pid_t m_pid = -1;
    unsigned long m_window = 0;
    int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
};

// The window manager asked to make the window active (_NET_ACTIVE_WINDOW, from a pager or task
// bar); false when the display did not answer.
bool ActivateThroughWindowManager(unsigned long window);
