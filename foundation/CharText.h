#pragma once
// Character helpers over code page 932 text, and the mail-address syntax check.
#include "CString.h"
#include "WinTypes.h"

#include <string_view>

inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// Whether every byte of the text is ASCII (below 0x80).
inline bool IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}
// The text as a view; empty for a null pointer.
inline std::string_view TextView(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// 1 when the byte at the index is the first byte of a two-byte character (reading the text from
// its start), 0 for a one-byte character or a second byte, -1 when the index is not in the text.
int IsLeadByteAt(LPCTSTR text, int index);
// The last character: "" for an empty text, else its last one or two bytes.
CString GetLastChar(LPCTSTR text);
// Mail-address syntax: before the first '@' ASCII letters, digits and _!#$%&'*+-/=?^{|}~. ;
// after it letters, digits, '-' and '.', with at least one '.'.
bool IsMailAddress(LPCTSTR text);
