#pragma once
// Folded find, compare and sort of code page 932 texts. The fold flags say which differences
// are ignored; bits above 0x08 are ignored themselves (255 folds everything):
//   0x01 width: voiced kana are joined (ｶﾞ, カ゛ read as ガ) and half-width characters take
//        their full-width codes
//   0x02 case: a-z and the two-byte lower-case letters (ａ-ｚ, Greek, Cyrillic, small Roman
//        numerals) are upper-cased
//   0x04 hiragana and katakana: hiragana take the codes of their katakana
//   0x08 small and voiced kana: ァ and ア, ッ and ツ, ガ and カ, パ and ハ, － and ー fold together
// A character code is the byte of a one-byte character or lead * 256 + trail; the end of a
// text is code 0. Texts compare by their sequences of folded codes.
#include "CString.h"
#include "Collections.h"
#include "WinTypes.h"

enum FoldFlag : int {
    FOLD_WIDTH = 0x01,
    FOLD_CASE = 0x02,
    FOLD_KANA = 0x04,
    FOLD_SMALL_VOICED = 0x08,
    FOLD_ALL = 0xFF,
};

// Reads one character at p (zero-terminated), joining voiced kana under FOLD_WIDTH; the code is
// not yet mapped. Returns the position after what was read (p itself at the end, code 0).
const char* NextCharFolded(const char* p, unsigned& code, int flags);

// The difference of the folded codes of two character codes (0 when they fold equal).
int CompareCharFolded(unsigned code1, unsigned code2, int flags);
// The small-and-voiced-kana mapping of one character code, or the code itself.
unsigned FoldSmallAndVoicedKana(unsigned code);

// Compares two zero-terminated texts by their folded codes: negative, 0 or positive.
int CompareFolded(const char* text1, const char* text2, int flags);
// Equal but for letter case (a null text is empty).
inline bool EqualNoCase(const CString& a, LPCTSTR b) {
    return CompareFolded(a, b ? b : "", FOLD_CASE) == 0;
}

// Finds pattern in text at or after the byte offset start. Returns the byte offset of the first
// match, or -1 (also for an empty pattern, and a start outside the text); on success matchLen is
// the length of the match in bytes of the text, which differs from the pattern's when widths
// differ. matchLen is left as it was when nothing is found.
int FindFoldedAt(const char* text, const char* pattern, int flags, int& matchLen, int start);
// The same with the start offset in startInLengthOut on entry and the match length on return.
int FindFolded(const char* text, const char* pattern, int flags, int& startInLengthOut);
// The same over CStrings, taken whole.
int FindFoldedStr(const CString& text, const CString& pattern, int flags, int& matchLen, int start);

// Heap sorts of texts by CompareFolded (not stable: the order of values that fold equal follows
// the heap). The pointer form sorts descending when descending is set.
void SortStringPtrsFolded(int count, const char** texts, int flags, BOOL descending);
void SortStringArrayFolded(CStringArray& texts, int flags);
