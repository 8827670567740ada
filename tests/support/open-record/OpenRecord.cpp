// The record of opens, linked into every executable of the sanitizer build (never into the
// program users run). The C library's calls that reach a file's contents by its name are taken
// here before the C library sees them: open, openat, creat, fopen and freopen (with their
// 64-bit and checked twins), syscall() with an open, rename or truncate number, truncate, rename,
// renameat and renameat2 (a rename writes both names: the one it empties and the one whose file
// it replaces), and dlopen and dlmopen of a name with a slash (a read; taken from the program's
// own code only, see below). When QUELT_OPEN_RECORD names a folder, every such call for reading
// or writing is written there (a file per process), unless
//   - the one routine that decides names made it (platform/core marks its opens with a depth the
//     record reads through the weak quelt_routine_open_depth),
//   - it opens a name alone or a folder (O_PATH, O_DIRECTORY): nothing is read or written,
//   - its path matches a "path" entry of the allowed list named by QUELT_OPEN_ALLOWED. An entry
//     begins at the root or with a folder of the process's environment ($HOME, $XDG_CONFIG_HOME,
//     ...), taken when the call is made, and is matched against the path with its "." and ".."
//     parts resolved, so that no name climbs out of an allowed folder; an entry without a folder
//     matches only a name the call gave alone.
// Each line holds the executable, the kind of open, the path, the return addresses in the
// executable (as offsets, symbolized by the checker, open-record-check.sh), then the name as
// given where it was given alone (GIVEN=name) and the folders of the environment that the list
// may name, as they were (NAME=folder: the checker applies the list again); a way of callers is
// recorded once per process and name of the call, with the first path it opened.
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <link.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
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
using FreopenFn = FILE* (*)(const char*, const char*, FILE*);
using TruncateFn = int (*)(const char*, off_t);
using RenameFn = int (*)(const char*, const char*);
using RenameAtFn = int (*)(int, const char*, int, const char*);
using RenameAt2Fn = int (*)(int, const char*, int, const char*, unsigned);
using DlopenFn = void* (*)(const char*, int);
using DlmopenFn = void* (*)(Lmid_t, const char*, int);
using SyscallFn = long (*)(long, ...);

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

// The folders of the environment that patterns begin with ("$HOME/.cups/*"), each once: the
// usual ones, noted in the record whatever the list, and those the list names.
constexpr int kMaxFolders = 16;
char g_folderNames[kMaxFolders][32] = {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                       "XDG_RUNTIME_DIR"};
int g_folderCount = 5;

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
            if (!*pattern || strlen(pattern) >= sizeof g_patterns[0]) continue;
            strcpy(g_patterns[g_patternCount++], pattern);
            if (pattern[0] != '$') continue;
            const size_t n = strspn(pattern + 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789");
            bool known = false;
            for (int i = 0; i < g_folderCount; ++i)
                known = known || (strlen(g_folderNames[i]) == n &&
                                  strncmp(g_folderNames[i], pattern + 1, n) == 0);
            if (!known && n > 0 && n < sizeof g_folderNames[0] && g_folderCount < kMaxFolders) {
                memcpy(g_folderNames[g_folderCount], pattern + 1, n);
                g_folderNames[g_folderCount++][n] = '\0';
            }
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

// The folder an environment variable names, without a trailing '/': the XDG folders fall back
// to their usual places under $HOME, as the XDG base directory rules have it. False when it
// names none (unset, empty or relative): a pattern beginning with it matches nothing.
bool FolderOf(const char* name, size_t length, char* out, size_t size) {
    char variable[32];
    if (length == 0 || length >= sizeof variable) return false;
    memcpy(variable, name, length);
    variable[length] = '\0';
    const char* value = getenv(variable);
    const char* under = nullptr;
    if (!value || value[0] != '/') {
        if (strcmp(variable, "XDG_CONFIG_HOME") == 0) under = "/.config";
        else if (strcmp(variable, "XDG_CACHE_HOME") == 0) under = "/.cache";
        else if (strcmp(variable, "XDG_DATA_HOME") == 0) under = "/.local/share";
        else return false;
        value = getenv("HOME");
        if (!value || value[0] != '/') return false;
    }
    const int n = snprintf(out, size, "%s%s", value, under ? under : "");
    if (n <= 0 || static_cast<size_t>(n) >= size) return false;
    for (int end = n; end > 1 && out[end - 1] == '/'; --end) out[end - 1] = '\0';
    return true;
}

// The pattern with the folder it begins with written in, its own wildcards escaped.
bool Expand(const char* pattern, char* out, size_t size) {
    if (pattern[0] != '$') {
        snprintf(out, size, "%s", pattern);
        return true;
    }
    const size_t n = strspn(pattern + 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789");
    char folder[1024];
    if (!FolderOf(pattern + 1, n, folder, sizeof folder)) return false;
    size_t used = 0;
    for (const char* c = folder; *c; ++c) {
        if (used + 3 >= size) return false;
        if (strchr("*?[]\\", *c)) out[used++] = '\\';
        out[used++] = *c;
    }
    const char* rest = pattern + 1 + n;
    if (used + strlen(rest) >= size) return false;
    strcpy(out + used, rest);
    return true;
}

// Whether the call's name is allowed: the whole path, or a pattern without a folder matching a
// name that the call gave alone.
bool Allowed(const char* path, const char* given) {
    const bool alone = strchr(given, '/') == nullptr;
    for (int i = 0; i < g_patternCount; ++i) {
        const char* entry = g_patterns[i];
        if (entry[0] != '/' && entry[0] != '$') {
            if (alone && fnmatch(entry, given, 0) == 0) return true;
            continue;
        }
        char pattern[1400];
        if (Expand(entry, pattern, sizeof pattern) && fnmatch(pattern, path, 0) == 0) return true;
    }
    return false;
}

// Whether the way of callers is new to this process (and notes it).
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

// Resolves the "." and ".." parts of an absolute path and joins repeated slashes, in place, by
// the letters alone (a link among the folders is not looked at).
void Tidy(char* path) {
    char* out = path;
    const char* in = path;
    while (*in) {
        while (*in == '/') ++in;
        const char* end = in;
        while (*end && *end != '/') ++end;
        const size_t n = static_cast<size_t>(end - in);
        if (n == 0 || (n == 1 && in[0] == '.')) {
            // nothing to keep
        } else if (n == 2 && in[0] == '.' && in[1] == '.') {
            while (out > path && *--out != '/') {}
        } else {
            *out++ = '/';
            memmove(out, in, n);
            out += n;
        }
        in = end;
    }
    if (out == path) *out++ = '/';
    *out = '\0';
}

// The path as the system resolves it: a relative one from the folder given (or the current one).
bool FullPath(int folder, const char* path, char* out, size_t size) {
    if (path[0] == '/') {
        snprintf(out, size, "%s", path);
        Tidy(out);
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
    Tidy(out);
    return true;
}

// The call is told apart by its slot (the second name of a rename is a second way).
__attribute__((noinline)) void Record(int folder, const char* path, const char* kind,
                                      uintptr_t caller, int slot) {
    if (t_inside) return;
    ++t_inside;
    char full[2048];
    if (!FullPath(folder, path, full, sizeof full)) snprintf(full, sizeof full, "%s", path);
    if (!Allowed(full, path)) {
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
        uintptr_t key = static_cast<uintptr_t>(slot);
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
            if (!strchr(path, '/')) {
                Append(line, used, sizeof line, "\tGIVEN=");
                Append(line, used, sizeof line, path);
            }
            for (int i = 0; i < g_folderCount; ++i) {
                char folderPath[1024];
                if (!FolderOf(g_folderNames[i], strlen(g_folderNames[i]), folderPath,
                              sizeof folderPath))
                    continue;
                Append(line, used, sizeof line, "\t");
                Append(line, used, sizeof line, g_folderNames[i]);
                Append(line, used, sizeof line, "=");
                Append(line, used, sizeof line, folderPath);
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

void Note(int folder, const char* path, const char* kind, void* caller, int slot = 0) {
    if (!path || !*path || !kind || !Watching()) return;
    Record(folder, path, kind, reinterpret_cast<uintptr_t>(caller), slot);
}

// A rename empties one name and replaces the file at the other: a write of both.
void NoteRename(int fromFolder, const char* from, int toFolder, const char* to, void* caller) {
    Note(fromFolder, from, "write", caller, 0);
    Note(toFolder, to, "write", caller, 1);
}

// A library loaded by a name with a slash is read from that file; a bare name is looked for in
// the system's folders.
void NoteLoad(const char* path, void* caller) {
    if (path && strchr(path, '/')) Note(AT_FDCWD, path, "read", caller);
}

// The next syscall(), looked up without a guarded static: the guard's wait is itself a
// syscall() (a futex) that comes back here.
std::atomic<SyscallFn> g_nextSyscall{nullptr};

SyscallFn NextSyscall() {
    SyscallFn next = g_nextSyscall.load(std::memory_order_acquire);
    if (!next) {
        next = Next<SyscallFn>("syscall");
        g_nextSyscall.store(next, std::memory_order_release);
    }
    return next;
}

// The calls by number that reach a file by its name: the opens, the renames and truncate.
void NoteSyscall(long number, const long* a, void* caller) {
    const auto text = [](long arg) { return reinterpret_cast<const char*>(arg); };
    const int cwd = AT_FDCWD;
    switch (number) {
#ifdef SYS_open
        case SYS_open: Note(cwd, text(a[0]), KindOfFlags(static_cast<int>(a[1])), caller); break;
#endif
#ifdef SYS_creat
        case SYS_creat: Note(cwd, text(a[0]), "write", caller); break;
#endif
        case SYS_openat:
            Note(static_cast<int>(a[0]), text(a[1]), KindOfFlags(static_cast<int>(a[2])), caller);
            break;
#ifdef SYS_openat2
        case SYS_openat2: {
            // struct open_how begins with the flags, as a 64-bit number.
            const auto* how = reinterpret_cast<const unsigned long long*>(a[2]);
            if (how) Note(static_cast<int>(a[0]), text(a[1]), KindOfFlags(static_cast<int>(*how)), caller);
            break;
        }
#endif
#ifdef SYS_rename
        case SYS_rename: NoteRename(cwd, text(a[0]), cwd, text(a[1]), caller); break;
#endif
#ifdef SYS_renameat
        case SYS_renameat:
#endif
        case SYS_renameat2:
            NoteRename(static_cast<int>(a[0]), text(a[1]), static_cast<int>(a[2]), text(a[3]), caller);
            break;
        case SYS_truncate: Note(cwd, text(a[0]), "write", caller); break;
        default: break;
    }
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

// Without a name, freopen changes the mode of the file the stream has open already.
__attribute__((visibility("default"))) FILE* freopen(const char* path, const char* mode, FILE* stream) {
    static FreopenFn next = Next<FreopenFn>("freopen");
    Note(AT_FDCWD, path, KindOfMode(mode), QUELT_CALLER);
    return next(path, mode, stream);
}

__attribute__((visibility("default"))) FILE* freopen64(const char* path, const char* mode, FILE* stream) {
    static FreopenFn next = Next<FreopenFn>("freopen64");
    Note(AT_FDCWD, path, KindOfMode(mode), QUELT_CALLER);
    return next(path, mode, stream);
}

__attribute__((visibility("default"))) int truncate(const char* path, off_t length) {
    static TruncateFn next = Next<TruncateFn>("truncate");
    Note(AT_FDCWD, path, "write", QUELT_CALLER);
    return next(path, length);
}

__attribute__((visibility("default"))) int truncate64(const char* path, off_t length) {
    static TruncateFn next = Next<TruncateFn>("truncate64");
    Note(AT_FDCWD, path, "write", QUELT_CALLER);
    return next(path, length);
}

__attribute__((visibility("default"))) int rename(const char* from, const char* to) {
    static RenameFn next = Next<RenameFn>("rename");
    NoteRename(AT_FDCWD, from, AT_FDCWD, to, QUELT_CALLER);
    return next(from, to);
}

__attribute__((visibility("default"))) int renameat(int fromFolder, const char* from, int toFolder,
                                                    const char* to) {
    static RenameAtFn next = Next<RenameAtFn>("renameat");
    NoteRename(fromFolder, from, toFolder, to, QUELT_CALLER);
    return next(fromFolder, from, toFolder, to);
}

__attribute__((visibility("default"))) int renameat2(int fromFolder, const char* from, int toFolder,
                                                     const char* to, unsigned flags) {
    static RenameAt2Fn next = Next<RenameAt2Fn>("renameat2");
    NoteRename(fromFolder, from, toFolder, to, QUELT_CALLER);
    return next(fromFolder, from, toFolder, to, flags);
}

// As the C library's own syscall(): six arguments, whatever the call takes.
__attribute__((visibility("default"))) long syscall(long number, ...) {
    va_list args;
    va_start(args, number);
    long a[6];
    for (long& arg : a) arg = va_arg(args, long);
    va_end(args);
    NoteSyscall(number, a, QUELT_CALLER);
    return NextSyscall()(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

// dlopen and dlmopen are the program's own code's only (hidden, so not exported to the
// libraries): the system's loader looks for a bare name in the folders of the object that
// called it, which a call from here in between would change for a library.
__attribute__((visibility("hidden"))) void* dlopen(const char* path, int flags) {
    static DlopenFn next = Next<DlopenFn>("dlopen");
    NoteLoad(path, QUELT_CALLER);
    return next(path, flags);
}

__attribute__((visibility("hidden"))) void* dlmopen(Lmid_t space, const char* path, int flags) {
    static DlmopenFn next = Next<DlmopenFn>("dlmopen");
    NoteLoad(path, QUELT_CALLER);
    return next(space, path, flags);
}

}  // extern "C"
