/*
 * Reads the host name, the user name and the clock through POSIX calls. A failed name lookup
 * returns FALSE and leaves the output unchanged.
 */
#include "SystemInfo.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "Paths.h"

BOOL GetComputerName(CString& name) {
    char buf[HOST_NAME_MAX + 1] = {};
    // Passing one byte less keeps the zeroed last byte, which terminates a truncated name.
    if (::gethostname(buf, sizeof buf - 1) != 0) return FALSE;
    CString text;
    if (!FromFsPath(buf, text)) return FALSE;
    name = text;
    return TRUE;
}

BOOL GetUserName(CString& name) {
    // The user database first; a user without an entry (as in some containers) by the login
    // variables.
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    const char* login = nullptr;
    // No entry or a buffer that is too small falls through to USER, then LOGNAME; an empty value
    // counts as none.
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
        found->pw_name && *found->pw_name)
        login = found->pw_name;
    if (!login) login = std::getenv("USER");
    if (!login || !*login) login = std::getenv("LOGNAME");
    if (!login || !*login) return FALSE;
    CString text;
    if (!FromFsPath(login, text)) return FALSE;
    name = text;
    return TRUE;
}

DWORD GetTickCount() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    const unsigned long long ms = static_cast<unsigned long long>(ts.tv_sec) * 1000ULL +
                                  static_cast<unsigned long long>(ts.tv_nsec) / 1000000ULL;
    // Truncated to 32 bits, the count wraps about every 49.7 days; 5 s plus 250,000,000 ns gives
    // 5250.
    return static_cast<DWORD>(ms);
}

void Sleep(DWORD dwMilliseconds) {
    timespec left{static_cast<time_t>(dwMilliseconds / 1000),
                  static_cast<long>(dwMilliseconds % 1000) * 1000000L};
    // A signal stores the remaining time in left, so the loop sleeps only for what is left.
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
