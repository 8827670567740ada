/*
 * Turns a text into four hexadecimal digits per byte and back. Both directions share the key
 * lookup, the letter permutation rotated by the key count, and the exchange of halves.
 * Unscrambling reads only the first digit pair of each group.
 */
#include "Scramble.h"

#include <string>
#include <string_view>

#include "NumberText.h"

namespace {

// The fixed arrangement of the letters A-F used for the first digit pair of each group.
constexpr char kPermutation[6] = {'D', 'A', 'F', 'C', 'E', 'B'};

int KeyAt(const int* key, int count, std::size_t i) {
    if (!key || count <= 0) return 0;
    // Keys repeat: with count 3, position 4 uses key[1].
    return key[i % static_cast<std::size_t>(count)];
}

// A count of 8 gives rotation 2; counts of 6 or 12 give 0.
int Rotation(int count) { return count <= 0 ? 0 : count % 6; }

char Permute(char c, int rotation) {
    if (c < 'A' || c > 'F') return c;
    return kPermutation[(c - 'A' + rotation) % 6];
}

char Unpermute(char c, int rotation) {
    for (int j = 0; j < 6; ++j) {
        if (kPermutation[(j + rotation) % 6] == c) return static_cast<char>('A' + j);
    }
    return c;
}

// Adding 256 after % keeps negatives within 0..255: -3 gives 253.
int Mod256(long long v) { return static_cast<int>(((v % 256) + 256) % 256); }

}  // namespace

CString ScrambleToHex(LPCTSTR text, const int* key, int count) {
    static const char kHex[] = "0123456789ABCDEF";
    const std::string_view s = text ? std::string_view(text) : std::string_view();
    const int rotation = Rotation(count);
    std::string hex;
    hex.reserve(s.size() * 4);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int c = static_cast<unsigned char>(s[i]);
        const int n = Mod256(static_cast<long long>(c) + KeyAt(key, count, i) + static_cast<long long>(i));
        const int x = n ^ c;
        hex += Permute(kHex[n >> 4], rotation);
        hex += Permute(kHex[n & 0x0F], rotation);
        hex += kHex[x >> 4];
        hex += kHex[x & 0x0F];
    }
    // The digit text always holds four digits per byte, so its length is even and the halves are
    // equal.
    const std::size_t half = hex.size() / 2;
    return CString(hex.substr(half) + hex.substr(0, half));
}

CString UnscrambleFromHex(LPCTSTR text, const int* key, int count) {
    const std::string_view s = text ? std::string_view(text) : std::string_view();
    // For an even length, this cut undoes the exchange of halves exactly.
    const std::size_t cut = (s.size() + 1) / 2;
    const std::string hex = std::string(s.substr(cut)) + std::string(s.substr(0, cut));
    const int rotation = Rotation(count);
    std::string out;
    for (std::size_t g = 0; g + 4 <= hex.size(); g += 4) {
        const std::size_t i = g / 4;
        const int n = HexDigitValue(Unpermute(hex[g], rotation)) * 16 + HexDigitValue(Unpermute(hex[g + 1], rotation));
        // Subtracting the key and the position, then wrapping with Mod256, inverts the sum taken
        // when scrambling.
        out += static_cast<char>(Mod256(static_cast<long long>(n) - KeyAt(key, count, i) - static_cast<long long>(i)));
    }
    return CString(out);
}
