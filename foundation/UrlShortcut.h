#pragma once
// Internet shortcut files (".url"): the address in key URL of section [InternetShortcut], read
// as text in Shift_JIS or UTF-8. The result is in code page 932.
#include <string_view>

#include "CString.h"

// FALSE when the text has no such key (the address is then untouched).
BOOL ReadUrlShortcutText(std::string_view text, CString& url);
// FALSE when the file cannot be read or has no address.
BOOL ReadUrlShortcutFile(const CString& path, CString& url);
