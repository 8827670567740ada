/*
 * Resolves a path one name at a time with O_PATH descriptors that stay open until the walk is
 * destroyed, following each link by hand from the text read out of the held link. Walk resolves
 * the folder part and looks at the last name, Follow then resolves a link found there, and Stamp
 * and the End accessors report the result. One link counter spans Walk and Follow, and only the
 * first suspicious link met is recorded.
 */
#include "NameWalk.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "FileSystem.h"
#include "Paths.h"

namespace {

std::function<void(const std::string&)>& BetweenLookAndOpen() {
    // Empty by default; Looked calls it only when a test has set one.
    static std::function<void(const std::string&)> hook;
    return hook;
}

// The names of a path text, last first (so that the next one is at the back).
void PushNames(const std::string& text, std::vector<std::string>& todo) {
    // "a//b/" gives "a", "", "b", "", which are pushed reversed so that "a" comes off the back
    // first. Appended after earlier entries, a link's names are walked before the rest of the
    // path.
    std::vector<std::string> names;
    std::string::size_type at = 0;
    while (at <= text.size()) {
        const auto slash = text.find('/', at);
        const auto end = slash == std::string::npos ? text.size() : slash;
        names.push_back(text.substr(at, end - at));
        if (slash == std::string::npos) break;
        at = slash + 1;
    }
    todo.insert(todo.end(), names.rbegin(), names.rend());
}

}  // namespace

namespace platform_testing {
void SetBetweenLookAndOpen(std::function<void(const std::string& fsPath)> hook) {
    BetweenLookAndOpen() = std::move(hook);
}
}  // namespace platform_testing

CNameWalk::~CNameWalk() {
    // Every descriptor handed out (Folder, Held, End, EndFolder) closes here, so none may be used
    // after the walk.
    for (const int fd : m_held) ::close(fd);
}

int CNameWalk::Hold(int fd) {
    if (fd >= 0) m_held.push_back(fd);
    return fd;
}

void CNameWalk::Met(const struct stat& link, int folder, const struct stat& folderStat) {
    // Only the first suspicious link is recorded; later ones change nothing.
    if (m_others) return;
    if (!CNameStamp::IsUsersOrSystems(link.st_uid)) {
        m_others = true;
        m_othersWay = CFileWriters::Of(link.st_uid, 0, 0);
        return;
    }
    // In a folder with the sticky bit only the link's owner, the folder's and root may rename
    // the link: the folder of the user's own or the system's keeps it theirs.
    if ((folderStat.st_mode & S_ISVTX) && CNameStamp::IsUsersOrSystems(folderStat.st_uid)) return;
    const CFileWriters writers = CFileWriters::Of(folder, folderStat);
    if (!writers.OthersMayWrite()) return;
    m_others = true;
    m_othersFolder = true;
    m_othersWay = writers;
}

int CNameWalk::Resolve(int from, const std::string& text, int& folder, std::string& name,
                       int& object, struct stat& st) {
    std::vector<std::string> todo;
    PushNames(text, todo);
    // Where the walk stands: a folder until the last name.
    int here = from;
    if (!text.empty() && text[0] == '/') {
        here = Hold(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (here < 0) return errno;
    }
    struct stat hereStat {};
    if (::fstat(here, &hereStat) != 0) return errno;
    // Until a name is reached, the result is the start itself under the name ".", which is what an
    // empty text or "/" gives.
    folder = here;
    name = ".";
    object = here;
    st = hereStat;
    while (!todo.empty()) {
        const std::string next = std::move(todo.back());
        todo.pop_back();
        // A name after something other than a folder, as a file in the middle of the path, gives
        // ENOTDIR.
        if (!S_ISDIR(st.st_mode)) return ENOTDIR;
        here = object;
        hereStat = st;
        if (next.empty() || next == ".") continue;
        const int fd = Hold(::openat(here, next.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (fd < 0) {
            // Only the very last name may be missing; a missing folder on the way is an error.
            if (errno != ENOENT || !todo.empty()) return errno;
            // The last name holds nothing.
            folder = here;
            name = next;
            object = -1;
            st = {};
            return 0;
        }
        struct stat got {};
        if (::fstat(fd, &got) != 0) return errno;
        if (!S_ISLNK(got.st_mode)) {
            folder = here;
            name = next;
            object = fd;
            st = got;
            continue;
        }
        // m_links is never reset, so the limit counts the links of the folder part and of the last
        // name's chain together.
        if (++m_links > kMaxLinks) return ELOOP;
        Met(got, here, hereStat);
        char buf[PATH_MAX];
        // An empty path with this O_PATH, O_NOFOLLOW descriptor reads the held link itself, not
        // whatever its name holds now.
        const ssize_t n = ::readlinkat(fd, "", buf, sizeof buf);
        // A text that fills the whole buffer may have been cut short, so it is refused as
        // ENAMETOOLONG.
        if (n <= 0 || n >= static_cast<ssize_t>(sizeof buf)) return n < 0 ? errno : n == 0 ? ENOENT : ENAMETOOLONG;
        const std::string linkText(buf, static_cast<std::size_t>(n));
        m_lastText = linkText;
        PushNames(linkText, todo);
        // Switching object and st to the root makes the next step start there; for a relative text
        // they still hold the link's folder.
        if (linkText[0] == '/') {
            // An absolute text goes on from "/" (its first, empty name is skipped).
            const int root = Hold(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (root < 0 || ::fstat(root, &st) != 0) return errno;
            object = root;
        }
        // A relative text goes on from the folder that held the link: where the walk stands.
    }
    return 0;
}

int CNameWalk::Walk(const std::string& fs) {
    m_path = fs;
    if (fs.empty()) return ENOENT;
    const auto slash = fs.rfind('/');
    const std::string folderText =
        slash == std::string::npos ? "." : slash == 0 ? "/" : fs.substr(0, slash);
    m_name = slash == std::string::npos ? fs : fs.substr(slash + 1);
    // "/a/b" splits into "/a" and "b", "b" into "." and "b", and "/b" into "/" and "b"; "dir/"
    // leaves an empty name.
    if (m_name.empty() || m_name == "." || m_name == "..") return EISDIR;
    int start = -1;
    if (folderText[0] != '/') {
        start = Hold(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (start < 0) return errno;
    }
    int folder = -1, object = -1;
    std::string ignored;
    struct stat st {};
    const int err = Resolve(start, folderText, folder, ignored, object, st);
    if (err) return err;
    if (object < 0) return ENOENT;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    // Taken before the last name's own link is looked at, so it covers the folder part alone.
    m_othersInFolders = m_others;
    m_folder = object;
    m_at = Hold(::openat(m_folder, m_name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (m_at < 0) return errno == ENOENT ? 0 : errno;
    if (::fstat(m_at, &m_atStat) != 0) return errno;
    if (S_ISLNK(m_atStat.st_mode)) {
        struct stat folderStat {};
        if (::fstat(m_folder, &folderStat) != 0) return errno;
        Met(m_atStat, m_folder, folderStat);
    }
    return 0;
}

int CNameWalk::Follow() {
    if (!NameIsLink()) return 0;
    m_followed = true;
    // Set before any failure, so End reports -1 for a chain that fails.
    m_end = -1;
    if (++m_links > kMaxLinks) return ELOOP;
    char buf[PATH_MAX];
    const ssize_t n = ::readlinkat(m_at, "", buf, sizeof buf);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof buf)) return n < 0 ? errno : n == 0 ? ENOENT : ENAMETOOLONG;
    m_lastText.assign(buf, static_cast<std::size_t>(n));
    const int err = Resolve(m_folder, m_lastText, m_endFolder, m_endName, m_end, m_endStat);
    if (err) {
        m_end = -1;
        return err;
    }
    return m_end < 0 ? ENOENT : 0;
}

CNameStamp CNameWalk::Stamp() const {
    CNameStamp stamp;
    // Nothing at the name still keeps any suspicious link met in the folders.
    if (!Holds()) {
        stamp.m_kind = CNameStamp::Nothing;
    } else {
        const bool reached = m_followed && m_end >= 0;
        stamp =
            CNameStamp::FromStat(m_atStat, reached ? &m_endStat : nullptr, reached ? m_end : m_at);
    }
    if (m_others) {
        stamp.m_othersOnWay = true;
        stamp.m_wayFolder = m_othersFolder;
        stamp.m_way = m_othersWay;
    }
    if (NameIsLink() || m_others) {
        const int end = End();
        if (end >= 0) {
            stamp.m_toPath = OpenedFilePath(end);
        } else {
            // Where the way ended at nothing, the last link text read, converted, becomes the
            // path; it stays empty when conversion fails.
            CString shown;
            if (!m_lastText.empty() && FromFsPath(m_lastText, shown)) stamp.m_toPath = shown;
        }
    }
    return stamp;
}

void CNameWalk::Looked() const {
    if (BetweenLookAndOpen()) BetweenLookAndOpen()(m_path);
}
