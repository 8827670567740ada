/*
 * Routes each file-system call through Decide, which, under a test's fault plan, can fail the call
 * before the system sees it or cut a write short. Without a plan a call costs one atomic load.
 * With a plan, each call is counted by kind and in total, and traced, under the mutex. Setting a
 * plan resets the counts, so a test sets it, runs the code, then reads the counts, the trace and
 * whether the fault fired.
 */
#include "SystemCalls.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <vector>

namespace {

using sys_io::Call;
// Sizes the counter array by the last enumerator, so Mkdir must stay last in Call.
constexpr int kKinds = static_cast<int>(Call::Mkdir) + 1;

// The plan in force; g_active keeps the calls free of the lock while no plan is set.
std::atomic<bool> g_active{false};
std::mutex g_mutex;
platform_testing::FaultPlan g_plan;
long g_counts[kKinds] = {};
bool g_happened = false;
std::vector<Call> g_trace;

enum class Verdict { Pass, Fail, Short };

// Counts and traces the call, then decides whether the plan's fault falls on it; Fail has set
// errno, and the caller then skips the real call.
Verdict Decide(Call kind) {
    if (!g_active.load(std::memory_order_acquire)) return Verdict::Pass;
    std::lock_guard<std::mutex> lock(g_mutex);
    const long any = ++g_counts[static_cast<int>(Call::Any)];
    const long own = ++g_counts[static_cast<int>(kind)];
    g_trace.push_back(kind);
    // An n of zero only counts; a one-time fault that already fired lets every later call pass.
    if (g_plan.n <= 0 || (g_happened && !g_plan.lasting)) return Verdict::Pass;
    // A call of a kind other than the plan's gets count 0, which passes in both branches below.
    const long count = g_plan.kind == Call::Any ? any : g_plan.kind == kind ? own : 0;
    // With kind Write and n = 3, a one-time plan fails only the third write; a lasting plan fails
    // the third write and every write after it.
    if (g_plan.lasting ? count < g_plan.n : count != g_plan.n) return Verdict::Pass;
    g_happened = true;
    // A short-write plan shortens only a write; a matching call of any other kind passes.
    if (g_plan.shortWrite) return kind == Call::Write ? Verdict::Short : Verdict::Pass;
    errno = g_plan.error;
    return Verdict::Fail;
}

}  // namespace

namespace sys_io {

int Open(const char* path, int flags, mode_t mode) {
    // O_CREAT makes the call count as Create even when the file already exists.
    if (Decide((flags & O_CREAT) ? Call::Create : Call::Open) == Verdict::Fail) return -1;
    return ::open(path, flags, mode);
}

int OpenAt(int folder, const char* name, int flags, mode_t mode) {
    if (Decide((flags & O_CREAT) ? Call::Create : Call::Open) == Verdict::Fail) return -1;
    return ::openat(folder, name, flags, mode);
}

int OpenFolder(const char* path) { return OpenFolderAt(AT_FDCWD, path); }

int OpenFolderAt(int base, const char* path) {
    if (Decide(Call::Open) == Verdict::Fail) return -1;
    const int fd = ::openat(base, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Only EACCES leads to the O_PATH retry; both attempts together count as one Open.
    if (fd >= 0 || errno != EACCES) return fd;
    return ::openat(base, path, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

int CreateTemporary(char* pathTemplate, int flags) {
    if (Decide(Call::Create) == Verdict::Fail) return -1;
    return ::mkostemp(pathTemplate, flags);
}

int CreateTemporaryAt(int folder, const std::string& prefix, int flags, std::string& name) {
    // This one decision covers all of the up to 100 attempts; the openat calls below are not
    // counted.
    if (Decide(Call::Create) == Verdict::Fail) return -1;
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            // Without the system's random numbers, the clock and the attempt make the name.
            const unsigned long long t = static_cast<unsigned long long>(::clock()) * 2654435761u +
                                         static_cast<unsigned>(attempt) * 40503u + ::getpid();
            for (std::size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(t >> (i * 7));
        }
        std::string candidate = prefix;
        // kLetters holds 62 letters plus its terminating zero; a byte of 200 picks 200 % 62 = 14,
        // which is 'O'.
        for (unsigned char c : random) candidate += kLetters[c % (sizeof kLetters - 1)];
        const int fd = ::openat(folder, candidate.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | flags, 0600);
        if (fd >= 0) {
            name = std::move(candidate);
            return fd;
        }
        // Only a name clash leads to a new name; any other error returns -1 with the errno set by
        // openat.
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

ssize_t Read(int fd, void* buffer, std::size_t count) {
    if (Decide(Call::Read) == Verdict::Fail) return -1;
    return ::read(fd, buffer, count);
}

ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset) {
    if (Decide(Call::Pread) == Verdict::Fail) return -1;
    return ::pread(fd, buffer, count, offset);
}

ssize_t Write(int fd, const void* buffer, std::size_t count) {
    switch (Decide(Call::Write)) {
    case Verdict::Fail:
        return -1;
    case Verdict::Short:
        // A 10-byte write writes 5 bytes and a 1-byte write still writes 1, so WriteAll sees
        // progress and writes the rest on its next pass.
        return ::write(fd, buffer, std::max<std::size_t>(1, count / 2));
    default:
        return ::write(fd, buffer, count);
    }
}

// Each chunk goes through Write, so each chunk is counted and may be the planned one.
bool WriteAll(int fd, const void* buffer, std::size_t count) {
    const char* p = static_cast<const char*>(buffer);
    while (count > 0) {
        const ssize_t w = Write(fd, p, count);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write of nothing would repeat forever, so it ends as a failure.
        if (w == 0) return false;
        p += w;
        count -= static_cast<std::size_t>(w);
    }
    return true;
}

int Fsync(int fd) {
    if (Decide(Call::Fsync) == Verdict::Fail) return -1;
    return ::fsync(fd);
}

int Close(int fd) {
    if (Decide(Call::Close) == Verdict::Fail) {
        // close(2) frees the descriptor even when it reports an error.
        const int err = errno;
        ::close(fd);
        // ::close may change errno, so the planned error number is put back.
        errno = err;
        return -1;
    }
    return ::close(fd);
}

int Rename(const char* from, const char* to) {
    if (Decide(Call::Rename) == Verdict::Fail) return -1;
    return ::rename(from, to);
}

int RenameAt(int fromFolder, const char* from, int toFolder, const char* to) {
    if (Decide(Call::Rename) == Verdict::Fail) return -1;
    return ::renameat(fromFolder, from, toFolder, to);
}

int UnlinkAt(int folder, const char* name) {
    if (Decide(Call::Unlink) == Verdict::Fail) return -1;
    return ::unlinkat(folder, name, 0);
}

int Unlink(const char* path) {
    if (Decide(Call::Unlink) == Verdict::Fail) return -1;
    return ::unlink(path);
}

int FsyncFolder(const char* path) {
    if (Decide(Call::FolderFsync) == Verdict::Fail) return -1;
    // This open is counted only as the folder sync, not as an Open.
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int r = ::fsync(fd);
    // errno is saved across the close so that the caller sees the error from fsync.
    const int err = errno;
    ::close(fd);
    errno = err;
    return r;
}

int FsyncFolderAt(int folder) {
    if (Decide(Call::FolderFsync) == Verdict::Fail) return -1;
    return ::fsync(folder);
}

int Stat(const char* path, struct stat* st) {
    if (Decide(Call::Stat) == Verdict::Fail) return -1;
    return ::stat(path, st);
}

int Mkdir(const char* path, mode_t mode) {
    if (Decide(Call::Mkdir) == Verdict::Fail) return -1;
    return ::mkdir(path, mode);
}

// "dir/sub/file" gives "dir/sub", "/etc" gives "/", and "a/" gives "a".
std::string DirOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string ResolveTarget(const std::string& path) {
    char buf[PATH_MAX];
    std::string p = path;
    // Follows at most 40 links; readlink fails on a path that is not a link or does not exist, and
    // that ends the walk with that path.
    for (int hops = 0; hops < 40; ++hops) {
        const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf - 1);
        if (n < 0) return p;
        const std::string link(buf, static_cast<std::size_t>(n));
        // A relative link is read from the link's own folder: a link /a/b holding sub/x leads to
        // /a/sub/x.
        p = (!link.empty() && link[0] == '/') ? link : DirOf(p) + "/" + link;
    }
    return p;
}

}  // namespace sys_io

namespace platform_testing {

// Counts, trace and the fired flag are reset together with the plan, under the lock, before calls
// are let into Decide.
void SetFaultPlan(const FaultPlan& plan) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_plan = plan;
    std::fill(std::begin(g_counts), std::end(g_counts), 0);
    g_trace.clear();
    g_happened = false;
    g_active.store(true, std::memory_order_release);
}

void ClearFaultPlan() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The counts and the trace are kept, so a test can still read them after clearing.
    g_active.store(false, std::memory_order_release);
    g_plan = FaultPlan();
}

long FaultCalls(sys_io::Call kind) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_counts[static_cast<int>(kind)];
}

bool FaultHappened() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_happened;
}

std::vector<sys_io::Call> FaultTrace() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_trace;
}

}  // namespace platform_testing
