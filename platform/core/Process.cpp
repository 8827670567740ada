#include "Process.h"

#include <linux/close_range.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>
#include <string>

#include "Codec932.h"
#include "Paths.h"

extern char** environ;

namespace {

// Programs started without waiting; they are reaped at the next start so that none stays a
// zombie for long.
std::vector<pid_t> g_started;

void ReapFinished() {
    std::erase_if(g_started, [](pid_t pid) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

INT_PTR ResultFromErrno(int err) {
    switch (err) {
        case ENOENT:
            return SE_ERR_FNF;
        case ENOTDIR:
            return SE_ERR_PNF;
        case EACCES:
        case EPERM:
        case EISDIR:
            return SE_ERR_ACCESSDENIED;
        case ENOEXEC:
        case E2BIG:
            return SE_ERR_BADFORMAT;
        default:
            return SE_ERR_OOM;
    }
}

// One argument as the file system and the started program take it: UTF-8, with nothing lost.
bool ToArgument(const CString& text, std::string& out) {
    if (text.View().find('\0') != std::string_view::npos) return false;
    return ToFsPath(text, out);
}

// The argument vector of a start: the program and its arguments in UTF-8 (utf8 holds the
// texts argv points into). 0, or the reason it cannot be made.
INT_PTR MakeArgv(const CString& program, const std::vector<CString>& args,
                 std::vector<std::string>& utf8, std::vector<char*>& argv) {
    if (program.IsEmpty()) return SE_ERR_FNF;
    utf8.assign(args.size() + 1, std::string());
    if (!ToArgument(program, utf8[0])) return SE_ERR_BADARGUMENT;
    for (std::size_t i = 0; i < args.size(); ++i)
        if (!ToArgument(args[i], utf8[i + 1])) return SE_ERR_BADARGUMENT;
    argv.clear();
    for (auto& a : utf8) argv.push_back(a.data());
    argv.push_back(nullptr);
    return 0;
}

// outFd >= 0 becomes the program's standard output.
INT_PTR Spawn(const CString& program, const std::vector<CString>& args, pid_t& pid, int outFd = -1,
              int errFd = -1) {
    std::vector<std::string> utf8;
    std::vector<char*> argv;
    if (const INT_PTR bad = MakeArgv(program, args, utf8, argv)) return bad;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (::posix_spawn_file_actions_init(&actions) != 0) return SE_ERR_OOM;
    if (::posix_spawnattr_init(&attr) != 0) {
        ::posix_spawn_file_actions_destroy(&actions);
        return SE_ERR_OOM;
    }
    // Only standard input, output and error pass to the program; its signals start as new.
    int err = outFd >= 0 ? ::posix_spawn_file_actions_adddup2(&actions, outFd, 1) : 0;
    if (err == 0 && errFd >= 0) err = ::posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    if (err == 0) err = ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    if (err == 0) err = ::posix_spawnattr_setsigmask(&attr, &none);
    if (err == 0) err = ::posix_spawnattr_setsigdefault(&attr, &all);
    if (err == 0)
        err = ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (err == 0) err = ::posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    ::posix_spawnattr_destroy(&attr);
    ::posix_spawn_file_actions_destroy(&actions);
    return err == 0 ? PROGRAM_STARTED : ResultFromErrno(err);
}

}  // namespace

namespace {
std::function<INT_PTR(const CString&, const std::vector<CString>&)>& ProgramStarter() {
    static std::function<INT_PTR(const CString&, const std::vector<CString>&)> starter;
    return starter;
}
}  // namespace

namespace platform_testing {
void SetProgramStarter(std::function<INT_PTR(const CString&, const std::vector<CString>&)> starter) {
    ProgramStarter() = std::move(starter);
}
}  // namespace platform_testing

INT_PTR StartProgram(const CString& program, const std::vector<CString>& args) {
    if (ProgramStarter()) return ProgramStarter()(program, args);
    ReapFinished();
    pid_t pid = 0;
    const INT_PTR result = Spawn(program, args, pid);
    if (result > 32) g_started.push_back(pid);
    return result;
}

namespace {

// The guard of an owned program: a shell that leads the program's process group, starts the
// program and waits. When the thread that started it ends (the parent-death signal, which the
// guard keeps because it never changes its user), it kills the whole group, however the program
// itself changed its user or its own parent-death signal. When the program ends, the guard ends
// with its exit code (128 + the signal number for a signal). The guard is a fresh program, not a
// copy of this one: a copy would share this program's memory until it ended, and every page this
// program wrote meanwhile would be copied first. Its words are fixed; the program and its
// arguments reach it as its own arguments.
constexpr char kGuardScript[] = "trap 'kill -9 0' TERM\n\"$@\" &\nwait $!\n";
constexpr char kGuardShell[] = "/bin/sh";

// Between vfork and exec, on this program's memory and stack while it waits: system calls only,
// writing nothing this program keeps; every signal is blocked on entry.
[[noreturn]] void ExecGuard(pid_t parent, int reportFd, int outFd, char* const* argv) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);  // ended before the line above
    if (outFd >= 0) {
        ::dup2(outFd, 1);
        ::dup2(outFd, 2);
    }
    // Nothing of this program stays open but standard input, output and error and the report
    // pipe, moved to descriptor 3 (closed when the shell starts).
    if (reportFd != 3 && ::dup3(reportFd, 3, O_CLOEXEC) < 0) ::_exit(127);
    ::syscall(SYS_close_range, 4U, ~0U, 0U);
    // A signal ignored here would stay ignored in the shell, and one ignored on entry cannot be
    // trapped.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(argv[0], argv, environ);
    const int err = errno;
    (void)!::write(3, &err, sizeof err);
    ::_exit(127);
}

// Why the program cannot be started, told before the guard starts it (the guard can only tell
// that it ended): 0 when it can be.
INT_PTR CannotExecute(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return ResultFromErrno(errno);
    if (!S_ISREG(st.st_mode)) return SE_ERR_ACCESSDENIED;
    if (::access(path.c_str(), X_OK) != 0) return ResultFromErrno(errno);
    return 0;
}

}  // namespace

INT_PTR StartOwnedProgram(const CString& program, const std::vector<CString>& args, pid_t& pid,
                          int outFd) {
    ReapFinished();
    std::vector<std::string> utf8;
    std::vector<char*> argv;
    if (const INT_PTR bad = MakeArgv(program, args, utf8, argv)) return bad;
    if (utf8[0].find('/') == std::string::npos) return SE_ERR_FNF;
    if (const INT_PTR bad = CannotExecute(utf8[0])) return bad;
    // sh -c script name program args...
    std::string shell = kGuardShell, flag = "-c", script = kGuardScript, name = "quelt-guard";
    argv.insert(argv.begin(), {shell.data(), flag.data(), script.data(), name.data()});
    // The shell tells why its exec failed through this pipe; it closes unused when exec succeeds.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return SE_ERR_OOM;
    // No signal handler of ours may run in the child before exec. The child borrows this
    // program's memory until it execs (vfork), so that starting it neither copies this program's
    // page tables nor makes its next writes fault.
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    const pid_t parent = ::getpid();
    const pid_t guard = ::vfork();
    if (guard == 0) ExecGuard(parent, report[1], outFd, argv.data());
    const int forkErr = errno;
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ::close(report[1]);
    if (guard < 0) {
        ::close(report[0]);
        return ResultFromErrno(forkErr);
    }
    int err = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    if (n == static_cast<ssize_t>(sizeof err)) {
        while (::waitpid(guard, nullptr, 0) < 0 && errno == EINTR) {
        }
        return ResultFromErrno(err);
    }
    pid = guard;
    return PROGRAM_STARTED;
}

namespace {
int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

int WaitFor(pid_t pid) {
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    return r == pid ? ExitCodeOf(status) : -1;
}
}  // namespace

INT_PTR RunProgram(const CString& program, const std::vector<CString>& args, int& exitCode) {
    ReapFinished();
    pid_t pid = 0;
    const INT_PTR result = Spawn(program, args, pid);
    if (result <= 32) return result;
    exitCode = WaitFor(pid);
    return result;
}

INT_PTR RunProgram(const CString& program, const std::vector<CString>& args, int& exitCode,
                   std::string& output, std::size_t maxOutput) {
    ReapFinished();
    output.clear();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return SE_ERR_OOM;
    pid_t pid = 0;
    const INT_PTR result = Spawn(program, args, pid, fds[1]);
    ::close(fds[1]);
    if (result > 32) {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            const std::size_t room = maxOutput > output.size() ? maxOutput - output.size() : 0;
            output.append(buf, std::min(room, static_cast<std::size_t>(n)));
        }
    }
    ::close(fds[0]);
    if (result > 32) exitCode = WaitFor(pid);
    return result;
}

namespace {
// Waits a moment (a second) for a program that hands its work on and ends: true when it ended,
// with its status; false while it is still at work.
bool EndsAtOnce(pid_t pid, int& status) {
    for (int i = 0; i < 50; ++i) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r < 0 && errno != EINTR) return false;
        ::usleep(20000);
    }
    return false;
}
}  // namespace

INT_PTR StartLauncher(const CString& program, const std::vector<CString>& args, std::string& why) {
    why.clear();
    if (ProgramStarter()) return ProgramStarter()(program, args);
    ReapFinished();
    // Its standard error goes to a file in memory, read when it has failed: the program it
    // starts inherits it too, and a pipe would close under that program. Its output goes nowhere.
    const int errors = ::memfd_create("launcher-errors", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_t pid = 0;
    INT_PTR result = Spawn(program, args, pid, quiet, errors);
    if (quiet >= 0) ::close(quiet);
    int status = 0;
    if (result > 32 && !EndsAtOnce(pid, status)) {
        g_started.push_back(pid);
    } else if (result > 32 && ExitCodeOf(status) != 0) {
        result = SE_ERR_OPENFAILED;
        char text[1024];
        const ssize_t n = errors >= 0 ? ::pread(errors, text, sizeof text, 0) : -1;
        const std::string_view said(text, n > 0 ? static_cast<std::size_t>(n) : 0);
        why = utf::OneLine(said.substr(0, said.find('\n')), 400);
    }
    if (errors >= 0) {
        // What the started program writes later has no room to grow into.
        ::fcntl(errors, F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SEAL);
        ::close(errors);
    }
    return result;
}

namespace {
std::function<INT_PTR(const CString&)>& DesktopOpener() {
    static std::function<INT_PTR(const CString&)> opener;
    return opener;
}

// What the opener's exit status says: 0 it opened the target, 2 the target is missing, 3 no
// application is set up for it, anything else it failed.
INT_PTR OpenerResult(int status) {
    switch (ExitCodeOf(status)) {
        case 0:
            return PROGRAM_STARTED;
        case 2:
            return SE_ERR_FNF;
        case 3:
            return SE_ERR_NOASSOC;
        default:
            return SE_ERR_OPENFAILED;
    }
}

// An opener that was still at work when its start returned, watched for a late failure. One
// that has not ended by then is taken to have handed the target over (a browser it runs itself
// keeps it that long).
struct WatchedOpener {
    pid_t pid;
    std::chrono::steady_clock::time_point until;
    std::function<void(INT_PTR)> late;
};
constexpr auto kOpenerWatch = std::chrono::seconds(30);
std::vector<WatchedOpener> g_openers;
}  // namespace

namespace platform_testing {
void SetDesktopOpener(std::function<INT_PTR(const CString&)> opener) {
    DesktopOpener() = std::move(opener);
}
}  // namespace platform_testing

INT_PTR OpenWithDesktop(const CString& target) { return OpenWithDesktop(target, nullptr); }

INT_PTR OpenWithDesktop(const CString& target, std::function<void(INT_PTR reason)> late) {
    if (target.IsEmpty()) return SE_ERR_FNF;
    if (DesktopOpener()) return DesktopOpener()(target);
    const CString arg = target[0] == '-' ? CString("./") + target : target;
    ReapFinished();
    pid_t pid = 0;
    // What the opener (and the program it starts) writes is its own business, not the
    // program's standard output or error: it goes nowhere.
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const INT_PTR result = Spawn("xdg-open", {arg}, pid, quiet, quiet);
    if (quiet >= 0) ::close(quiet);
    if (result == SE_ERR_FNF) return SE_ERR_NOOPENER;
    if (result <= 32) return result;
    // The opener ends at once when it has nothing to open the target with; otherwise it hands
    // over to the application or stays with it, and counts as started.
    int status = 0;
    if (EndsAtOnce(pid, status)) return OpenerResult(status);
    if (late)
        g_openers.push_back({pid, std::chrono::steady_clock::now() + kOpenerWatch, std::move(late)});
    else
        g_started.push_back(pid);
    return result;
}

bool PollDesktopOpeners() {
    std::vector<std::pair<std::function<void(INT_PTR)>, INT_PTR>> failed;
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(g_openers, [&failed, now](WatchedOpener& w) {
        int status = 0;
        const pid_t r = ::waitpid(w.pid, &status, WNOHANG);
        if (r == w.pid) {
            const INT_PTR result = OpenerResult(status);
            if (result <= 32) failed.emplace_back(std::move(w.late), result);
            return true;
        }
        if (r < 0 && errno != EINTR) return true;
        if (now < w.until) return false;
        g_started.push_back(w.pid);
        return true;
    });
    // Told after the list is settled: a message box may let another poll run meanwhile.
    for (auto& [late, result] : failed) late(result);
    return !g_openers.empty();
}

CString ShellErrorText(INT_PTR result) {
    switch (result) {
        case SE_ERR_OOM:
            return SJ("メモリまたはリソースが足りません。");
        case SE_ERR_FNF:
            return SJ("ファイルが見つかりません。");
        case SE_ERR_PNF:
            return SJ("パスが見つかりません。");
        case SE_ERR_ACCESSDENIED:
            return SJ("アクセスが拒否されました。実行の許可がありません。");
        case SE_ERR_BADFORMAT:
            return SJ("実行できる形式のファイルではありません。");
        case SE_ERR_BADARGUMENT:
            return SJ("名前か引数に渡せない文字が含まれています。");
        case SE_ERR_OPENFAILED:
            return SJ("関連付けられたアプリケーションで開けませんでした。");
        case SE_ERR_NOOPENER:
            return SJ("デスクトップのオープナー(xdg-open)がありません。");
        case SE_ERR_NOASSOC:
            return SJ("関連付けられたアプリケーションがありません。");
        default:
            return SJ("不明なエラーです。");
    }
}
