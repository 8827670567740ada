#pragma once
// Width conversions of code page 932 texts: full-width (two-byte) letters, digits, symbols,
// katakana and hiragana against their half-width (one-byte) forms, wholesale or by class, with
// the joining and splitting of voiced katakana (ｶﾞ against ガ) and kanji digits read as digits.
//
// Character classes are our own and ASCII-only; nothing depends on the C library's locale.
// Stepping agrees with CString's: a lead byte starts a two-byte character unless it is the last
// byte of the text.
#include <string>
#include <string_view>

#include "CString.h"

// Width class flags of the by-class conversions (any combination).
enum WidthClass : int {
    WIDTH_HIRAGANA = 0x01,
    WIDTH_KATAKANA = 0x02,     // katakana, kana punctuation and the two symbol rows
    WIDTH_DIGIT = 0x04,
    WIDTH_LETTER = 0x08,
    WIDTH_OTHER = 0x10,        // symbols in none of the other classes
    WIDTH_PUNCT_SPACE = 0x20,
    WIDTH_KANJI_DIGIT = 0x40,  // 〇一二三四五六七八九 to 0-9 (to half-width only)
};

// Character classes of single bytes.
inline bool IsHalfWidthKanaCode(unsigned code) { return code >= 0xA1 && code <= 0xDF; }
// ｡｢｣､･ (0xA1-0xA5) are punctuation; ｦ-ﾝ, ｰ, ﾞ and ﾟ (0xA6-0xDF) are katakana.
inline bool IsHalfWidthKanaPunct(unsigned code) { return code >= 0xA1 && code <= 0xA5; }
inline bool IsHalfWidthKatakana(unsigned code) { return code >= 0xA6 && code <= 0xDF; }
inline bool IsAsciiLetter(unsigned c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool IsAsciiDigit(unsigned c) { return c >= '0' && c <= '9'; }
inline bool IsAsciiSpace(unsigned c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
inline bool IsAsciiPunct(unsigned c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

// Character classes of two-byte character codes (lead * 256 + trail).
inline bool IsHiraganaCode(unsigned code) { return code >= 0x829F && code <= 0x82F1; }
inline bool IsFullWidthKatakanaCode(unsigned code) { return code >= 0x8340 && code <= 0x8396; }
inline bool IsFullWidthDigitCode(unsigned code) { return code >= 0x824F && code <= 0x8258; }
// The two symbol rows 0x8141-0x817E and 0x8180-0x81AC.
inline bool IsSymbolRowCode(unsigned code) {
    return (code >= 0x8141 && code <= 0x817E) || (code >= 0x8180 && code <= 0x81AC);
}

// One character's forms.
// The full-width code of a half-width byte (printable ASCII, or 0xA1-0xDF); 0 when it has none.
unsigned FullWidthOfHalfWidth(unsigned char b);
// The full-width voiced katakana that a half-width kana and ﾞ (0xDE) or ﾟ (0xDF) stand for;
// 0 when the pair is not a voiced kana.
unsigned VoicedFullWidthOf(unsigned char kana, unsigned char mark);

// Wholesale conversions. An empty text comes back empty.
CString ToHalfWidthStr(const CString& text);
CString ToFullWidthStr(const CString& text);
// Conversions of the characters of the chosen width classes only.
CString ToHalfWidthStrByClass(const CString& text, int classes);
CString ToFullWidthStrByClass(const CString& text, int classes);

// The same into a destination that is emptied first and grows as needed. The source is taken
// whole (a zero-terminated text converts to string_view at its zero).
void ToHalfWidthBuf(std::string_view src, std::string& dst);
void ToHalfWidthBufByClass(std::string_view src, std::string& dst, int classes);
void ToFullWidthBuf(std::string_view src, std::string& dst);
void ToFullWidthBufByClass(std::string_view src, std::string& dst, int classes);
