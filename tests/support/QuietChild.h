#pragma once
// A child process that a test starts for a service of its own: it ends with the test process
// and keeps none of its output; the variables are set in its environment alone.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

inline pid_t SpawnQuietChild(const char* const argv[], int stdinFd, int stdoutFd,
                             const std::vector<std::pair<std::string, std::string>>& env = {}) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    const int devNull = ::open("/dev/null", O_RDWR);
    ::dup2(stdinFd >= 0 ? stdinFd : devNull, 0);
    ::dup2(stdoutFd >= 0 ? stdoutFd : devNull, 1);
    ::dup2(devNull, 2);
    ::execvp(argv[0], const_cast<char* const*>(argv));
    _exit(127);
}
