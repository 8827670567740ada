/*
 * Holds at most one registry key handle, closing any held one before Create or Open takes another,
 * and again in the destructor; every call reports 1 or 0.
 */
#include "RegistryKey.h"

#include <cstring>

CRegistryKey::~CRegistryKey() {
    if (m_hKey) RegCloseKey(m_hKey);
}

int CRegistryKey::Create(HKEY parent, LPCTSTR subKey) {
    if (m_hKey) Close();
    HKEY key = nullptr;
    if (RegCreateKey(parent, subKey, &key) != ERROR_SUCCESS) return 0;
    m_hKey = key;
    return 1;
}

int CRegistryKey::Open(HKEY parent, LPCTSTR subKey) {
    if (m_hKey) Close();
    HKEY key = nullptr;
    if (RegOpenKey(parent, subKey, &key) != ERROR_SUCCESS) return 0;
    m_hKey = key;
    return 1;
}

int CRegistryKey::WriteString(LPCTSTR valueName, LPCTSTR text) {
    if (!m_hKey) return 0;
    // A null text is stored as an empty string; the size counts the terminating NUL.
    const char* data = text ? text : "";
    const DWORD size = static_cast<DWORD>(std::strlen(data) + 1);
    return RegSetValueEx(m_hKey, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data), size) ==
                   ERROR_SUCCESS
               ? 1
               : 0;
}

CString CRegistryKey::ReadString(LPCTSTR valueName) {
    if (!m_hKey) return CString();
    BYTE buffer[256];
    DWORD size = sizeof buffer;
    DWORD type = REG_NONE;
    if (RegQueryValueEx(m_hKey, valueName, nullptr, &type, buffer, &size) != ERROR_SUCCESS ||
        type != REG_SZ || size == 0)
        return CString();
    const char* text = reinterpret_cast<const char*>(buffer);
    // strnlen stops at the first NUL within the returned bytes, so a stored terminator is not part
    // of the text.
    return CString(text, static_cast<int>(strnlen(text, size)));
}

int CRegistryKey::Close() {
    if (RegCloseKey(m_hKey) != ERROR_SUCCESS) return 0;
    m_hKey = nullptr;
    return 1;
}
