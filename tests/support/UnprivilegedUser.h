#pragma once
// Runs a check as a user whom the file modes refuse. Root may write anywhere, so under root the
// check runs in a child process that has given the test's folder to the unprivileged user
// "nobody" and then become that user; for any other user the child stays who it is.
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

// The child's exit status: 0 the check held, 1 it did not, 2 the user could not be taken on,
// 3 that user cannot reach the folder (a parent folder closed to others). A prepare step, when
// given, runs as the test's own user once the folder is the unprivileged user's (to give a file
// an owner or group that user lacks); false from it gives 2.
template <class Check, class Prepare>
int AsUnprivilegedUser(const std::string& folder, Check check, Prepare prepare) {
    constexpr uid_t kNobody = 65534;
    const bool root = ::geteuid() == 0;
    if (root) {
        std::error_code ec;
        if (::lchown(folder.c_str(), kNobody, kNobody) != 0) return 2;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (::lchown(it->path().c_str(), kNobody, kNobody) != 0) return 2;
    }
    if (!prepare()) return 2;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(2);
        if (::access(folder.c_str(), X_OK) != 0) ::_exit(3);
        ::_exit(check() ? 0 : 1);
    }
    int status = -1;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

template <class Check>
int AsUnprivilegedUser(const std::string& folder, Check check) {
    return AsUnprivilegedUser(folder, check, [] { return true; });
}

// Runs a step as the other member of a shared folder: the account "nobody" with its primary
// group as its only group, the files' owners left as they are (the step may do only what the
// files' modes and access lists let that account do). Under root only; whether the step held.
template <class Step>
bool AsOtherMember(Step step) {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() != 0) return false;
    const struct passwd* nobody = ::getpwuid(kNobody);
    const gid_t group = nobody ? nobody->pw_gid : kNobody;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        ::_exit(step() ? 0 : 1);
    }
    int status = -1;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}
