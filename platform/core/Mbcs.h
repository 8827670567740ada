#pragma once
// Character stepping over code page 932 bytes: lead bytes 0x81-0x9F and 0xE0-0xFC start a
// two-byte character; a lead byte at the very end of a text is one byte on its own.

#include <string>

inline bool IsLeadByte932(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

inline bool IsLeadByte932(char c) { return IsLeadByte932(static_cast<unsigned char>(c)); }

inline bool IsTrailByte932(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// Byte length (1 or 2) of the character that starts at p, given the bytes left from p (at least 1).
inline int CharLen932(const char* p, int left) {
    return (left >= 2 && IsLeadByte932(static_cast<unsigned char>(*p))) ? 2 : 1;
}

// The character code at p: one byte, or lead * 256 + trail.
inline unsigned CharCode932(const char* p, int left) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (left >= 2 && IsLeadByte932(c)) return (c << 8) | static_cast<unsigned char>(p[1]);
    return c;
}

// The length of a text without a lead byte that ends it without its trail byte. Such a byte is
// no character; kept in a value that is written back with a mark after it (a quote, a ';'), it
// would take that mark for its trail byte when the text is read again.
inline int LengthWithoutLoneLead932(const char* s, int n) {
    for (int at = 0; at < n;) {
        const int len = CharLen932(s + at, n - at);
        if (len == 1 && at == n - 1 && IsLeadByte932(s[at])) return at;
        at += len;
    }
    return n;
}

// Win32 name for the lead-byte test, as the program's code calls it.
// Appends a double-byte code, lead byte first.
inline void Put2(std::string& dst, unsigned code) {
    dst += static_cast<char>(code >> 8);
    dst += static_cast<char>(code & 0xFF);
}

inline int IsDBCSLeadByte(unsigned char c) { return IsLeadByte932(c) ? 1 : 0; }
