// The application profile functions of the profile store: the values of a section live under
// HKEY_CURRENT_USER\Software\Haskoworks\QUELT for Windows\<section>.
#include <cstring>

#include "ProfileStore.h"
#include "Registry.h"

namespace {

// The program's three fixed key names followed by the section split at its backslashes.
// "Print\Page" gives five names; an empty section gives only the three, the program's own key.
CProfileStore::KeyPath SectionPath(LPCTSTR section) {
    CProfileStore::KeyPath path = {"Software", "Haskoworks", "QUELT for Windows"};
    for (std::string& name : CProfileStore::SplitPath(section)) path.push_back(std::move(name));
    return path;
}

}  // namespace

// A stored Number comes back as its DWORD bits. A null section or entry, a missing entry or a
// value of another type gives nDefault cast to UINT, so -1 reads as 0xFFFFFFFF.
UINT CProfileStore::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    if (lpszSection && lpszEntry) {
        const auto value = QueryValue(kProfileCurrentUser, SectionPath(lpszSection), lpszEntry);
        if (value && value->type == ProfileValue::Number) return value->number;
    }
    return static_cast<UINT>(nDefault);
}

CString CProfileStore::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry,
                                        LPCTSTR lpszDefault) {
    if (lpszSection && lpszEntry) {
        const auto value = QueryValue(kProfileCurrentUser, SectionPath(lpszSection), lpszEntry);
        if (value && value->type == ProfileValue::Text) return CString(value->bytes);
    }
    return CString(lpszDefault);
}

// Both outputs are cleared before the other checks, so any later FALSE leaves them null and 0. A
// zero-byte Binary value gives a new BYTE[0] block that the caller still deletes, and TRUE.
BOOL CProfileStore::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, BYTE** ppData,
                                     UINT* pBytes) {
    if (!ppData || !pBytes) return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    if (!lpszSection || !lpszEntry) return FALSE;
    const auto value = QueryValue(kProfileCurrentUser, SectionPath(lpszSection), lpszEntry);
    if (!value || value->type != ProfileValue::Binary) return FALSE;
    *ppData = new BYTE[value->bytes.size()];
    std::memcpy(*ppData, value->bytes.data(), value->bytes.size());
    *pBytes = static_cast<UINT>(value->bytes.size());
    return TRUE;
}

BOOL CProfileStore::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    if (!lpszSection || !lpszEntry) return FALSE;
    ProfileValue value;
    // The int is stored as its bit pattern: -1 goes in as 0xFFFFFFFF. createKey true makes any
    // section keys that are missing.
    value.number = static_cast<DWORD>(nValue);
    return SetValue(kProfileCurrentUser, SectionPath(lpszSection), lpszEntry, value, true) ==
           ERROR_SUCCESS;
}

// Which argument is null picks the action. A null entry deletes the section key with its subkeys,
// a null value deletes the entry, and otherwise the value is stored as Text.
BOOL CProfileStore::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    if (!lpszSection) return FALSE;
    if (!lpszEntry) {
        // The whole section goes; an empty section name would be the program's own key.
        if (CProfileStore::SplitPath(lpszSection).empty()) return FALSE;
        return DeleteKey(kProfileCurrentUser, SectionPath(lpszSection)) == ERROR_SUCCESS;
    }
    if (!lpszValue)
        return DeleteValue(kProfileCurrentUser, SectionPath(lpszSection), lpszEntry) ==
               ERROR_SUCCESS;
    ProfileValue value;
    value.type = ProfileValue::Text;
    // Copies the bytes up to the terminating zero, which is not stored.
    value.bytes = lpszValue;
    return SetValue(kProfileCurrentUser, SectionPath(lpszSection), lpszEntry, value, true) ==
           ERROR_SUCCESS;
}

BOOL CProfileStore::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, const BYTE* pData,
                                       UINT nBytes) {
    // A null pData is accepted only with zero bytes. It stores an empty Binary value, and pData is
    // not read because the assign is skipped for zero.
    if (!lpszSection || !lpszEntry || (!pData && nBytes)) return FALSE;
    ProfileValue value;
    value.type = ProfileValue::Binary;
    if (nBytes) value.bytes.assign(reinterpret_cast<const char*>(pData), nBytes);
    return SetValue(kProfileCurrentUser, SectionPath(lpszSection), lpszEntry, value, true) ==
           ERROR_SUCCESS;
}
