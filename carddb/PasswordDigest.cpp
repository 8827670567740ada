/*
 * Copies up to 2,047 bytes of the text into a zero-filled buffer, then makes 200 rounds that move
 * a position through it, adding each round's sum into the byte there and keeping one digit per
 * round. A second walk reorders the digits, a third drops some, and one digit pads the result to
 * even length.
 */
#include "PasswordDigest.h"

#include <cstring>

namespace {
constexpr int kWork = 2048;
constexpr int kRounds = 200;

char DigitChar(int v) { return static_cast<char>(v <= 9 ? '0' + v : 'A' + (v - 10)); }
}  // namespace

CString TextDigest(const CString& text) {
    const char* src = text.GetString();
    int n = static_cast<int>(::strnlen(src, static_cast<std::size_t>(text.GetLength())));
    if (n > kWork - 1) n = kWork - 1;
    if (n == 0) return CString();

    // The rounds read b[i] up to index 199 even for short texts, and the zero fill defines those
    // bytes.
    unsigned char b[kWork] = {};
    std::memcpy(b, src, static_cast<std::size_t>(n));

    int v[kRounds];
    int p = (b[0] / 10 + b[0] % 10) % n;
    int s = 0;
    for (int i = 0; i < kRounds; ++i) {
        const int lo = b[i] & 15;
        const int hi = b[i] >> 4;
        const int q = b[p];
        const int e = lo + i + (q / 10 + q % 10) + hi;
        v[i] = e % 15;
        b[p] = static_cast<unsigned char>((b[p] + e) % 256);
        s += e;
        const int next = (p + e) % n;
        // The position always moves, even when e is a multiple of n.
        p = next == p ? (p + 1) % n : next;
    }

    char c[kRounds];
    p = s % kRounds;
    for (int i = 0; i < kRounds; ++i) {
        c[i] = DigitChar(v[p]);
        p = (p + v[p] + i) % kRounds;
    }

    CString result;
    for (int i = 0; i < kRounds;) {
        result += c[i];
        ++i;
        // Skips ahead by the low four bits of the next kept character.
        if (i < kRounds) i += c[i] & 15;
    }
    if (result.GetLength() % 2 != 0) result += DigitChar(s % 15);
    return result;
}

bool DigestsEqual(const CString& a, const CString& b) {
    const int la = a.GetLength();
    const int lb = b.GetLength();
    const int n = la > lb ? la : lb;
    // A length difference alone makes the result unequal; the shorter digest reads as zeros past
    // its end.
    unsigned diff = static_cast<unsigned>(la ^ lb);
    for (int i = 0; i < n; ++i) {
        const unsigned char ca = i < la ? static_cast<unsigned char>(a.GetAt(i)) : 0;
        const unsigned char cb = i < lb ? static_cast<unsigned char>(b.GetAt(i)) : 0;
        diff |= static_cast<unsigned>(ca ^ cb);
    }
    return diff == 0;
}
