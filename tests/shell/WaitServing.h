#pragma once
// A program a test started, awaited while this process serves its own events: the program may
// talk to this one's windows or single-instance channel meanwhile.
#include <sys/types.h>
#include <sys/wait.h>

#include <QApplication>
#include <chrono>

// Serves events until the process ends or the time is up: its exit status, -2 when it did not
// exit normally, -1 when it still runs.
inline int WaitServing(pid_t pid, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return -1;
}
