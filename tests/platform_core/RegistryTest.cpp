/*
 * Drives the registry calls from Registry.h against the store that ProfileFixture prepares, and
 * checks their Win32-style return codes. Keys are made and opened by backslash paths under a root,
 * and key and value names match without regard to case. Queries report a value's type and size and
 * ask for more room when a buffer is short. Enumeration runs in case-insensitive name order, and
 * deleting a key removes its whole subtree and leaves open handles on it answering
 * ERROR_KEY_DELETED. The last test shows the fixture's Store() profile functions writing into the
 * same key tree that the registry calls read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "Registry.h"

namespace {

using RegistryTest = ProfileFixture;

// The size counts the terminating zero, so "abcdef" is stored as 7 bytes, which is the size the
// query test expects back.
LONG SetText(HKEY key, LPCTSTR name, const std::string& text) {
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1));
}

// Stores the four bytes of n as they lie in memory; REG_DWORD values must be exactly this size
// (see the refused 3-byte write below).
LONG SetNumber(HKEY key, LPCTSTR name, DWORD n) {
    return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), sizeof n);
}

TEST_F(RegistryTest, CreateOpensOrMakesKeysAndOpenFindsOnlyExistingOnes) {
    // A non-null start value lets the next check prove that a failed open writes nullptr into the
    // handle.
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Haskoworks", &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);

    // One call makes every missing level of the path, not just the last.
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "qcvfile\\shell\\open\\command", &key),
              ERROR_SUCCESS);
    // A null name sets the key's unnamed value, which is read back further down by the empty name
    // "".
    ASSERT_EQ(SetText(key, nullptr, "quelt \"%1\""), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The first close frees the handle, so a second close of the same value is refused.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

    HKEY again = nullptr;
    // A differently cased path finds the key made above, and create succeeds on an existing key as
    // well.
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "QCVFILE\\Shell", &again), ERROR_SUCCESS);  // exists
    HKEY command = nullptr;
    // The path is relative to the handle opened just before.
    ASSERT_EQ(RegOpenKey(again, "open\\command", &command), ERROR_SUCCESS);
    char text[64];
    DWORD cb = sizeof text;
    ASSERT_EQ(RegQueryValueEx(command, "", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &cb),
              ERROR_SUCCESS);
    EXPECT_STREQ(text, "quelt \"%1\"");
    // Each root holds its own tree, so a path made under one root is not found under another.
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "qcvfile", &key),
              ERROR_FILE_NOT_FOUND);  // another root
    RegCloseKey(command);
    RegCloseKey(again);
}

TEST_F(RegistryTest, QueryGivesTypeAndSizeAndAsksForMoreRoom) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Haskoworks\\Test", &key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "Name", "abcdef"), ERROR_SUCCESS);
    // This value must come back unchanged from the query below.
    ASSERT_EQ(SetNumber(key, "Count", 0xFFFFFFFEu), ERROR_SUCCESS);
    const BYTE bin[] = {1, 0, 2};
    ASSERT_EQ(RegSetValueEx(key, "Blob", 0, REG_BINARY, bin, 3), ERROR_SUCCESS);
    // A REG_DWORD of any size but four bytes is refused.
    EXPECT_EQ(RegSetValueEx(key, "Bad", 0, REG_DWORD, bin, 3), ERROR_INVALID_PARAMETER);

    DWORD type = 0, cb = 0;
    // With a null data pointer only the type and the size are reported; the lowercase "name" still
    // matches "Name".
    ASSERT_EQ(RegQueryValueEx(key, "name", nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(cb, 7u);  // with the terminating zero

    char small[6];
    cb = sizeof small;
    // A 6-byte buffer is one short of the 7 bytes needed; cb is set to 7 so the caller can retry
    // with that size, as the next query does.
    EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, &type, reinterpret_cast<BYTE*>(small), &cb),
              ERROR_MORE_DATA);
    EXPECT_EQ(cb, 7u);
    char exact[7];
    cb = sizeof exact;
    ASSERT_EQ(RegQueryValueEx(key, "Name", nullptr, &type, reinterpret_cast<BYTE*>(exact), &cb),
              ERROR_SUCCESS);
    EXPECT_STREQ(exact, "abcdef");

    DWORD n = 0;
    cb = sizeof n;
    ASSERT_EQ(RegQueryValueEx(key, "COUNT", nullptr, &type, reinterpret_cast<BYTE*>(&n), &cb),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(n, 0xFFFFFFFEu);
    BYTE got[8];
    cb = sizeof got;
    ASSERT_EQ(RegQueryValueEx(key, "Blob", nullptr, &type, got, &cb), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    // After a successful query, cb holds the bytes written (3), not the buffer size (8).
    EXPECT_EQ(std::vector<BYTE>(got, got + cb), std::vector<BYTE>(bin, bin + 3));

    EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, &type, nullptr, &cb), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryTest, EnumeratesValuesAndKeysInNameOrder) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\E", &key), ERROR_SUCCESS);
    ASSERT_EQ(SetNumber(key, "b", 2), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "A", "x"), ERROR_SUCCESS);
    ASSERT_EQ(SetNumber(key, "LongerName", 3), ERROR_SUCCESS);
    HKEY sub = nullptr;
    // The subkeys are made out of order, so the sorted result below comes from the enumeration
    // itself.
    for (const char* name : {"zeta", "Alpha", "mid"}) {
        ASSERT_EQ(RegCreateKey(key, name, &sub), ERROR_SUCCESS);
        RegCloseKey(sub);
    }

    std::vector<std::string> names;
    char name[32];
    for (DWORD i = 0;; ++i) {
        DWORD len = sizeof name, type = 0;
        // len goes in as the buffer's room and comes back as the name's length without its zero,
        // which the next check compares.
        const LONG rc = RegEnumValue(key, i, name, &len, nullptr, &type, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(rc, ERROR_SUCCESS);
        EXPECT_EQ(len, std::strlen(name));
        names.push_back(name);
    }
    // The order ignores case: plain byte order would put "LongerName" before "b".
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "LongerName"}));
    DWORD len = 10;  // "LongerName" needs 11 with its zero
    EXPECT_EQ(RegEnumValue(key, 2, name, &len, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);

    names.clear();
    // The loop ends at the first code other than success, which is ERROR_NO_MORE_ITEMS after index
    // 2.
    for (DWORD i = 0; RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; ++i)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "mid", "zeta"}));
    // "Alpha" needs 6 characters with its zero, so room for 5 is refused.
    EXPECT_EQ(RegEnumKey(key, 0, name, 5), ERROR_MORE_DATA);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingAKeyTakesItsSubkeysAndLeavesItsHandlesDead) {
    HKEY key = nullptr, deep = nullptr;
    // Makes D, D\Sub and D\Sub\Deeper at once; the handle to the deepest key stays open across the
    // delete below.
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\D\\Sub\\Deeper", &deep), ERROR_SUCCESS);
    ASSERT_EQ(SetNumber(deep, "v", 1), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\D", &key), ERROR_SUCCESS);
    ASSERT_EQ(SetNumber(key, "w", 1), ERROR_SUCCESS);
    // Value names match without case, so "W" deletes "w" and a second delete finds nothing.
    EXPECT_EQ(RegDeleteValue(key, "W"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "w"), ERROR_FILE_NOT_FOUND);

    // A null subkey name is refused rather than taken as the key itself.
    EXPECT_EQ(RegDeleteKey(key, nullptr), ERROR_INVALID_PARAMETER);
    // Lowercase "sub" removes "Sub" together with "Deeper" beneath it.
    EXPECT_EQ(RegDeleteKey(key, "sub"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(key, "Sub"), ERROR_FILE_NOT_FOUND);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKey(key, "Sub\\Deeper", &gone), ERROR_FILE_NOT_FOUND);
    DWORD n = 0, cb = sizeof n;
    // The still-open handle to the removed key now gives ERROR_KEY_DELETED for reads, writes and
    // creates alike, not ERROR_INVALID_HANDLE.
    EXPECT_EQ(RegQueryValueEx(deep, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(&n), &cb),
              ERROR_KEY_DELETED);
    EXPECT_EQ(SetNumber(deep, "v", 2), ERROR_KEY_DELETED);
    HKEY child = nullptr;
    EXPECT_EQ(RegCreateKey(deep, "x", &child), ERROR_KEY_DELETED);
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\D", &gone),
              ERROR_SUCCESS);  // the parent stays
    RegCloseKey(gone);
    RegCloseKey(deep);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ProfileFunctionsAndRegistryShareTheApplicationKey) {
    // Writing a profile number creates the section as a subkey of the application key, holding a
    // REG_DWORD value.
    ASSERT_TRUE(Store().WriteProfileInt("DirMenu", "DirNo", 2));
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKey(HKEY_CURRENT_USER, "Software\\Haskoworks\\QUELT for Windows\\DirMenu", &key),
        ERROR_SUCCESS);
    DWORD n = 0, cb = sizeof n, type = 0;
    ASSERT_EQ(RegQueryValueEx(key, "DirNo", nullptr, &type, reinterpret_cast<BYTE*>(&n), &cb),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(n, 2u);
    ASSERT_EQ(SetText(key, "Name00", "editor"), ERROR_SUCCESS);
    // The reverse path: a string set through the registry is read by GetProfileString.
    EXPECT_EQ(Store().GetProfileString("DirMenu", "Name00"), CString("editor"));
    RegCloseKey(key);
}

}  // namespace
