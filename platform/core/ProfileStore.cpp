/*
 * Keeps the program's settings as a key tree in one JSON file shared by every running instance.
 * Reads go through Current, which reuses the cached tree while the file's identity (device, inode,
 * size and times) is unchanged and otherwise loads it again. Each write is a Change function that
 * Mutate applies, under an exclusive lock, to a fresh read of the file before replacing the whole
 * file atomically. Changes that could not be written are kept in m_unwritten and replayed onto
 * every later read and write. BeginBatch and EndBatch collect changes in the cached tree and send
 * them to the file as one Mutate.
 */
#include "ProfileStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "Codec932.h"
#include "HostServices.h"
#include "Mbcs.h"
#include "ProfileJson.h"
#include "Registry.h"
#include "SystemCalls.h"

namespace {

// Counts the successful replacements of the store file; it is read only by
// ProfileFileReplacements.
int& Replacements() {
    static int count = 0;
    return count;
}

// SetValue and DeleteValue call this, when it is set, before they act (with a null value for a
// delete).
platform_testing::ProfileWriteObserver& WriteObserver() {
    static platform_testing::ProfileWriteObserver observer;
    return observer;
}

using Key = CProfileStore::Key;
using Tree = CProfileStore::Tree;
using KeyPath = CProfileStore::KeyPath;

using sys_io::DirOf;
using sys_io::ResolveTarget;

// mkdir -p, new folders private to the user. Returns 0 or an errno value.
int MakeDirs(const std::string& dir) {
    // Recurses upward until a folder exists: for "/a/b/c" with only "/a" present it makes "/a/b",
    // then "/a/b/c". An existing non-folder gives ENOTDIR, and an EEXIST from mkdir counts as
    // success.
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (dir == "/" || dir == ".") return ENOENT;
    if (const int err = MakeDirs(DirOf(dir))) return err;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    return 0;
}

// Writes the text to a temporary file beside the target, syncs it, renames it into place and
// syncs the folder. Returns 0 or an errno value; on failure the target is as it was.
int WriteAtomically(const std::string& target, const std::string& text) {
    const std::string dir = DirOf(target);
    // The temporary file sits in the target's own folder, so the rename stays on one filesystem
    // and replaces the target in one step.
    std::string name = dir + "/.profile-XXXXXX";
    const int fd = sys_io::CreateTemporary(name.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    // Loops over short writes and retries after EINTR; a write of zero bytes is taken as a full
    // disk.
    for (std::size_t done = 0; done < text.size() && !err;) {
        const ssize_t w = sys_io::Write(fd, text.data() + done, text.size() - done);
        if (w > 0)
            done += static_cast<std::size_t>(w);
        else if (w == 0)
            err = ENOSPC;
        else if (errno != EINTR)
            err = errno;
    }
    if (!err && sys_io::Fsync(fd) != 0) err = errno;
    // An interrupted close is not counted as a failure, since the data was already synced.
    if (sys_io::Close(fd) != 0 && !err && errno != EINTR) err = errno;
    if (!err && sys_io::Rename(name.c_str(), target.c_str()) != 0) err = errno;
    // The rename is the only step that touches the target, so removing the temporary file restores
    // the state from before.
    if (err) {
        sys_io::Unlink(name.c_str());
        return err;
    }
    (void)sys_io::FsyncFolder(dir.c_str());
    ++Replacements();
    return 0;
}

// Keeps a damaged store file under the name <file>.broken (or .broken.1, ...), never replacing
// an earlier one. Returns 0 or an errno value.
int SetAside(const std::string& target) {
    // Tries ".broken", then ".broken.1" up to ".broken.99", and gives EEXIST when all 100 names
    // are taken. A hard link leaves the file in place for the replacement that follows it.
    for (int i = 0; i < 100; ++i) {
        const std::string name = target + ".broken" + (i ? "." + std::to_string(i) : std::string());
        if (::link(target.c_str(), name.c_str()) == 0) {
            (void)sys_io::FsyncFolder(DirOf(target).c_str());
            return 0;
        }
        if (errno == EEXIST) continue;
        // No hard links here (or a folder in the file's place): move it instead.
        if (::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
            (void)sys_io::FsyncFolder(DirOf(target).c_str());
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// Permission and read-only filesystem errors give ERROR_ACCESS_DENIED; every other errno, ENOSPC
// and EFBIG included, gives ERROR_WRITE_FAULT.
LONG ErrorFromErrno(int err) {
    return (err == EACCES || err == EPERM || err == EROFS) ? ERROR_ACCESS_DENIED
                                                           : ERROR_WRITE_FAULT;
}

// The lock that orders the writes of every running instance; closing the file releases it.
class WriteLock {
public:
    // The lock is taken on a separate ".lock" file because the store file itself is replaced by
    // rename, and a lock on the old inode would not be seen by the next instance. The call blocks
    // until the lock is held. On failure Error() keeps the errno and no lock is held.
    explicit WriteLock(const std::string& target) {
        m_fd = sys_io::Open((target + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_err = errno;
            return;
        }
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_err = errno;
                return;
            }
        }
    }
    ~WriteLock() {
        if (m_fd >= 0) sys_io::Close(m_fd);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    int Error() const { return m_err; }

private:
    int m_fd = -1;
    int m_err = 0;
};

// Looks each name up by its folded form, so the case of the path does not matter. An empty path
// gives the root itself, and a root out of range gives null.
const Key* FindKey(const Tree& tree, int root, const KeyPath& path) {
    if (root < 0 || root >= kProfileRootCount) return nullptr;
    const Key* key = &tree.roots[root];
    for (const std::string& name : path) {
        const auto it = key->keys.find(FoldProfileName(name));
        if (it == key->keys.end()) return nullptr;
        key = &it->second;
    }
    return key;
}

Key* FindKey(Tree& tree, int root, const KeyPath& path) {
    return const_cast<Key*>(FindKey(static_cast<const Tree&>(tree), root, path));
}

// Walks the path, creating the keys that are missing; sets created when it made one.
Key& MakeKey(Tree& tree, int root, const KeyPath& path, bool& created) {
    // Does no root check: both callers have passed StorablePath first. created is only ever set to
    // true, never cleared. Each missing level takes the spelling given in path.
    Key* key = &tree.roots[root];
    for (const std::string& name : path) {
        auto [it, inserted] = key->keys.try_emplace(FoldProfileName(name));
        if (inserted) {
            it->second.name = name;
            created = true;
        }
        key = &it->second;
    }
    return *key;
}

// A name the file can hold: it converts to UTF-8 and back unchanged.
bool StorableName(std::string_view name) {
    std::string utf8;
    return name.find('\0') == std::string_view::npos && Cp932ToUtf8Exactly(name, utf8);
}

// Depth 0, the root itself, is storable. Each name must be non-empty and round-trip, as
// ParseProfileJson requires, so anything written can be read back.
bool StorablePath(int root, const KeyPath& path) {
    if (root < 0 || root >= kProfileRootCount || path.size() > CProfileStore::kMaxKeyDepth)
        return false;
    for (const std::string& name : path)
        if (name.empty() || !StorableName(name)) return false;
    return true;
}

}  // namespace

// ---- File, cache and lock ---------------------------------------------------------------

CProfileStore::CProfileStore(std::string fsPath) : m_path(std::move(fsPath)) {}

// Times in nanoseconds tell apart two writes within one second; together with size, device and
// inode they let Current notice a file that was rewritten or replaced.
CProfileStore::FileId CProfileStore::IdOf(const struct stat& st) {
    FileId id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtimeNs = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    id.ctimeNs = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    return id;
}

// A missing file, or a missing folder on the way, gives exists false with no error. Any other stat
// failure keeps its errno.
CProfileStore::FileId CProfileStore::StatFile(const std::string& fsPath) {
    struct stat st {};
    if (::stat(fsPath.c_str(), &st) == 0) return IdOf(st);
    FileId id;
    if (errno != ENOENT && errno != ENOTDIR) id.error = errno;  // else: no store yet
    return id;
}

CProfileStore::Loaded CProfileStore::LoadFile(const std::string& fsPath) {
    Loaded out;
    out.id = StatFile(fsPath);
    // A file that does not exist returns with the default state and an empty tree. A stat error is
    // reported as Damaged.
    if (!out.id.exists) {
        if (out.id.error) out.state = LoadState::Damaged;
        return out;
    }
    // Damaged is the fallback from here on: a file that is too big, is not a regular file or is
    // not valid store JSON ends in this state. Only a successful parse sets Ok.
    out.state = LoadState::Damaged;
    if (static_cast<std::size_t>(out.id.size) > kMaxFileBytes) return out;
    // Unreadable drops any tree parsed so far and reports EIO when errno is 0.
    auto unreadable = [&out](int err) {
        out.state = LoadState::Unreadable;
        out.error = err ? err : EIO;
        out.tree = Tree();
        return out;
    };
    const int fd =
        sys_io::Open(fsPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // never wait on a pipe
    // A file removed between the stat and the open counts as no store.
    if (fd < 0) return errno == ENOENT ? Loaded{} : unreadable(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        sys_io::Close(fd);
        return unreadable(err);
    }
    bool ok = S_ISREG(st.st_mode);
    // The identity comes from the open descriptor, so it matches the content read even if the path
    // was replaced after the stat.
    out.id = IdOf(st);  // the version actually read
    std::string text;
    char buf[65536];
    int readError = 0;
    // Stops as soon as the text passes kMaxFileBytes, leaving ok false so that the file counts as
    // Damaged and is not parsed. EINTR goes on reading.
    while (ok) {
        const ssize_t n = sys_io::Read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno != EINTR) readError = errno ? errno : EIO;
            ok = errno == EINTR;
            continue;
        }
        text.append(buf, static_cast<std::size_t>(n));
        ok = text.size() <= kMaxFileBytes;
    }
    sys_io::Close(fd);
    if (readError) return unreadable(readError);
    if (ok && ParseProfileJson(text, out.tree)) out.state = LoadState::Ok;
    return out;
}

void CProfileStore::NoteDamaged(const FileId& id) {
    // The same damaged file, by its identity, is reported only once; a new damaged version has a
    // new id and is reported again.
    if (m_noticedId && *m_noticedId == id) return;
    m_noticedId = id;
    m_noticePending = true;
}

void CProfileStore::ShowPendingNotice() {
    if (!m_noticePending) return;
    // Cleared before the message box, so each noted file is shown once.
    m_noticePending = false;
    CString text =
        SJ("設定ファイルを読み込めませんでした。既定の設定を使います。"
           "このファイルは次に設定を保存するときに名前の末尾に .broken を付けて残します。");
    text += " - ";
    text += CStringFromUtf8(m_path);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

const CProfileStore::Tree& CProfileStore::Current() {
    // A batch's pending writes live in the copy: it is not read again until they are written.
    if (m_loaded && (m_batchDepth > 0 || StatFile(m_path) == m_id)) return m_tree;
    Loaded loaded = LoadFile(m_path);
    // A file that cannot be read now: the copy read before stands, and the file is tried again
    // at the next read.
    if (loaded.state == LoadState::Unreadable) return m_tree;
    m_tree = std::move(loaded.tree);
    m_id = loaded.id;
    m_loaded = true;
    bool changed = false;
    // Unwritten changes are replayed so they stay in effect for the run; changed is discarded
    // because a read never writes.
    for (const Change& unwritten : m_unwritten) unwritten(m_tree, changed);
    // A read reports damage at once. Mutate only notes it and shows the message after the lock is
    // released.
    if (loaded.state == LoadState::Damaged) {
        NoteDamaged(loaded.id);
        ShowPendingNotice();
    }
    return m_tree;
}

// Order within the block: make the folders, take the lock, read the file under the lock, replay
// unwritten changes, apply the change and write if anything changed. A failure at any step leads
// to the failed branch.
LONG CProfileStore::Mutate(Change change) {
    if (m_path.empty()) return ERROR_ACCESS_DENIED;
    LONG rc = ERROR_SUCCESS;
    int failed = 0;  // errno of a write that could not be made
    {
        // The lock file, the temporary file and any .broken copy are placed beside ResolveTarget's
        // result.
        const std::string target = ResolveTarget(m_path);
        std::optional<WriteLock> lock;
        failed = MakeDirs(DirOf(target));
        if (!failed) failed = lock.emplace(target).Error();
        Loaded loaded;
        if (!failed) {
            loaded = LoadFile(target);
            // What the file holds is unknown: writing the change alone would lose the rest.
            if (loaded.state == LoadState::Unreadable) failed = loaded.error;
        }
        if (!failed) {
            if (loaded.state == LoadState::Damaged) NoteDamaged(loaded.id);
            bool changed = false;
            // Earlier unwritten changes go first, so a successful write also carries them and
            // m_unwritten can be cleared.
            for (const Change& unwritten : m_unwritten) unwritten(loaded.tree, changed);
            rc = change(loaded.tree, changed);
            // A change that leaves changed false writes nothing, so the file and its times stay as
            // they are.
            if (rc == ERROR_SUCCESS && changed) {
                const std::string text = WriteProfileJson(loaded.tree);
                int err = 0;
                if (text.size() > kMaxFileBytes) {
                    // Too big for the store to read back: refused, never held, or it would
                    // refuse every later write too.
                    rc = ErrorFromErrno(EFBIG);
                } else {
                    // A damaged file is set aside only when a write is about to replace it, and
                    // only when it exists.
                    if (loaded.state == LoadState::Damaged && loaded.id.exists) err = SetAside(target);
                    if (!err) err = WriteAtomically(target, text);
                }
                if (err) {
                    failed = err;
                } else if (rc == ERROR_SUCCESS) {
                    m_unwritten.clear();
                    m_tree = std::move(loaded.tree);
                    // The identity is taken after the write, so the next Current does not load the
                    // file just written.
                    m_id = StatFile(target);
                    m_loaded = true;
                }
            } else if (loaded.state == LoadState::Ok || loaded.state == LoadState::Missing) {
                m_tree = std::move(loaded.tree);
                m_id = loaded.id;
                m_loaded = true;
            }
        }
        if (failed) {
            // The change holds for the run: in the copy now, and in every copy read again.
            bool changed = false;
            // The change is applied to the copy and queued, so later reads and writes replay it;
            // rc then reports the errno instead of the change's own result.
            change(m_tree, changed);
            m_unwritten.push_back(std::move(change));
            rc = ErrorFromErrno(failed);
        }
    }  // the lock is released here, before any message is shown
    ShowPendingNotice();
    // The write failure message is shown at most once for each store object.
    if (failed && !m_writeFailureTold) {
        m_writeFailureTold = true;
        CString text = SJ("設定ファイルに書き込めませんでした。変更した設定はプログラムを終了するまで使われます。");
        text += " - ";
        text += CStringFromUtf8(m_path);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
    return rc;
}

LONG CProfileStore::Write(Change change) {
    // Outside a batch each change goes straight to the file.
    if (m_batchDepth == 0) return Mutate(change);
    // Inside a batch the change edits the cached copy and is queued only when it succeeds, for
    // EndBatch to replay under the lock.
    Current();
    bool changed = false;
    const LONG rc = change(m_tree, changed);
    if (rc == ERROR_SUCCESS) m_batch.push_back(std::move(change));
    return rc;
}

void CProfileStore::BeginBatch() {
    // Nested calls only count; the outermost one loads the copy that the batch edits.
    if (m_batchDepth++ == 0) {
        m_batch.clear();
        Current();
    }
}

LONG CProfileStore::EndBatch() {
    // An unmatched EndBatch returns success, and inner ones only count down.
    if (m_batchDepth == 0 || --m_batchDepth > 0) return ERROR_SUCCESS;
    std::vector<Change> batch = std::move(m_batch);
    m_batch.clear();
    // Cleared even for an empty batch, so the next read loads the file again.
    m_loaded = false;  // the copy holds the batch: the file is read again under the lock
    if (batch.empty()) return ERROR_SUCCESS;
    // Each queued change is replayed onto the tree read under the lock. The batch reports
    // ERROR_SUCCESS unless the write itself fails.
    return Mutate([batch = std::move(batch)](Tree& tree, bool& changed) {
        for (const Change& change : batch) change(tree, changed);
        return ERROR_SUCCESS;
    });
}

// ---- The key tree -------------------------------------------------------------------------

CProfileStore::KeyPath CProfileStore::SplitPath(std::string_view text) {
    // Splits only at backslashes that are single-byte characters, so a trail byte 0x5C inside a
    // two-byte character stays in the name. Empty parts are dropped: "\A\\B\" gives {"A", "B"}.
    KeyPath path;
    std::string name;
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n;) {
        const int len = CharLen932(text.data() + i, n - i);
        if (len == 1 && text[i] == '\\') {
            if (!name.empty()) path.push_back(std::move(name));
            name.clear();
        } else {
            name.append(text.data() + i, static_cast<std::size_t>(len));
        }
        i += len;
    }
    if (!name.empty()) path.push_back(std::move(name));
    return path;
}

bool CProfileStore::KeyExists(int root, const KeyPath& path) {
    return FindKey(Current(), root, path) != nullptr;
}

std::optional<ProfileValue> CProfileStore::QueryValue(int root, const KeyPath& path,
                                                      std::string_view name) {
    // Found by folded name, so "Width" and "width" give the same value.
    const Key* key = FindKey(Current(), root, path);
    if (!key) return std::nullopt;
    const auto it = key->values.find(FoldProfileName(name));
    if (it == key->values.end()) return std::nullopt;
    return it->second.value;
}

std::optional<std::pair<std::string, ProfileValue>> CProfileStore::EnumValue(int root,
                                                                             const KeyPath& path,
                                                                             std::size_t index) {
    const Key* key = FindKey(Current(), root, path);
    if (!key || index >= key->values.size()) return std::nullopt;
    // Walks from the container's start, so each call costs index steps. The order is that of the
    // folded-name container, and the stored spelling is returned.
    const auto& nv = std::next(key->values.begin(), static_cast<std::ptrdiff_t>(index))->second;
    return std::make_pair(nv.name, nv.value);
}

std::optional<std::string> CProfileStore::EnumKey(int root, const KeyPath& path,
                                                  std::size_t index) {
    const Key* key = FindKey(Current(), root, path);
    if (!key || index >= key->keys.size()) return std::nullopt;
    return std::next(key->keys.begin(), static_cast<std::ptrdiff_t>(index))->second.name;
}

LONG CProfileStore::CreateKey(int root, const KeyPath& path) {
    if (!StorablePath(root, path)) return ERROR_INVALID_PARAMETER;
    // An existing key returns without taking the lock or touching the file.
    if (KeyExists(root, path)) return ERROR_SUCCESS;
    return Write([root, path](Tree& tree, bool& changed) {
        MakeKey(tree, root, path, changed);
        return ERROR_SUCCESS;
    });
}

LONG CProfileStore::SetValue(int root, const KeyPath& path, std::string_view name,
                             const ProfileValue& value, bool createKey) {
    if (!StorablePath(root, path) || !StorableName(name)) return ERROR_INVALID_PARAMETER;
    if (value.type == ProfileValue::Text && value.bytes.find('\0') != std::string::npos)
        return ERROR_INVALID_PARAMETER;
    // The observer sees every valid call, even one that then writes nothing.
    if (WriteObserver()) WriteObserver()(root, path, name, &value);
    // Nothing to write; inside a batch the file may hold something else by the time it is written.
    if (m_batchDepth == 0 && QueryValue(root, path, name) == value) return ERROR_SUCCESS;
    return Write(
        [root, path, name = std::string(name), value, createKey](Tree& tree, bool& changed) {
            // With createKey false, a key deleted meanwhile gives ERROR_KEY_DELETED. A new value
            // takes the spelling given here; an existing value keeps its old spelling even when
            // name differs in case.
            Key* key = createKey ? &MakeKey(tree, root, path, changed) : FindKey(tree, root, path);
            if (!key) return ERROR_KEY_DELETED;
            auto [it, inserted] = key->values.try_emplace(FoldProfileName(name));
            if (inserted) it->second.name = name;
            if (inserted || !(it->second.value == value)) {
                it->second.value = value;
                changed = true;
            }
            return ERROR_SUCCESS;
        });
}

LONG CProfileStore::DeleteValue(int root, const KeyPath& path, std::string_view name) {
    if (WriteObserver()) WriteObserver()(root, path, name, nullptr);
    // A missing key gives ERROR_KEY_DELETED and a missing value ERROR_FILE_NOT_FOUND; both leave
    // changed false, so nothing is written.
    return Write([root, path, folded = FoldProfileName(name)](Tree& tree, bool& changed) {
        Key* key = FindKey(tree, root, path);
        if (!key) return ERROR_KEY_DELETED;
        if (key->values.erase(folded) == 0) return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG CProfileStore::DeleteKey(int root, const KeyPath& path) {
    // The root itself cannot be deleted. Erasing a key drops its whole subtree, and a missing
    // parent or key gives ERROR_FILE_NOT_FOUND.
    if (path.empty()) return ERROR_INVALID_PARAMETER;
    const KeyPath parentPath(path.begin(), path.end() - 1);
    const std::string folded = FoldProfileName(path.back());
    return Write([root, parentPath, folded](Tree& tree, bool& changed) {
        Key* parent = FindKey(tree, root, parentPath);
        if (!parent || parent->keys.erase(folded) == 0) return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}

// ---- The program's store ----------------------------------------------------------------

namespace {
// Never destroyed: the application object and other objects that live until the process ends
// write the profile from their destructors, which run after function-local statics are gone when
// the process ends through exit(). Every write reaches the file at once, so nothing is lost.
std::unique_ptr<CProfileStore>& Instance() {
    static auto* store = new std::unique_ptr<CProfileStore>;
    return *store;
}
}  // namespace

std::string DefaultProfileStorePath() {
    // Uses XDG_CONFIG_HOME when it is absolute, else HOME plus "/.config", else the passwd home
    // plus "/.config"; relative values are ignored. With no usable home the path is empty, and
    // Mutate then refuses every write with ERROR_ACCESS_DENIED.
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home && home[0] == '/') {
            base = home;
        } else {
            const struct passwd* pw = ::getpwuid(::getuid());
            if (!pw || !pw->pw_dir || pw->pw_dir[0] != '/') return std::string();
            base = pw->pw_dir;
        }
        base += "/.config";
    }
    return base + "/quelt/profile.json";
}

CProfileStore& GetProfileStore() {
    auto& store = Instance();
    // Created on first use with the default path.
    if (!store) store = std::make_unique<CProfileStore>(DefaultProfileStorePath());
    return *store;
}

namespace platform_testing {
void SetProfileStorePath(const std::string& fsPath) {
    // The previous store object is destroyed together with its cached copy and its unwritten
    // changes.
    Instance() =
        std::make_unique<CProfileStore>(fsPath.empty() ? DefaultProfileStorePath() : fsPath);
}

void SetProfileWriteObserver(ProfileWriteObserver observer) {
    WriteObserver() = std::move(observer);
}

int ProfileFileReplacements() { return Replacements(); }
}  // namespace platform_testing
