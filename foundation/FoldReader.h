#pragma once
// Shared inner loop of the folded find, compare and folded form: reading one character with the
// joining of voiced kana, and the per-flags mapping tables. Not for use outside the folding code.
#include <cstdint>

#include "Mbcs.h"
#include "TextWidth.h"

namespace fold_detail {

// The mapping of every character code (one byte, or lead * 256 + trail) under the fold flags
// 0-15, applied in the order width, case, hiragana/katakana, small and voiced kana.
const std::uint16_t* MapTable(int flags);

// A full-width katakana or hiragana followed by ゛ (0x814A) or ゜ (0x814B), converted to
// half-width and back: the code of the first resulting character.
unsigned JoinMark(unsigned code, unsigned char markTrail);

// Reads the character at p (before end) and returns its code and byte length, joining voiced
// kana under the width flag; length 0 and code 0 at the end.
inline int ReadChar(const unsigned char* p, const unsigned char* end, int flags, unsigned& code) {
    if (p >= end) {
        code = 0;
        return 0;
    }
    unsigned c = *p;
    int n = 1;
    if (IsLeadByte932(static_cast<unsigned char>(c)) && p + 1 < end) {
        c = (c << 8) | p[1];
        n = 2;
    }
    if (flags & 0x01) {
        if (n == 1 && IsHalfWidthKanaCode(c) && p + 1 < end && (p[1] == 0xDE || p[1] == 0xDF)) {
            if (const unsigned v = VoicedFullWidthOf(static_cast<unsigned char>(c), p[1])) {
                c = v;
                n = 2;
            }
        }
        if (c >= 0x829F && c <= 0x8396 && p + n + 1 < end && p[n] == 0x81 &&
            (p[n + 1] == 0x4A || p[n + 1] == 0x4B) &&
            (IsFullWidthKatakanaCode(c) || (IsHiraganaCode(c) && (flags & 0x04)))) {
            c = JoinMark(c, p[n + 1]);
            n += 2;
        }
    }
    code = c;
    return n;
}

}  // namespace fold_detail
