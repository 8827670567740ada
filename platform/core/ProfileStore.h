#pragma once
// The profile store: the program's per-user settings in the registry's shape (keys holding
// subkeys and typed values under the roots HKEY_CURRENT_USER and HKEY_CLASSES_ROOT), kept in
// one JSON file, by default $XDG_CONFIG_HOME/quelt/profile.json.
//
// Key and value names compare without case (ASCII letters only, stepping by character) and keep
// the case they were first written with. Texts are code page 932 bytes; the file holds them as
// UTF-8 where they convert both ways without change, and as hexadecimal bytes otherwise.
//
// Reads use a copy of the file that is read again whenever the file changed. Each write takes a
// lock beside the file, reads the file again, applies the change and replaces the file through
// a synced temporary file, so it is on the disk when the call returns and a second running
// instance's values are kept. Many writes can go to the file together as one batch. A file that
// cannot be read gives the defaults and one notice through the host services; it is kept aside
// (profile.json.broken) before a write replaces it.
//
// The store is used from one thread.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

struct ProfileValue {
    enum Type { Number, Text, Binary };
    Type type = Number;
    DWORD number = 0;
    std::string bytes;  // Text: code page 932 bytes without the terminating zero; Binary: the bytes

    friend bool operator==(const ProfileValue&, const ProfileValue&) = default;
};

enum ProfileRoot : int { kProfileCurrentUser = 0, kProfileClassesRoot = 1, kProfileRootCount = 2 };

class CProfileStore {
public:
    // A key's place below its root: the names of the keys on the way, outermost first.
    using KeyPath = std::vector<std::string>;

    // The most bytes of a store file, and the deepest key path, that the store accepts.
    static constexpr std::size_t kMaxFileBytes = 4u << 20;
    static constexpr std::size_t kMaxKeyDepth = 24;

    explicit CProfileStore(std::string fsPath);
    const std::string& Path() const { return m_path; }

    // ---- The application profile: HKEY_CURRENT_USER\Software\Haskoworks\QUELT for
    // Windows\<section>. A value of another type than asked for reads as the default.
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    // On success *ppData is a new[] block of *pBytes bytes that the caller deletes.
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, BYTE** ppData, UINT* pBytes);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    // A null value deletes the entry; a null entry deletes the whole section.
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, const BYTE* pData, UINT nBytes);

    // ---- The key tree. Writes return the registry's result codes (ERROR_SUCCESS, ...).
    bool KeyExists(int root, const KeyPath& path);
    std::optional<ProfileValue> QueryValue(int root, const KeyPath& path, std::string_view name);
    // The value or subkey at an index of a key (values and subkeys in name order).
    std::optional<std::pair<std::string, ProfileValue>> EnumValue(int root, const KeyPath& path,
                                                                  std::size_t index);
    std::optional<std::string> EnumKey(int root, const KeyPath& path, std::size_t index);

    LONG CreateKey(int root, const KeyPath& path);
    // Without createKey, a key that does not exist (any more) gives ERROR_KEY_DELETED.
    LONG SetValue(int root, const KeyPath& path, std::string_view name, const ProfileValue& value,
                  bool createKey);
    LONG DeleteValue(int root, const KeyPath& path, std::string_view name);
    // Deletes the key with all its subkeys.
    LONG DeleteKey(int root, const KeyPath& path);

    // Splits a key path text at its backslashes (never at a trail byte); empty names are skipped.
    static KeyPath SplitPath(std::string_view text);

    // A batch: the writes made until EndBatch change the copy in memory at once (reads see
    // them) and reach the file together at EndBatch, under one lock, with one re-read and one
    // replace. A write inside a batch answers ERROR_SUCCESS when its arguments are acceptable;
    // EndBatch answers for the file. Batches nest; the outermost EndBatch writes.
    void BeginBatch();
    LONG EndBatch();

    // The tree in memory (public for the file form's reader and writer).
    struct Key;
    struct NamedValue {
        std::string name;
        ProfileValue value;
    };
    struct Key {
        std::string name;
        std::map<std::string, Key> keys;           // by folded name
        std::map<std::string, NamedValue> values;  // by folded name
    };
    struct Tree {
        Key roots[kProfileRootCount];
    };

private:
    // What identifies one version of the file: a change of any member means a new version.
    struct FileId {
        bool exists = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        long long mtimeNs = 0;
        long long ctimeNs = 0;
        int error = 0;  // the file could not be examined (errno)
        friend bool operator==(const FileId&, const FileId&) = default;
    };
    // Unreadable: the file is there but could not be read (a failing device, no descriptor
    // left): nothing is known of it, so it is neither set aside nor written over.
    enum class LoadState { Missing, Ok, Damaged, Unreadable };
    struct Loaded {
        LoadState state = LoadState::Missing;
        Tree tree;
        FileId id;
        int error = 0;  // errno of an unreadable file
    };

    static FileId IdOf(const struct stat& st);
    static FileId StatFile(const std::string& fsPath);
    static Loaded LoadFile(const std::string& fsPath);
    // Brings the cached copy up to date with the file; shows the notice of a damaged file.
    const Tree& Current();
    using Change = std::function<LONG(Tree&, bool&)>;
    // Applies a change under the file lock and writes the file when the change altered the tree.
    // change(tree, changed) returns a result code and sets changed. A change that cannot be
    // written holds for the rest of the run and goes into the file with the next write that can
    // be made; the first such failure is told once.
    LONG Mutate(Change change);
    // A write: at once, or kept for the batch (and applied to the copy in memory).
    LONG Write(Change change);
    void NoteDamaged(const FileId& id);
    void ShowPendingNotice();

    std::string m_path;
    Tree m_tree;
    FileId m_id;
    bool m_loaded = false;
    std::optional<FileId> m_noticedId;  // the damaged file the user has been told about
    bool m_noticePending = false;
    int m_batchDepth = 0;
    std::vector<Change> m_batch;
    std::vector<Change> m_unwritten;  // changes the file could not take, in the order made
    bool m_writeFailureTold = false;
};

// The program's profile store.
CProfileStore& GetProfileStore();
// $XDG_CONFIG_HOME/quelt/profile.json, with ~/.config when XDG_CONFIG_HOME is unset or relative.
std::string DefaultProfileStorePath();

namespace platform_testing {
// Points the program's profile store at another file; an empty path gives the default back.
void SetProfileStorePath(const std::string& fsPath);
// Hears of every value written (a null value: deleted), in the order the program writes them,
// whether or not a batch holds it back; null removes it.
using ProfileWriteObserver = std::function<void(int root, const CProfileStore::KeyPath& path,
                                                std::string_view name, const ProfileValue* value)>;
void SetProfileWriteObserver(ProfileWriteObserver observer);
// How many times a store file has been replaced so far (by any store of the process).
int ProfileFileReplacements();
}  // namespace platform_testing
