/*
 * Finds the folders the program asks for from the environment (HOME, the XDG variables, TMPDIR),
 * the account database, user-dirs.dirs and /proc/self/exe. Each is handed back as a code page 932
 * path through Result, which fails rather than give a path it cannot convert. The user's own data
 * and configuration folders are also created, with missing parents, by MakeFolders; the special
 * folders are only looked up. Temporary files and folders are made with the mkstemp family, so the
 * random name is chosen and created in one step. SetModuleFileName replaces the program path that
 * every lookup based on the program file reads.
 */
#include "Folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Paths.h"

namespace {

// A null pointer, as getenv gives for an unset variable, counts as not absolute.
bool IsAbsolute(const char* p) { return p && p[0] == '/'; }

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Drops trailing slashes but keeps a lone root: "/home/u//" gives "/home/u", while "/" and "//"
// give "/".
std::string WithoutFinalSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// HOME wins when it is absolute; otherwise the account database's home folder for the real user is
// used. Empty when neither gives an absolute path, and every folder built on it then fails.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); IsAbsolute(home)) return WithoutFinalSlash(home);
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
        IsAbsolute(found->pw_dir))
        return WithoutFinalSlash(found->pw_dir);
    return std::string();
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are to be
// ignored), else the home folder plus the default.
std::string XdgFolder(const char* variable, const char* homeDefault) {
    if (const char* v = std::getenv(variable); IsAbsolute(v)) return WithoutFinalSlash(v);
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + homeDefault;
}

// Creates the folder and its missing parents (new ones readable by the user alone).
bool MakeFolders(const std::string& path) {
    // The recursion climbs until it reaches an existing folder or the root; slash > 0 stops it
    // from trying to make "" for a path like "/a".
    if (IsFolder(path)) return true;
    const auto slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash)))
        return false;
    // EEXIST with a folder there counts as success, so a folder made meanwhile by another process
    // is not an error; the mode 0700 is further narrowed by the umask.
    return ::mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && IsFolder(path));
}

// An empty path gives FALSE, and out is left untouched on any failure.
BOOL Result(const std::string& fsPath, CString& out) {
    if (fsPath.empty()) return FALSE;
    CString path;
    if (!FromFsPath(fsPath, path)) return FALSE;
    out = path;
    return TRUE;
}

BOOL OwnFolder(const char* variable, const char* homeDefault, CString& out) {
    const std::string base = XdgFolder(variable, homeDefault);
    if (base.empty()) return FALSE;
    // A base of "/" would otherwise give "//quelt".
    const std::string folder = base == "/" ? "/quelt" : base + "/quelt";
    CString path;
    // The name is converted before anything is created, so no folder is made that cannot be handed
    // back.
    if (!FromFsPath(folder, path) || !MakeFolders(folder)) return FALSE;
    out = path;
    return TRUE;
}

// The documents folder as user-dirs.dirs names it: XDG_DOCUMENTS_DIR="$HOME/..." or an
// absolute path.
std::string DocumentsFolder() {
    const std::string home = HomeFolder();
    const std::string config = XdgFolder("XDG_CONFIG_HOME", "/.config");
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    // Only the first line starting with the key counts; a value without a closing quote, or one
    // that is not absolute, ends the search and the home folder is used. With HOME=/home/u,
    // "$HOME/Docs" gives "/home/u/Docs"; a missing or unreadable file also gives the home folder.
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        const auto end = line.find('"', key.size());
        if (end == std::string::npos) break;
        std::string value = line.substr(key.size(), end - key.size());
        if (value.compare(0, 5, "$HOME") == 0 && !home.empty()) value = home + value.substr(5);
        if (IsAbsolute(value.c_str())) return WithoutFinalSlash(value);
        break;
    }
    return home;
}

std::string& InjectedModuleFile() {
    static std::string path;
    return path;
}

// readlink adds no terminator, so the length it returns builds the string; a result that fills the
// whole buffer may be cut short, and it gives empty.
std::string ModuleFile() {
    if (!InjectedModuleFile().empty()) return InjectedModuleFile();
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return std::string();
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

// Keeps the final slash: "/usr/bin/prog" gives "/usr/bin/". A path without '/' gives empty, so
// GetProgramFolder fails.
std::string FolderWithSlash(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder a path lies in or under, by whole names: "/usr" holds "/usr/bin" but not "/usrx".
bool Holds(const std::string& folder, const std::string& path) {
    // A path equal to the folder itself is not held.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// The folder the system's installed programs live under, when the program file is installed
// under one: /usr/local, /usr or /opt, the program in that prefix's bin, sbin, games, lib, lib64
// or libexec (under /opt, in a package's folder or one of these inside it). A program anywhere
// else (a build tree, a folder of the user's own) has none, and so has one whose prefix holds
// the home folder. Empty for none.
std::string InstalledProgramsFolder(const std::string& program) {
    static const char* const kPrefixes[] = {"/usr/local", "/usr", "/opt"};
    static const char* const kProgramFolders[] = {"bin", "sbin", "games", "lib", "lib64", "libexec"};
    // The first prefix holding the program decides, whether or not the program counts as
    // installed: "/usr/local/bin/x" gives "/usr/local", while "/usr/local/x" gives empty without
    // "/usr" being tried.
    for (const std::string prefix : kPrefixes) {
        if (!Holds(prefix, program)) continue;
        std::string inside = program.substr(prefix.size() + 1);
        bool installed = false;
        // Under /opt the first name is the package. For "/opt/p/x", installed is set because "x"
        // has no '/'. "/opt/p/bin/x" goes on to the folder check with "bin/x", and "/opt/x" has no
        // package folder and gives empty.
        if (prefix == "/opt") {
            const auto slash = inside.find('/');
            if (slash == std::string::npos) return std::string();
            inside.erase(0, slash + 1);
            installed = inside.find('/') == std::string::npos;
        }
        const auto slash = inside.find('/');
        for (const char* folder : kProgramFolders)
            installed = installed || (slash != std::string::npos && inside.compare(0, slash, folder) == 0);
        // A home of "/opt" or "/opt/u" rules out the prefix "/opt".
        const std::string home = HomeFolder();
        if (!installed || (!home.empty() && (home == prefix || Holds(prefix, home))))
            return std::string();
        return prefix;
    }
    return std::string();
}

}  // namespace

BOOL GetModuleFileName(CString& path) { return Result(ModuleFile(), path); }

BOOL GetProgramFolder(CString& folder) { return Result(FolderWithSlash(ModuleFile()), folder); }

BOOL GetUserDataFolder(CString& folder) {
    return OwnFolder("XDG_DATA_HOME", "/.local/share", folder);
}

BOOL GetUserConfigFolder(CString& folder) {
    return OwnFolder("XDG_CONFIG_HOME", "/.config", folder);
}

BOOL GetSpecialFolderPath(int csidl, CString& folder) {
    switch (csidl) {
        case CSIDL_PERSONAL:
            return Result(DocumentsFolder(), folder);
        case CSIDL_APPDATA:
            return Result(XdgFolder("XDG_DATA_HOME", "/.local/share"), folder);
        case CSIDL_PROGRAM_FILES:
            return Result(InstalledProgramsFolder(ModuleFile()), folder);
        default:
            return FALSE;
    }
}

BOOL GetTempPath(CString& folder) {
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR must be absolute and name an existing folder. "/var/tmp//" gives "/var/tmp/", and a
    // TMPDIR of "/" stays "/" because no second slash is appended.
    std::string path = IsAbsolute(tmp) && IsFolder(tmp) ? WithoutFinalSlash(tmp) : "/tmp";
    if (path.back() != '/') path += '/';
    return Result(path, folder);
}

BOOL GetTempFileName(LPCTSTR folder, LPCTSTR prefix, CString& path, LPCTSTR suffix) {
    std::string fsFolder, fsPrefix, fsSuffix;
    const CString pre(prefix ? prefix : "");
    const CString suf(suffix ? suffix : "");
    // A '/' in the prefix or suffix is refused, so the file is made directly in the folder; a null
    // folder, or one whose name converts to empty, also gives EINVAL.
    if (!folder || !ToFsPath(CString(folder), fsFolder) || !ToFsPath(pre, fsPrefix) ||
        !ToFsPath(suf, fsSuffix) || fsFolder.empty() || pre.Find('/') >= 0 || suf.Find('/') >= 0) {
        errno = EINVAL;
        return FALSE;
    }
    if (fsFolder.back() != '/') fsFolder += '/';
    std::string name = fsFolder + fsPrefix + "XXXXXX" + fsSuffix;
    // mkostemps replaces the six X's, which it finds by counting back the suffix's length from the
    // end, and creates the file exclusively; O_CLOEXEC keeps the descriptor out of child processes
    // until it is closed just below.
    const int fd = ::mkostemps(name.data(), static_cast<int>(fsSuffix.size()), O_CLOEXEC);
    if (fd < 0) return FALSE;
    ::close(fd);
    // A created file whose path cannot be handed back is removed, and errno is set after unlink,
    // so EINVAL is what the caller reads.
    if (!Result(name, path)) {
        ::unlink(name.c_str());
        errno = EINVAL;
        return FALSE;
    }
    return TRUE;
}

BOOL MakePrivateTempFolder(LPCTSTR prefix, CString& folder) {
    CString temp;
    std::string fsTemp, fsPrefix;
    const CString pre(prefix ? prefix : "");
    if (!GetTempPath(temp) || !ToFsPath(temp, fsTemp) || !ToFsPath(pre, fsPrefix) ||
        pre.Find('/') >= 0) {
        errno = EINVAL;
        return FALSE;
    }
    // GetTempPath's path ends in '/', so the prefix follows it directly.
    std::string name = fsTemp + fsPrefix + "XXXXXX";
    if (!::mkdtemp(name.data())) return FALSE;  // mkdtemp makes it 0700
    // As in GetTempFileName, a folder whose path cannot be converted is removed again.
    if (!Result(name + "/", folder)) {
        ::rmdir(name.c_str());
        errno = EINVAL;
        return FALSE;
    }
    return TRUE;
}

namespace platform_testing {
// Stored in InjectedModuleFile's function-local string, which ModuleFile checks on every call.
void SetModuleFileName(const std::string& fsPath) { InjectedModuleFile() = fsPath; }
}  // namespace platform_testing
