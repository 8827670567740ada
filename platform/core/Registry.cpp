/*
 * Stands in for the registry calls on top of the profile store. A handle other than the two
 * predefined roots is a number kept in a process-wide map, standing for a root and a key path.
 * Each call resolves its handle, adds any subkey names with Below, and asks the store. Values are
 * converted between ProfileValue and the registry's types and byte layouts. A handle holds only a
 * path and no link to the key. So a key deleted meanwhile is found only when the handle is next
 * used, and answers ERROR_KEY_DELETED. Handles stay in the map until RegCloseKey erases them.
 */
#include "Registry.h"

#include <cstring>
#include <map>
#include <string>

#include "ProfileStore.h"

namespace {

// The key a handle stands for: a root index and the key names below it. An empty path is the root
// itself.
struct OpenKey {
    int root;
    CProfileStore::KeyPath path;
};

// A function-local static, so the map is built on first use.
std::map<std::uintptr_t, OpenKey>& Handles() {
    static std::map<std::uintptr_t, OpenKey> handles;
    return handles;
}

// Counts up with each new handle, so a closed handle's number is not handed out again within a
// run.
std::uintptr_t g_nextHandle = 0x1000;

// The key a handle stands for; FALSE for a handle that is not open.
bool Resolve(HKEY hKey, OpenKey& key) {
    // The predefined roots are checked before the map, so they always resolve to an empty path.
    // RegCloseKey treats them as always open.
    if (hKey == HKEY_CURRENT_USER || hKey == HKEY_CLASSES_ROOT) {
        key.root = hKey == HKEY_CURRENT_USER ? kProfileCurrentUser : kProfileClassesRoot;
        key.path.clear();
        return true;
    }
    const auto it = Handles().find(reinterpret_cast<std::uintptr_t>(hKey));
    if (it == Handles().end()) return false;
    key = it->second;
    return true;
}

// The map key itself, cast to HKEY, is the handle given out.
HKEY NewHandle(OpenKey key) {
    const std::uintptr_t id = g_nextHandle++;
    Handles().emplace(id, std::move(key));
    return reinterpret_cast<HKEY>(id);
}

// Appends the subkey's split names: base Software with "A\B" gives Software, A, B. A null subkey,
// an empty one or one of backslashes only leaves the path as it was.
OpenKey Below(const OpenKey& base, LPCTSTR lpSubKey) {
    OpenKey key = base;
    if (lpSubKey)
        for (std::string& name : CProfileStore::SplitPath(lpSubKey))
            key.path.push_back(std::move(name));
    return key;
}

// A null value name becomes the empty name, the key's unnamed value.
std::string NameOf(LPCTSTR lpValueName) {
    return lpValueName ? std::string(lpValueName) : std::string();
}

// A value as the registry hands it out.
std::string DataOf(const ProfileValue& value, DWORD& type) {
    // A Number goes out little-endian: 0x12345678 gives the bytes 78 56 34 12, the order
    // RegSetValueEx reads back. Text gains its terminating zero, so "ab" hands out 3 bytes.
    switch (value.type) {
        case ProfileValue::Number: {
            type = REG_DWORD;
            const DWORD n = value.number;
            const char bytes[4] = {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                                   static_cast<char>((n >> 16) & 0xFF),
                                   static_cast<char>((n >> 24) & 0xFF)};
            return std::string(bytes, 4);
        }
        case ProfileValue::Text:
            type = REG_SZ;
            return value.bytes + '\0';
        case ProfileValue::Binary:
            type = REG_BINARY;
            return value.bytes;
    }
    type = REG_NONE;
    return std::string();
}

// Hands out data: the size always, the bytes when the buffer holds them.
LONG CopyData(const std::string& data, LPBYTE lpData, LPDWORD lpcbData) {
    // A null lpData asks only for the size. For "ab" plus its zero and a 2-byte buffer, the answer
    // is ERROR_MORE_DATA with *lpcbData set to 3 and nothing copied.
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    LONG rc = ERROR_SUCCESS;
    if (lpData) {
        if (*lpcbData < data.size())
            rc = ERROR_MORE_DATA;
        else
            std::memcpy(lpData, data.data(), data.size());
    }
    if (lpcbData) *lpcbData = static_cast<DWORD>(data.size());
    return rc;
}

}  // namespace

// The base key must still be in the store. A handle whose key was deleted meanwhile answers
// ERROR_KEY_DELETED, and nothing is created below it. A handle is made only on success.
LONG RegCreateKey(HKEY hKey, LPCTSTR lpSubKey, PHKEY phkResult) {
    OpenKey base;
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    if (!Resolve(hKey, base)) return ERROR_INVALID_HANDLE;
    CProfileStore& store = GetProfileStore();
    if (!store.KeyExists(base.root, base.path)) return ERROR_KEY_DELETED;
    OpenKey key = Below(base, lpSubKey);
    const LONG rc = store.CreateKey(key.root, key.path);
    if (rc == ERROR_SUCCESS) *phkResult = NewHandle(std::move(key));
    return rc;
}

// Opening only checks that the key exists now; the handle keeps the path, not the key.
LONG RegOpenKey(HKEY hKey, LPCTSTR lpSubKey, PHKEY phkResult) {
    OpenKey base;
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    if (!Resolve(hKey, base)) return ERROR_INVALID_HANDLE;
    OpenKey key = Below(base, lpSubKey);
    if (!GetProfileStore().KeyExists(key.root, key.path)) return ERROR_FILE_NOT_FOUND;
    *phkResult = NewHandle(std::move(key));
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey) {
    if (hKey == HKEY_CURRENT_USER || hKey == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
    return Handles().erase(reinterpret_cast<std::uintptr_t>(hKey)) ? ERROR_SUCCESS
                                                                   : ERROR_INVALID_HANDLE;
}

// The reserved argument is ignored. createKey false makes a key deleted since it was opened answer
// ERROR_KEY_DELETED rather than come back.
LONG RegSetValueEx(HKEY hKey, LPCTSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                   DWORD cbData) {
    OpenKey key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
    const char* bytes = reinterpret_cast<const char*>(lpData);
    ProfileValue value;
    switch (dwType) {
        case REG_SZ:
            value.type = ProfileValue::Text;
            // The text is cut at its first zero within cbData, so it makes no difference whether
            // the terminator is counted. "ab\0" with cbData 3 stores "ab".
            if (cbData) value.bytes.assign(bytes, strnlen(bytes, cbData));
            break;
        case REG_DWORD:
            // A DWORD needs exactly 4 bytes. value.type stays at its Number default.
            if (cbData != 4) return ERROR_INVALID_PARAMETER;
            value.number = static_cast<DWORD>(lpData[0]) | (static_cast<DWORD>(lpData[1]) << 8) |
                           (static_cast<DWORD>(lpData[2]) << 16) |
                           (static_cast<DWORD>(lpData[3]) << 24);
            break;
        case REG_BINARY:
            value.type = ProfileValue::Binary;
            if (cbData) value.bytes.assign(bytes, cbData);
            break;
        default:
            return ERROR_INVALID_PARAMETER;
    }
    return GetProfileStore().SetValue(key.root, key.path, NameOf(lpValueName), value, false);
}

LONG RegQueryValueEx(HKEY hKey, LPCTSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                     LPDWORD lpcbData) {
    OpenKey key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    CProfileStore& store = GetProfileStore();
    const auto value = store.QueryValue(key.root, key.path, NameOf(lpValueName));
    // Tells a missing value in a live key apart from a key that has gone.
    if (!value)
        return store.KeyExists(key.root, key.path) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
    DWORD type;
    const std::string data = DataOf(*value, type);
    if (lpType) *lpType = type;
    return CopyData(data, lpData, lpcbData);
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPTSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                  LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    OpenKey key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    if (!lpValueName || !lpcchValueName) return ERROR_INVALID_PARAMETER;
    CProfileStore& store = GetProfileStore();
    const auto entry = store.EnumValue(key.root, key.path, dwIndex);
    if (!entry)
        return store.KeyExists(key.root, key.path) ? ERROR_NO_MORE_ITEMS : ERROR_KEY_DELETED;
    const std::string& name = entry->first;
    // The buffer must also hold the terminator. On success the count is the name length without
    // it. On ERROR_MORE_DATA the count is left as it was.
    if (*lpcchValueName < name.size() + 1) return ERROR_MORE_DATA;
    std::memcpy(lpValueName, name.c_str(), name.size() + 1);
    *lpcchValueName = static_cast<DWORD>(name.size());
    DWORD type;
    const std::string data = DataOf(entry->second, type);
    if (lpType) *lpType = type;
    return CopyData(data, lpData, lpcbData);
}

LONG RegEnumKey(HKEY hKey, DWORD dwIndex, LPTSTR lpName, DWORD cchName) {
    OpenKey key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    if (!lpName) return ERROR_INVALID_PARAMETER;
    CProfileStore& store = GetProfileStore();
    const auto name = store.EnumKey(key.root, key.path, dwIndex);
    if (!name) return store.KeyExists(key.root, key.path) ? ERROR_NO_MORE_ITEMS : ERROR_KEY_DELETED;
    // cchName counts the terminating zero, so a 3-character name needs 4.
    if (cchName < name->size() + 1) return ERROR_MORE_DATA;
    std::memcpy(lpName, name->c_str(), name->size() + 1);
    return ERROR_SUCCESS;
}

LONG RegDeleteValue(HKEY hKey, LPCTSTR lpValueName) {
    OpenKey key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    return GetProfileStore().DeleteValue(key.root, key.path, NameOf(lpValueName));
}

LONG RegDeleteKey(HKEY hKey, LPCTSTR lpSubKey) {
    OpenKey base;
    if (!Resolve(hKey, base)) return ERROR_INVALID_HANDLE;
    const OpenKey key = Below(base, lpSubKey);
    // A subkey that names nothing would delete the handle's own key, so it is refused.
    if (key.path.size() == base.path.size()) return ERROR_INVALID_PARAMETER;  // no subkey named
    return GetProfileStore().DeleteKey(key.root, key.path);
}
