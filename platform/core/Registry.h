#pragma once
// The registry calls the program makes, over the profile store. Keys are opened by path below
// the two roots; a handle names its key's path, so a handle whose key was deleted gives
// ERROR_KEY_DELETED until a key of that path exists again.
#include <cstdint>

#include "WinTypes.h"

using HKEY = struct HKEY__*;
using PHKEY = HKEY*;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;

inline const HKEY HKEY_CLASSES_ROOT =
    reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u));
inline const HKEY HKEY_CURRENT_USER =
    reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_WRITE_FAULT = 29;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_KEY_DELETED = 1018;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Creates the key (and the keys on its way) or opens it when it exists.
LONG RegCreateKey(HKEY hKey, LPCTSTR lpSubKey, PHKEY phkResult);
// Opens an existing key; ERROR_FILE_NOT_FOUND when there is none.
LONG RegOpenKey(HKEY hKey, LPCTSTR lpSubKey, PHKEY phkResult);
LONG RegCloseKey(HKEY hKey);
// REG_SZ takes the text up to its terminating zero (or cbData bytes), REG_DWORD four bytes,
// REG_BINARY cbData bytes. A null or empty name is the key's default value.
LONG RegSetValueEx(HKEY hKey, LPCTSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                   DWORD cbData);
// Type and size out (a text's size counts its terminating zero); with lpData, a buffer smaller
// than *lpcbData needs gives ERROR_MORE_DATA and the needed size.
LONG RegQueryValueEx(HKEY hKey, LPCTSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                     LPBYTE lpData, LPDWORD lpcbData);
// The value at an index (in name order): *lpcchValueName is the name buffer's size on the way
// in and the name's length on the way out; ERROR_NO_MORE_ITEMS past the last one.
LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPTSTR lpValueName, LPDWORD lpcchValueName,
                  LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
// The name of the subkey at an index (in name order); ERROR_NO_MORE_ITEMS past the last one.
LONG RegEnumKey(HKEY hKey, DWORD dwIndex, LPTSTR lpName, DWORD cchName);
LONG RegDeleteValue(HKEY hKey, LPCTSTR lpValueName);
// Deletes the subkey with all its subkeys.
LONG RegDeleteKey(HKEY hKey, LPCTSTR lpSubKey);
