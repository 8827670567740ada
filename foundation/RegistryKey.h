#pragma once
// CRegistryKey: a wrapper over one open key of the registry (the profile store). Results are 1
// for success and 0 for failure; nothing is reported.
#include "CString.h"
#include "Registry.h"
#include "WinTypes.h"

class CRegistryKey {
public:
    CRegistryKey() = default;
    ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // Creates the key (or opens it when it exists) and holds it; a key held before is closed.
    int Create(HKEY parent, LPCTSTR subKey);
    // Opens an existing key and holds it; a key held before is closed.
    int Open(HKEY parent, LPCTSTR subKey);
    // A text value; a null name is the key's default value.
    int WriteString(LPCTSTR valueName, LPCTSTR text);
    // The text value, "" when it cannot be read, is no text, or is longer than 255 bytes.
    CString ReadString(LPCTSTR valueName);
    // Closes the key: 1 and no key held on success; 0 (also when no key is held) and the key
    // still held on failure.
    int Close();
    HKEY GetHandle() const { return m_hKey; }

private:
    HKEY m_hKey = nullptr;
};
