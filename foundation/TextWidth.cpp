#include "TextWidth.h"

#include <array>
#include <cstdint>

#include "Mbcs.h"

namespace {

// Full-width forms of the printable ASCII characters 0x20-0x7E. The blank pairs with the
// ideographic space; " ' \ ` ~ pair with ” ’ ￥ ‘ ￣.
constexpr std::array<std::uint16_t, 95> kAsciiFull = [] {
    std::array<std::uint16_t, 95> t{};
    constexpr std::uint16_t head[16] = {
        0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166,  //   ! " # $ % & '
        0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E,  // ( ) * + , - . /
    };
    constexpr std::uint16_t colon[7] = {0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197};
    constexpr std::uint16_t bracket[6] = {0x816D, 0x818F, 0x816E, 0x814F, 0x8151, 0x8165};
    constexpr std::uint16_t brace[4] = {0x816F, 0x8162, 0x8170, 0x8150};
    for (int i = 0; i < 16; ++i) t[i] = head[i];                      // 0x20-0x2F
    for (int i = 0; i < 10; ++i) t[0x10 + i] = 0x824F + i;            // 0-9
    for (int i = 0; i < 7; ++i) t[0x1A + i] = colon[i];               // : ; < = > ? @
    for (int i = 0; i < 26; ++i) t[0x21 + i] = 0x8260 + i;            // A-Z
    for (int i = 0; i < 6; ++i) t[0x3B + i] = bracket[i];             // [ \ ] ^ _ `
    for (int i = 0; i < 26; ++i) t[0x41 + i] = 0x8281 + i;            // a-z
    for (int i = 0; i < 4; ++i) t[0x5B + i] = brace[i];               // { | } ~
    return t;
}();

// Full-width forms of the half-width kana and kana punctuation 0xA1-0xDF.
constexpr std::array<std::uint16_t, 63> kKanaFull = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145,                          // ｡ ｢ ｣ ､ ･
    0x8392,                                                          // ｦ
    0x8340, 0x8342, 0x8344, 0x8346, 0x8348,                          // ｧ ｨ ｩ ｪ ｫ
    0x8383, 0x8385, 0x8387, 0x8362,                                  // ｬ ｭ ｮ ｯ
    0x815B,                                                          // ｰ
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349,                          // ｱ ｲ ｳ ｴ ｵ
    0x834A, 0x834C, 0x834E, 0x8350, 0x8352,                          // ｶ ｷ ｸ ｹ ｺ
    0x8354, 0x8356, 0x8358, 0x835A, 0x835C,                          // ｻ ｼ ｽ ｾ ｿ
    0x835E, 0x8360, 0x8363, 0x8365, 0x8367,                          // ﾀ ﾁ ﾂ ﾃ ﾄ
    0x8369, 0x836A, 0x836B, 0x836C, 0x836D,                          // ﾅ ﾆ ﾇ ﾈ ﾉ
    0x836E, 0x8371, 0x8374, 0x8377, 0x837A,                          // ﾊ ﾋ ﾌ ﾍ ﾎ
    0x837D, 0x837E, 0x8380, 0x8381, 0x8382,                          // ﾏ ﾐ ﾑ ﾒ ﾓ
    0x8384, 0x8386, 0x8388,                                          // ﾔ ﾕ ﾖ
    0x8389, 0x838A, 0x838B, 0x838C, 0x838D,                          // ﾗ ﾘ ﾙ ﾚ ﾛ
    0x838F, 0x8393,                                                  // ﾜ ﾝ
    0x814A, 0x814B,                                                  // ﾞ ﾟ
};

// Voiced kana: the half-width kana and mark, the full-width katakana and (for the first 25)
// the hiragana.
struct Voiced {
    unsigned char kana, mark;
    std::uint16_t katakana, hiragana;
};
constexpr Voiced kVoiced[26] = {
    {0xB6, 0xDE, 0x834B, 0x82AA}, {0xB7, 0xDE, 0x834D, 0x82AC}, {0xB8, 0xDE, 0x834F, 0x82AE},
    {0xB9, 0xDE, 0x8351, 0x82B0}, {0xBA, 0xDE, 0x8353, 0x82B2},  // ガ ギ グ ゲ ゴ
    {0xBB, 0xDE, 0x8355, 0x82B4}, {0xBC, 0xDE, 0x8357, 0x82B6}, {0xBD, 0xDE, 0x8359, 0x82B8},
    {0xBE, 0xDE, 0x835B, 0x82BA}, {0xBF, 0xDE, 0x835D, 0x82BC},  // ザ ジ ズ ゼ ゾ
    {0xC0, 0xDE, 0x835F, 0x82BE}, {0xC1, 0xDE, 0x8361, 0x82C0}, {0xC2, 0xDE, 0x8364, 0x82C3},
    {0xC3, 0xDE, 0x8366, 0x82C5}, {0xC4, 0xDE, 0x8368, 0x82C7},  // ダ ヂ ヅ デ ド
    {0xCA, 0xDE, 0x836F, 0x82CE}, {0xCB, 0xDE, 0x8372, 0x82D1}, {0xCC, 0xDE, 0x8375, 0x82D4},
    {0xCD, 0xDE, 0x8378, 0x82D7}, {0xCE, 0xDE, 0x837B, 0x82DA},  // バ ビ ブ ベ ボ
    {0xCA, 0xDF, 0x8370, 0x82CF}, {0xCB, 0xDF, 0x8373, 0x82D2}, {0xCC, 0xDF, 0x8376, 0x82D5},
    {0xCD, 0xDF, 0x8379, 0x82D8}, {0xCE, 0xDF, 0x837C, 0x82DB},  // パ ピ プ ペ ポ
    {0xB3, 0xDE, 0x8394, 0},                                     // ヴ
};

// Kanji digits 〇 一 二 三 四 五 六 七 八 九.
constexpr std::uint16_t kKanjiDigits[10] = {0x815A, 0x88EA, 0x93F1, 0x8E4F, 0x8E6C,
                                            0x8CDC, 0x985A, 0x8EB5, 0x94AA, 0x8BE3};

// Half-width forms of the two-byte characters of rows 0x81-0x83, indexed by code - 0x8100:
// 0 none, one byte, or kana * 256 + mark for a voiced kana.
constexpr unsigned kHalfBase = 0x8100;
constexpr std::array<std::uint16_t, 0x300> kHalfOf = [] {
    std::array<std::uint16_t, 0x300> t{};
    for (unsigned i = 0; i < kAsciiFull.size(); ++i) t[kAsciiFull[i] - kHalfBase] = 0x20 + i;
    for (unsigned i = 0; i < kKanaFull.size(); ++i) t[kKanaFull[i] - kHalfBase] = 0xA1 + i;
    // Full-width to half-width only: ヮ ヰ ヱ ヵ ヶ.
    t[0x838E - kHalfBase] = 0xDC;
    t[0x8390 - kHalfBase] = 0xB2;
    t[0x8391 - kHalfBase] = 0xB4;
    t[0x8395 - kHalfBase] = 0xB6;
    t[0x8396 - kHalfBase] = 0xB9;
    // Hiragana take the form of the katakana of the same position (0x837F is not a katakana).
    for (unsigned h = 0x829F; h <= 0x82F1; ++h) {
        const unsigned k = 0x8340 + (h - 0x829F) + (h >= 0x82DE ? 1 : 0);
        t[h - kHalfBase] = t[k - kHalfBase];
    }
    for (const Voiced& v : kVoiced) {
        const std::uint16_t pair = static_cast<std::uint16_t>(v.kana << 8 | v.mark);
        t[v.katakana - kHalfBase] = pair;
        if (v.hiragana) t[v.hiragana - kHalfBase] = pair;
    }
    return t;
}();

// Voiced katakana by half-width kana and mark, indexed by (kana - 0xA1) * 2 + (mark - 0xDE).
constexpr std::array<std::uint16_t, 126> kVoicedOf = [] {
    std::array<std::uint16_t, 126> t{};
    for (const Voiced& v : kVoiced) t[(v.kana - 0xA1) * 2 + (v.mark - 0xDE)] = v.katakana;
    return t;
}();

unsigned HalfOf(unsigned code) {
    return (code >= kHalfBase && code < kHalfBase + kHalfOf.size()) ? kHalfOf[code - kHalfBase] : 0;
}

int KanjiDigit(unsigned code) {
    for (int d = 0; d < 10; ++d)
        if (kKanjiDigits[d] == code) return d;
    return -1;
}


// Appends a half-width form (one byte, or kana and mark).
void PutHalf(std::string& dst, unsigned half) {
    if (half > 0xFF) dst += static_cast<char>(half >> 8);
    dst += static_cast<char>(half & 0xFF);
}

// Whether a two-byte character with the single-byte half-width form h is converted to half-width
// under the class flags, tested in the documented order.
bool HalfByClass(unsigned code, unsigned h, int f) {
    const bool letter = IsAsciiLetter(h);
    const bool digit = IsFullWidthDigitCode(code);
    const bool katakana = IsFullWidthKatakanaCode(code);
    const bool hiragana = IsHiraganaCode(code);
    const bool punct = IsAsciiPunct(h) || IsHalfWidthKanaPunct(h);
    const bool space = IsAsciiSpace(h);
    if (letter && (f & WIDTH_LETTER)) return true;
    if (digit && (f & WIDTH_DIGIT)) return true;
    if (katakana && (f & WIDTH_KATAKANA)) return true;
    if (IsSymbolRowCode(code) && (f & WIDTH_KATAKANA)) return true;
    if ((punct || space) && (f & WIDTH_PUNCT_SPACE)) return true;
    if (hiragana && (f & WIDTH_HIRAGANA)) return true;
    // A half-width katakana form counts as a letter here.
    const bool classed = letter || IsHalfWidthKatakana(h) || digit || katakana || hiragana ||
                         punct || space;
    return !classed && (f & WIDTH_OTHER);
}

// Whether a half-width byte with a full-width form is converted under the class flags.
bool FullByClass(unsigned b, int f) {
    const bool letter = IsAsciiLetter(b);
    const bool digit = IsAsciiDigit(b);
    const bool kana = IsHalfWidthKanaCode(b);
    const bool punct = IsAsciiPunct(b) || IsHalfWidthKanaPunct(b);
    const bool space = IsAsciiSpace(b);
    if (letter && (f & WIDTH_LETTER)) return true;
    if (digit && (f & WIDTH_DIGIT)) return true;
    if (kana && (f & WIDTH_KATAKANA)) return true;
    if ((punct || space) && (f & WIDTH_PUNCT_SPACE)) return true;
    return !(letter || digit || kana || punct || space) && (f & WIDTH_OTHER);
}

// Converts to half-width; classes < 0 means wholesale.
void ToHalf(std::string_view src, std::string& dst, int classes) {
    dst.clear();
    dst.reserve(src.size());
    const char* p = src.data();
    const int n = static_cast<int>(src.size());
    for (int i = 0; i < n;) {
        const int len = CharLen932(p + i, n - i);
        if (len == 1) {
            dst += p[i++];
            continue;
        }
        const unsigned code = CharCode932(p + i, n - i);
        i += 2;
        const unsigned half = HalfOf(code);
        if (classes < 0) {
            if (half) PutHalf(dst, half);
            else if (code == 0x815D) dst += '-';  // ‐
            else if (code == 0x817E) dst += '*';  // ×
            else if (code == 0x8180) dst += '/';  // ÷
            else Put2(dst, code);
            continue;
        }
        if (half > 0xFF) {
            const bool take = (IsFullWidthKatakanaCode(code) && (classes & WIDTH_KATAKANA)) ||
                              (IsHiraganaCode(code) && (classes & WIDTH_HIRAGANA));
            if (take) {
                PutHalf(dst, half);
                continue;
            }
        } else if (classes & WIDTH_KANJI_DIGIT) {
            const int d = KanjiDigit(code);
            if (d >= 0) {
                dst += static_cast<char>('0' + d);
                continue;
            }
        }
        if (half && half <= 0xFF && HalfByClass(code, half, classes)) dst += static_cast<char>(half);
        else if (code == 0x815D) dst += '-';  // ‐ always
        else Put2(dst, code);
    }
}

// Converts to full-width; classes < 0 means wholesale.
void ToFull(std::string_view src, std::string& dst, int classes) {
    dst.clear();
    dst.reserve(src.size() * 2);
    const char* p = src.data();
    const int n = static_cast<int>(src.size());
    const bool join = classes < 0 || (classes & WIDTH_KATAKANA);
    for (int i = 0; i < n;) {
        if (CharLen932(p + i, n - i) == 2) {
            dst += p[i];
            dst += p[i + 1];
            i += 2;
            continue;
        }
        const unsigned char b = static_cast<unsigned char>(p[i]);
        if (join && IsHalfWidthKanaCode(b) && i + 1 < n) {
            const unsigned voiced = VoicedFullWidthOf(b, static_cast<unsigned char>(p[i + 1]));
            if (voiced) {
                Put2(dst, voiced);
                i += 2;
                continue;
            }
        }
        const unsigned full = FullWidthOfHalfWidth(b);
        if (full && (classes < 0 || FullByClass(b, classes))) Put2(dst, full);
        else dst += p[i];
        ++i;
    }
}

CString Convert(const CString& text, void (*conv)(std::string_view, std::string&, int), int classes) {
    if (text.IsEmpty()) return text;
    std::string out;
    conv(text.View(), out, classes);
    return CString(std::string_view(out));
}

}  // namespace

unsigned FullWidthOfHalfWidth(unsigned char b) {
    if (b >= 0x20 && b <= 0x7E) return kAsciiFull[b - 0x20];
    if (IsHalfWidthKanaCode(b)) return kKanaFull[b - 0xA1];
    return 0;
}

unsigned VoicedFullWidthOf(unsigned char kana, unsigned char mark) {
    if ((mark != 0xDE && mark != 0xDF) || !IsHalfWidthKanaCode(kana)) return 0;
    return kVoicedOf[(kana - 0xA1) * 2 + (mark - 0xDE)];
}

CString ToHalfWidthStr(const CString& text) { return Convert(text, ToHalf, -1); }
CString ToFullWidthStr(const CString& text) { return Convert(text, ToFull, -1); }
CString ToHalfWidthStrByClass(const CString& text, int classes) {
    return Convert(text, ToHalf, classes & 0x7F);
}
CString ToFullWidthStrByClass(const CString& text, int classes) {
    return Convert(text, ToFull, classes & 0x7F);
}

void ToHalfWidthBuf(std::string_view src, std::string& dst) { ToHalf(src, dst, -1); }
void ToHalfWidthBufByClass(std::string_view src, std::string& dst, int classes) {
    ToHalf(src, dst, classes & 0x7F);
}
void ToFullWidthBuf(std::string_view src, std::string& dst) { ToFull(src, dst, -1); }
void ToFullWidthBufByClass(std::string_view src, std::string& dst, int classes) {
    ToFull(src, dst, classes & 0x7F);
}
