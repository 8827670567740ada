#pragma once
// The file form of the profile store:
//   {"version": 1, "HKEY_CURRENT_USER": key, "HKEY_CLASSES_ROOT": key}
//   key:   {"keys": {name: key, ...}, "values": {name: value, ...}}  (both members optional)
//   value: a number (DWORD), a string (text), {"binary": "hex"}, or {"text_cp932": "hex"} for a
//          text whose code page 932 bytes do not convert to UTF-8 and back unchanged.
// Names are UTF-8 and must convert to code page 932 and back unchanged.
#include <string>
#include <string_view>

#include "ProfileStore.h"

// Reads the file form; FALSE when the text is not JSON or not of the form above (any wrong
// member, a name that two entries share without case, a number beyond a DWORD, nesting deeper
// than the store allows). The tree is filled only on success.
bool ParseProfileJson(std::string_view text, CProfileStore::Tree& tree);
std::string WriteProfileJson(const CProfileStore::Tree& tree);

// A name as the store compares it: ASCII letters in lower case, stepping by character.
std::string FoldProfileName(std::string_view name);
// TRUE when code page 932 bytes convert to UTF-8 and back unchanged; utf8 gets the UTF-8.
bool Cp932ToUtf8Exactly(std::string_view bytes, std::string& utf8);
