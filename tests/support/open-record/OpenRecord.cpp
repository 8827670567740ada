// The record of opens, linked into every executable of the sanitizer build (never into the
// program users run): open, openat, creat and fopen, with their 64-bit and checked twins, are
// taken here before the C library sees them. When QUELT_OPEN_RECORD names a folder, every open
// of a file by a path for reading or writing is written there (a file per process), unless
//   - the one routine that decides names made it (platform/core marks its opens with a depth the
//     record reads through the weak quelt_routine_open_depth),
//   - it opens a name alone or a folder (O_PATH, O_DIRECTORY): nothing is read or written,
//   - its path matches a "path" entry of the allowed list named by QUELT_OPEN_ALLOWED.
// Each line holds the executable, the kind of open, the path and the return addresses in the
// executable (as offsets, symbolized by the checker, open-record-check.sh); a way of callers is
// recorded once per process, with the first path it opened.
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <link.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <execinfo.h>

#include <atomic>
#include <cstdint>

extern "C" int quelt_routine_open_depth() __attribute__((weak));

namespace {

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);
using CheckedOpenFn = int (*)(const char*, int);
using CheckedOpenAtFn = int (*)(int, const char*, int);
using CreatFn = int (*)(const char*, mode_t);
using FopenFn = FILE* (*)(const char*, const char*);

template <typename Fn>
Fn Next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// Whether this thread is inside the record already: the record's own opens and whatever the
// unwinder opens are passed on unrecorded.
thread_local int t_inside = 0;

char g_folder[1024];
bool g_on = false;
char g_exe[1024];
uintptr_t g_base = 0;
uintptr_t g_textStart = 0, g_textEnd = 0;

constexpr int kMaxPatterns = 64;
char g_patterns[kMaxPatterns][256];
int g_patternCount = 0;

// The callers already written by this process.
constexpr int kSeen = 4096;
std::atomic<uintptr_t> g_seen[kSeen];

int g_recordFd = -1;
std::atomic<bool> g_opening{false};

int RealOpen(const char* path, int flags, mode_t mode) {
    static OpenFn next = Next<OpenFn>("open");
    return next(path, flags, mode);
}

int FindExecutable(struct dl_phdr_info* info, size_t, void*) {
    // The first object is the executable itself.
    g_base = info->dlpi_addr;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
        const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        if (!g_textStart || start < g_textStart) g_textStart = start;
        if (start + ph.p_memsz > g_textEnd) g_textEnd = start + ph.p_memsz;
    }
    return 1;
}

void LoadAllowed(const char* list) {
    ++t_inside;
    FILE* in = fopen(list, "r");
    if (in) {
        char line[512];
        while (g_patternCount < kMaxPatterns && fgets(line, sizeof line, in)) {
            if (strncmp(line, "path ", 5) != 0) continue;
            char* pattern = line + 5;
            char* end = strchr(pattern, '|');
            if (!end) end = pattern + strcspn(pattern, "\n");
            while (end > pattern && end[-1] == ' ') --end;
            *end = '\0';
            if (*pattern && strlen(pattern) < sizeof g_patterns[0])
                strcpy(g_patterns[g_patternCount++], pattern);
        }
        fclose(in);
    }
    --t_inside;
}

__attribute__((constructor(101))) void Start() {
    const char* folder = getenv("QUELT_OPEN_RECORD");
    if (!folder || !*folder || strlen(folder) >= sizeof g_folder) return;
    strcpy(g_folder, folder);
    const ssize_t n = readlink("/proc/self/exe", g_exe, sizeof g_exe - 1);
    g_exe[n > 0 ? n : 0] = '\0';
    dl_iterate_phdr(FindExecutable, nullptr);
    if (const char* list = getenv("QUELT_OPEN_ALLOWED")) LoadAllowed(list);
    // The next functions are looked up now, not first in a child between fork and exec.
    RealOpen("/", O_PATH, 0);
    g_on = true;
}

bool InExecutable(uintptr_t address) { return address >= g_textStart && address < g_textEnd; }

bool Allowed(const char* path) {
    for (int i = 0; i < g_patternCount; ++i)
        if (fnmatch(g_patterns[i], path, 0) == 0) return true;
    return false;
}

// Whether the caller is new to this process (and notes it).
bool FirstTime(uintptr_t caller) {
    size_t at = (caller * 0x9E3779B97F4A7C15ull) >> 52;
    for (int tries = 0; tries < kSeen; ++tries, at = (at + 1) % kSeen) {
        uintptr_t expected = 0;
        if (g_seen[at].compare_exchange_strong(expected, caller)) return true;
        if (expected == caller) return false;
    }
    return true;
}

void Append(char* line, size_t& used, size_t size, const char* text) {
    const size_t n = strlen(text);
    if (used + n >= size) return;
    memcpy(line + used, text, n);
    used += n;
    line[used] = '\0';
}

int RecordFile() {
    if (g_recordFd >= 0 || g_opening.exchange(true)) return g_recordFd;
    char name[1200];
    snprintf(name, sizeof name, "%s/%d-%lx.rec", g_folder, static_cast<int>(getpid()),
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&name)));
    g_recordFd = RealOpen(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    g_opening = false;
    return g_recordFd;
}

// The path as the system resolves it: a relative one from the folder given (or the current one).
bool FullPath(int folder, const char* path, char* out, size_t size) {
    if (path[0] == '/') {
        snprintf(out, size, "%s", path);
        return true;
    }
    char base[1024];
    if (folder == AT_FDCWD) {
        if (!getcwd(base, sizeof base)) return false;
    } else {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", folder);
        const ssize_t n = readlink(link, base, sizeof base - 1);
        if (n <= 0) return false;
        base[n] = '\0';
    }
    snprintf(out, size, "%s/%s", base, path);
    return true;
}

__attribute__((noinline)) void Record(int folder, const char* path, const char* kind,
                                      uintptr_t caller) {
    if (t_inside) return;
    ++t_inside;
    char full[2048];
    if (!FullPath(folder, path, full, sizeof full)) snprintf(full, sizeof full, "%s", path);
    if (!Allowed(full)) {
        // The callers in the executable, from the one that called the open on (the C++
        // streams and the toolkit call it from their libraries): found by unwinding.
        uintptr_t frames[8];
        int count = 0;
        void* stack[32];
        const int depth = backtrace(stack, 32);
        int from = 0;
        for (int i = 0; i < depth; ++i)
            if (reinterpret_cast<uintptr_t>(stack[i]) == caller) from = i;
        for (int i = from; i < depth && count < 8; ++i) {
            const auto at = reinterpret_cast<uintptr_t>(stack[i]);
            if (InExecutable(at)) frames[count++] = at;
        }
        uintptr_t key = 0;
        for (int i = 0; i < count; ++i) key = key * 1000003u + frames[i];
        if (count == 0 || FirstTime(key | 1)) {
            char line[4096];
            size_t used = 0;
            line[0] = '\0';
            Append(line, used, sizeof line, g_exe);
            Append(line, used, sizeof line, "\t");
            Append(line, used, sizeof line, kind);
            Append(line, used, sizeof line, "\t");
            Append(line, used, sizeof line, full);
            Append(line, used, sizeof line, "\t");
            for (int i = 0; i < count; ++i) {
                char address[32];
                snprintf(address, sizeof address, "%s0x%lx", i ? "," : "",
                         static_cast<unsigned long>(frames[i] - g_base - 1));
                Append(line, used, sizeof line, address);
            }
            Append(line, used, sizeof line, "\n");
            const int fd = RecordFile();
            if (fd >= 0) {
                ssize_t ignored = write(fd, line, used);
                (void)ignored;
            }
        }
    }
    --t_inside;
}

const char* KindOfFlags(int flags) {
    if (flags & (O_PATH | O_DIRECTORY)) return nullptr;
    switch (flags & O_ACCMODE) {
        case O_RDONLY: return (flags & (O_CREAT | O_TRUNC)) ? "write" : "read";
        case O_WRONLY: return "write";
        default: return "read-write";
    }
}

const char* KindOfMode(const char* mode) {
    if (!mode) return nullptr;
    const bool plus = strchr(mode, '+') != nullptr;
    if (mode[0] == 'r') return plus ? "read-write" : "read";
    return plus ? "read-write" : "write";
}

bool Watching() {
    if (!g_on || t_inside) return false;
    if (quelt_routine_open_depth && quelt_routine_open_depth() > 0) return false;
    return true;
}

void Note(int folder, const char* path, const char* kind, void* caller) {
    if (!path || !kind || !Watching()) return;
    Record(folder, path, kind, reinterpret_cast<uintptr_t>(caller));
}

mode_t ModeOf(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

#define QUELT_CALLER __builtin_extract_return_addr(__builtin_return_address(0))

extern "C" {

__attribute__((visibility("default"))) int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    static OpenFn next = Next<OpenFn>("open");
    Note(AT_FDCWD, path, KindOfFlags(flags), QUELT_CALLER);
    return next(path, flags, mode);
}

__attribute__((visibility("default"))) int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    static OpenFn next = Next<OpenFn>("open64");
    Note(AT_FDCWD, path, KindOfFlags(flags), QUELT_CALLER);
    return next(path, flags, mode);
}

__attribute__((visibility("default"))) int openat(int folder, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    static OpenAtFn next = Next<OpenAtFn>("openat");
    Note(folder, path, KindOfFlags(flags), QUELT_CALLER);
    return next(folder, path, flags, mode);
}

__attribute__((visibility("default"))) int openat64(int folder, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    static OpenAtFn next = Next<OpenAtFn>("openat64");
    Note(folder, path, KindOfFlags(flags), QUELT_CALLER);
    return next(folder, path, flags, mode);
}

// The checked forms the fortified headers call.
__attribute__((visibility("default"))) int __open_2(const char* path, int flags) {
    static CheckedOpenFn next = Next<CheckedOpenFn>("__open_2");
    Note(AT_FDCWD, path, KindOfFlags(flags), QUELT_CALLER);
    return next(path, flags);
}

__attribute__((visibility("default"))) int __open64_2(const char* path, int flags) {
    static CheckedOpenFn next = Next<CheckedOpenFn>("__open64_2");
    Note(AT_FDCWD, path, KindOfFlags(flags), QUELT_CALLER);
    return next(path, flags);
}

__attribute__((visibility("default"))) int __openat_2(int folder, const char* path, int flags) {
    static CheckedOpenAtFn next = Next<CheckedOpenAtFn>("__openat_2");
    Note(folder, path, KindOfFlags(flags), QUELT_CALLER);
    return next(folder, path, flags);
}

__attribute__((visibility("default"))) int __openat64_2(int folder, const char* path, int flags) {
    static CheckedOpenAtFn next = Next<CheckedOpenAtFn>("__openat64_2");
    Note(folder, path, KindOfFlags(flags), QUELT_CALLER);
    return next(folder, path, flags);
}

__attribute__((visibility("default"))) int creat(const char* path, mode_t mode) {
    static CreatFn next = Next<CreatFn>("creat");
    Note(AT_FDCWD, path, "write", QUELT_CALLER);
    return next(path, mode);
}

__attribute__((visibility("default"))) int creat64(const char* path, mode_t mode) {
    static CreatFn next = Next<CreatFn>("creat64");
    Note(AT_FDCWD, path, "write", QUELT_CALLER);
    return next(path, mode);
}

__attribute__((visibility("default"))) FILE* fopen(const char* path, const char* mode) {
    static FopenFn next = Next<FopenFn>("fopen");
    Note(AT_FDCWD, path, KindOfMode(mode), QUELT_CALLER);
    return next(path, mode);
}

__attribute__((visibility("default"))) FILE* fopen64(const char* path, const char* mode) {
    static FopenFn next = Next<FopenFn>("fopen64");
    Note(AT_FDCWD, path, KindOfMode(mode), QUELT_CALLER);
    return next(path, mode);
}

}  // extern "C"
