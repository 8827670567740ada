/*
 * Maps Windows-style file calls (attributes, existence checks, delete, directory create and
 * remove, wildcard search) onto POSIX calls. Each public call first turns its path into a
 * file-system path through Fs, and Inspect reads the entry's stat data into an Entry. AttributesOf
 * then turns that data into attribute bits. FindFiles lists one folder and keeps the names that
 * MatchFileName accepts; matching works on code page 932 characters, with ASCII case folded only
 * inside a name's extension. A few helpers give user and group names, the path behind a descriptor
 * and a mode for a file whose group has changed.
 */
#include "FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "Codec932.h"
#include "File.h"
#include "Mbcs.h"
#include "Paths.h"
#include "SystemCalls.h"

namespace {

struct Entry {
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    ULONGLONG size = 0;
    std::time_t birth = 0, access = 0, write = 0;
};

// Tries statx first, following links, and uses the write time as the birth time when the file
// system gives none. It falls back to stat only when statx is missing (ENOSYS) or refused (EPERM).
// Any other failure, such as ENOENT, returns false and leaves errno as statx set it.
bool Inspect(const std::string& fs, Entry& e) {
    struct statx sx {};
    if (::statx(AT_FDCWD, fs.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0) {
        e.mode = sx.stx_mode;
        e.uid = sx.stx_uid;
        e.gid = sx.stx_gid;
        e.size = sx.stx_size;
        e.access = sx.stx_atime.tv_sec;
        e.write = sx.stx_mtime.tv_sec;
        e.birth = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : e.write;
        return true;
    }
    if (errno != ENOSYS && errno != EPERM) return false;
    struct stat st {};
    if (::stat(fs.c_str(), &st) != 0) return false;
    e.mode = st.st_mode;
    e.uid = st.st_uid;
    e.gid = st.st_gid;
    e.size = static_cast<ULONGLONG>(st.st_size);
    e.access = st.st_atime;
    e.write = st.st_mtime;
    e.birth = e.write;
    return true;
}

// The first getgroups call only counts the supplementary groups. Only the first m entries that the
// second call reports are searched.
bool InGroup(gid_t gid) {
    if (gid == ::getegid()) return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    const int m = ::getgroups(n, groups.data());
    return m > 0 && std::find(groups.begin(), groups.begin() + m, gid) != groups.begin() + m;
}

DWORD AttributesOf(const Entry& e, std::string_view name) {
    DWORD a = AttributesFromMode(e.mode, e.uid, e.gid);
    // Dot names count as hidden, except "." and "..".
    if (!name.empty() && name[0] == '.' && name != "." && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
    return a;
}

// Trailing slashes are dropped, but a lone "/" is kept: "/a/b//" gives "b" and "/" gives "/".
std::string_view NameOf(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

using sys_io::DirOf;

// The path as the file system takes it; false (errno EINVAL) when it cannot be converted.
bool Fs(LPCTSTR path, std::string& fs) {
    if (!path || !*path || !ToFsPath(CString(path), fs)) {
        // A null or empty path reports ENOENT. A path that exists as text but cannot be converted
        // reports EINVAL.
        errno = path && *path ? EINVAL : ENOENT;
        return false;
    }
    return true;
}

// One character of a name or pattern: its code, and whether it stands in the name's extension.
struct Char {
    unsigned code;
    bool inExtension;
};

// The first pass steps a whole character at a time, so only a lead byte can be taken as the last
// dot. For "a.b.TXT" lastDot is 3, and only T, X and T are marked as extension, and only when
// markExtension is set.
std::vector<Char> Chars(const CString& text, bool markExtension) {
    std::vector<Char> out;
    const char* p = text.GetString();
    const int n = text.GetLength();
    int lastDot = -1;
    for (int i = 0; i < n; i += CharLen932(p + i, n - i))
        if (p[i] == '.') lastDot = i;
    for (int i = 0; i < n;) {
        const int len = CharLen932(p + i, n - i);
        out.push_back({CharCode932(p + i, n - i), markExtension && lastDot >= 0 && i > lastDot});
        i += len;
    }
    return out;
}

unsigned FoldAscii(unsigned c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

bool Same(const Char& name, unsigned pattern) {
    if (name.code == pattern) return true;
    // Case is folded only for name characters in the extension. So "X.TXT" matches "X.txt", but
    // "README" does not match "readme".
    return name.inExtension && FoldAscii(name.code) == FoldAscii(pattern);
}

// Wildcard matching with one remembered '*' to fall back to: linear in practice, and never
// worse than name length times pattern length.
bool Match(const std::vector<Char>& name, const std::vector<Char>& pattern) {
    // starP remembers the last '*' and starN the name index where that star was last tried. On a
    // mismatch the star takes one more name character and matching resumes after it. For "ab.c"
    // against "*.c", '.' fails on 'a' and on 'b', then matches at index 2, and 'c' ends both.
    std::size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p].code == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p].code == '?' || Same(name[n], pattern[p].code))) {
            ++n;
            ++p;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p].code == '*') ++p;
    return p == pattern.size();
}

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// A directory reports size 0. The entry is dropped when it cannot be inspected or its name cannot
// be converted.
bool Describe(const std::string& fsPath, std::string_view fsName, FileFindData& out) {
    Entry e;
    CString name;
    if (!Inspect(fsPath, e) || !FromFsPath(fsName, name)) return false;
    out.cFileName = name;
    out.dwFileAttributes = AttributesOf(e, fsName);
    out.nFileSize = S_ISDIR(e.mode) ? 0 : e.size;
    out.ftCreationTime = e.birth;
    out.ftLastAccessTime = e.access;
    out.ftLastWriteTime = e.write;
    return true;
}

}  // namespace

DWORD AttributesFromMode(unsigned mode, unsigned uid, unsigned gid) {
    DWORD a = S_ISDIR(mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    // Only one write bit is checked, chosen the way the kernel picks a class: owner, then group,
    // then others. Mode 0644 owned by another user, with the caller outside its group, tests
    // S_IWOTH and so reads as read-only.
    const mode_t writeBit = uid == ::geteuid() ? S_IWUSR : InGroup(gid) ? S_IWGRP : S_IWOTH;
    if ((mode & writeBit) == 0) a |= FILE_ATTRIBUTE_READONLY;
    return a;
}

DWORD GetFileAttributes(LPCTSTR path) {
    std::string fs;
    Entry e;
    if (!Fs(path, fs) || !Inspect(fs, e)) return INVALID_FILE_ATTRIBUTES;
    return AttributesOf(e, NameOf(fs));
}

BOOL PathFileExists(LPCTSTR path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

BOOL PathIsDirectory(LPCTSTR path) {
    const DWORD a = GetFileAttributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

BOOL PathIsRegularFile(LPCTSTR path) {
    std::string fs;
    struct stat st {};
    if (!Fs(path, fs) || ::stat(fs.c_str(), &st) != 0) return FALSE;
    if (S_ISREG(st.st_mode)) return TRUE;
    // ENXIO tells "exists but is not a regular file" apart from the ENOENT that stat gives for a
    // missing path.
    errno = ENXIO;  // there, but no regular file
    return FALSE;
}

namespace {
// The name the user or group database gives an id, or the id itself where it has none.
template <typename Entry, typename Id>
CString NameOrNumber(Id id, int (*lookup)(Id, Entry*, char*, std::size_t, Entry**), char* Entry::*name) {
    // When the lookup fails for any reason, including a name too long for this buffer, the numeric
    // id is returned instead.
    std::vector<char> buf(16384);
    Entry entry{};
    Entry* found = nullptr;
    if (lookup(id, &entry, buf.data(), buf.size(), &found) == 0 && found)
        return CStringFromUtf8(found->*name);
    CString number;
    number.Format("%u", static_cast<unsigned>(id));
    return number;
}
}  // namespace

CString GroupName(unsigned gid) {
    return NameOrNumber<struct group, gid_t>(static_cast<gid_t>(gid), ::getgrgid_r, &group::gr_name);
}

CString UserName(unsigned uid) {
    return NameOrNumber<struct passwd, uid_t>(static_cast<uid_t>(uid), ::getpwuid_r, &passwd::pw_name);
}

CString OpenedFilePath(int fd) {
    char buf[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // One byte is held back from readlink. A target that does not start with '/', such as a pipe
    // or a socket, gives an empty path.
    const ssize_t n = fd >= 0 ? ::readlink(self.c_str(), buf, sizeof buf - 1) : -1;
    CString path;
    if (n <= 0 || buf[0] != '/' || !FromFsPath(std::string(buf, static_cast<std::size_t>(n)), path))
        return CString();
    return path;
}

unsigned ModeForChangedGroup(unsigned mode) {
    const unsigned others = mode & S_IRWXO;
    // The group keeps only the bits that others also have, and setgid is cleared. For example,
    // 0775 becomes 0755 and 02770 becomes 0700.
    const unsigned group = (mode & S_IRWXG) & (others << 3);
    return (mode & ~static_cast<unsigned>(S_IRWXG | S_ISGID)) | group;
}

BOOL CreateDirectory(LPCTSTR path, LPVOID) {
    std::string fs;
    // The process umask narrows the 0777 mode. The security argument is ignored.
    return Fs(path, fs) && ::mkdir(fs.c_str(), 0777) == 0;
}

BOOL DeleteFile(LPCTSTR path) {
    std::string fs;
    if (!Fs(path, fs)) return FALSE;
    const DWORD a = GetFileAttributes(path);
    if (a == INVALID_FILE_ATTRIBUTES) return FALSE;
    // Directories are refused with EISDIR and read-only files with EACCES before unlink runs. The
    // attributes follow links, so a link to a read-only file is refused too.
    if (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
        errno = (a & FILE_ATTRIBUTE_DIRECTORY) ? EISDIR : EACCES;
        return FALSE;
    }
    return ::unlink(fs.c_str()) == 0;
}

BOOL RemoveDirectory(LPCTSTR path) {
    std::string fs;
    return Fs(path, fs) && ::rmdir(fs.c_str()) == 0;
}

BOOL FindFiles(LPCTSTR pattern, std::vector<FileFindData>& found) {
    found.clear();
    std::string fs;
    if (!Fs(pattern, fs)) return FALSE;
    // '/' is never a trail byte, so the pattern splits at its last '/' byte.
    const CString whole(pattern);
    const int cut = whole.ReverseFind('/');
    const CString lastPattern = whole.Mid(cut + 1);
    const std::string prefix = cut < 0 ? std::string() : fs.substr(0, fs.rfind('/') + 1);
    // The folder is "." when the pattern has no '/', "/" when its only '/' comes first, and
    // otherwise the prefix without its trailing slash.
    const std::string folder = cut < 0 ? "." : cut == 0 ? "/" : prefix.substr(0, prefix.size() - 1);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return FALSE;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return FALSE;
    }
    // A pattern ending in '/' only checks that the folder exists and returns an empty list.
    if (lastPattern.IsEmpty()) return TRUE;
    // A name without wildcards is looked up directly, and a missing file still returns TRUE with
    // nothing found.
    if (!HasWildcard(lastPattern.View())) {
        FileFindData d;
        const std::string last = fs.substr(prefix.size());
        if (Describe(fs, last, d)) found.push_back(std::move(d));
        return TRUE;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return FALSE;
    while (const dirent* d = ::readdir(dir)) {
        const std::string_view name(d->d_name);
        if (name == "." || name == "..") continue;
        CString cpName;
        // Names that cannot be converted are skipped without failing the search.
        if (!FromFsPath(name, cpName) || !MatchFileName(cpName, lastPattern)) continue;
        FileFindData data;
        if (Describe(prefix + std::string(name), name, data)) found.push_back(std::move(data));
    }
    ::closedir(dir);
    // Results are sorted by the byte order of the converted names.
    std::sort(found.begin(), found.end(), [](const FileFindData& a, const FileFindData& b) {
        return a.cFileName.View() < b.cFileName.View();
    });
    return TRUE;
}

BOOL MatchFileName(const CString& name, const CString& pattern) {
    // Only the name marks its extension, so the pattern's letters are compared as written.
    const std::vector<Char> n = Chars(name, true);
    const std::vector<Char> p = Chars(pattern, false);
    if (Match(n, p)) return TRUE;
    // "x.*" also matches a name without an extension.
    const bool nameHasDot =
        std::any_of(n.begin(), n.end(), [](const Char& c) { return c.code == '.'; });
    // For "readme.*" against "readme", the trailing ".*" is dropped and "readme" is matched
    // instead. This applies only when the name has no dot.
    if (!nameHasDot && p.size() >= 2 && p[p.size() - 2].code == '.' && p.back().code == '*')
        return Match(n, std::vector<Char>(p.begin(), p.end() - 2));
    return FALSE;
}
