#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "CString.h"
#include "Codec932.h"

namespace {

struct DecodeCase {
    std::string bytes;
    std::u16string text;
    int unmapped;
};

TEST(Codec932, DecodesAsWindowsDoes) {
    const DecodeCase cases[] = {
        {"A", u"A", 0},
        {"\x80", u"\u0080", 0},
        {"\xA0", u"\uF8F0", 0},
        {"\xFD\xFE\xFF", u"\uF8F1\uF8F2\uF8F3", 0},
        {"\xB1", u"\uFF71", 0},                 // ｱ
        {"\x82\xA0", u"\u3042", 0},             // あ
        {"\x81\x60", u"\uFF5E", 0},             // ～ is U+FF5E, never U+301C
        {"\x87\x40", u"\u2460", 0},             // ① (NEC row 13)
        {"\xED\x40", u"\u7E8A", 0},             // NEC-selected IBM kanji
        {"\xFA\x5C", u"\u7E8A", 0},             // the same kanji in the IBM rows
        {"\x85\x40", u"\u30FB", 1},             // an unassigned pair
        {"\x81\x20", u"\u30FB ", 1},            // lead byte without trail: the blank stays
        {"a\x95", u"a\u30FB", 1},               // lead byte at the end
    };
    for (const auto& c : cases) {
        int lost = -1;
        EXPECT_EQ(cp932::ToUtf16(c.bytes, &lost), c.text) << c.bytes;
        EXPECT_EQ(lost, c.unmapped) << c.bytes;
    }
}

TEST(Codec932, EncodesOnlyWhatDecodesBack) {
    int lost = -1;
    EXPECT_EQ(cp932::FromUtf16(u"\uFF5E", &lost), "\x81\x60");
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(cp932::FromUtf16(u"\u301C", &lost), "?");  // WAVE DASH is not in code page 932
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(cp932::FromUtf16(u"\u7E8A", &lost), "\xFA\x5C");  // IBM code, as on Windows
    EXPECT_EQ(cp932::FromUtf16(u"\u2235\uFFE2\u2160\u2170", &lost),
              "\x81\xE6\x81\xCA\x87\x54\xFA\x40");
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(cp932::FromUtf16(u"\u0080\uF8F0\uF8F3", &lost), "\x80\xA0\xFF");
    EXPECT_EQ(cp932::FromUtf16(u"a\U0001F600b\u00E9", &lost), "a?b?");
    EXPECT_EQ(lost, 2);
}

TEST(Codec932, Utf8RoundTripAndInvalidSequences) {
    int lost = -1;
    const std::string sjis = "\x95\x5C\x82\xA0\xB1" "A\x87\x40";
    const std::string utf8 = cp932::ToUtf8(sjis, &lost);
    EXPECT_EQ(utf8, "表あｱA①");
    EXPECT_EQ(cp932::FromUtf8(utf8, &lost), sjis);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(cp932::FromUtf8("a\xC3(b\xE3\x81", &lost), "a?(b?");
    EXPECT_EQ(lost, 2);
    EXPECT_EQ(cp932::FromUtf8("\xEF\xBB\xBF" "a", &lost), "?a");  // a BOM is no character here
    EXPECT_EQ(CStringFromUtf8("表"), CString("\x95\x5C"));
    EXPECT_EQ(CStringToUtf8(CString("\x95\x5C")), "表");
    int bad = -1;
    EXPECT_EQ(utf::Utf8ToUtf16("\xF0\x9F\x98\x80", &bad), u"\U0001F600");
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(utf::Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(Codec932, AppendingConversionsAddToTheTextAndTheCount) {
    // Lead bytes without a trail byte, bytes without a character, and every byte form.
    const std::string sjis = "a\x81\x20\x85\x40\x80\xA0\xFD\x95\x5C\x82";
    std::string out = "kept";
    int lost = 1;
    cp932::AppendToUtf8(out, sjis, &lost);
    EXPECT_EQ(out, "kept" + utf::Utf16ToUtf8(cp932::ToUtf16(sjis)));
    EXPECT_EQ(lost, 1 + 3);
    out = "kept";
    cp932::AppendFromUtf8(out, "x\xC3(\xE3\x81\x82", &lost);
    EXPECT_EQ(out, "kept" "x?(" "\x82\xA0");
    EXPECT_EQ(lost, 4 + 1);
}

TEST(Codec932, ThreeByteSequencesAndLongTexts) {
    // A three-byte sequence is one character, or one '?' when it is overlong or a surrogate.
    struct Case {
        const char* utf8;
        const char* sjis;
        int lost;
    } cases[] = {
        {"\xE3\x81\x82", "\x82\xA0", 0},
        {"\xE0\x80\x80" "a", "?a", 1},
        {"\xED\xA0\x80" "a", "?a", 1},
        {"\xE3\x81" "a", "?a", 1},
        {"\xE3" "a\xE3", "?a?", 2},
    };
    for (const Case& c : cases) {
        int lost = 0;
        EXPECT_EQ(cp932::FromUtf8(c.utf8, &lost), c.sjis) << c.utf8;
        EXPECT_EQ(lost, c.lost) << c.utf8;
    }
    // Texts far longer than the conversions' own buffers come out whole, in order.
    std::string sjis;
    for (int i = 0; i < 20000; ++i) sjis += i % 3 ? std::string("ab,") : std::string("\x95\x5C\xB1");
    std::string utf8 = "pre";
    cp932::AppendToUtf8(utf8, sjis, nullptr);
    EXPECT_EQ(utf8, "pre" + utf::Utf16ToUtf8(cp932::ToUtf16(sjis)));
    std::string back = "pre";
    int lost = 0;
    cp932::AppendFromUtf8(back, std::string_view(utf8).substr(3), &lost);
    EXPECT_EQ(back, "pre" + sjis);
    EXPECT_EQ(lost, 0);
}

// The seven look-alike characters, JIS form and code page form, as the rule gives them.
constexpr char16_t kJisForms[] = {0x301C, 0x2016, 0x2212, 0x00A2, 0x00A3, 0x00AC, 0x2014};
constexpr char16_t kCodePageForms[] = {0xFF5E, 0x2225, 0xFF0D, 0xFFE0, 0xFFE1, 0xFFE2, 0x2015};

// The conversion from UTF-8 one character at a time, as a model: a bad sequence is one '?' for
// its lead byte and the continuation bytes that did follow; a character code page 932 lacks
// (every one beyond U+FFFF) is one '?'. With alike, the JIS forms of the look-alikes become
// their code page forms, and both forms are counted there.
std::string ModelFromUtf8(std::string_view s, int& lost, cp932::LookAlikes* alike = nullptr) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const int n = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
        char32_t cp = n == 1 ? c & 0x1F : n == 2 ? c & 0x0F : c & 0x07;
        std::size_t j = i + 1;
        bool bad = n == 0;
        for (int k = 0; k < n && !bad; ++k, ++j) {
            if (j >= s.size() || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) bad = true;
            else cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
        }
        if (bad && n > 0) --j;  // the byte that broke the sequence is read again
        i = j;
        bad = bad || (n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
              (cp >= 0xD800 && cp <= 0xDFFF);
        if (bad || cp > 0xFFFF) {
            out += '?';
            ++lost;
        } else {
            if (alike) {
                for (int k = 0; k < 7; ++k) {
                    if (cp == kJisForms[k]) {
                        ++alike->jisForm[k];
                        cp = kCodePageForms[k];
                    } else if (cp == kCodePageForms[k]) {
                        ++alike->codePageForm[k];
                    }
                }
            }
            int one = 0;
            out += cp932::FromUtf16(std::u16string(1, static_cast<char16_t>(cp)), &one);
            lost += one;
        }
    }
    return out;
}

bool operator==(const cp932::LookAlikes& a, const cp932::LookAlikes& b) {
    return std::equal(a.jisForm, a.jisForm + 7, b.jisForm) &&
           std::equal(a.codePageForm, a.codePageForm + 7, b.codePageForm);
}

// Both conversions, appending and in place, must give the model's bytes and count, taking the
// look-alikes as they are and as their code page forms.
void ExpectAsModel(const std::string& utf8, const std::string& what) {
    for (const bool alikes : {false, true}) {
        const std::string how = what + (alikes ? " (look-alikes)" : "");
        int expectedLost = 0;
        cp932::LookAlikes expectedAlike;
        const std::string expected =
            ModelFromUtf8(utf8, expectedLost, alikes ? &expectedAlike : nullptr);
        std::string out = "pre";
        int lost = 1;
        cp932::LookAlikes alike;
        cp932::AppendFromUtf8(out, utf8, &lost, alikes ? &alike : nullptr);
        ASSERT_EQ(out, "pre" + expected) << how;
        ASSERT_EQ(lost, expectedLost + 1) << how;
        ASSERT_TRUE(alike == expectedAlike) << how;
        std::string buf = utf8;
        lost = 0;
        alike = cp932::LookAlikes();
        buf.resize(cp932::FromUtf8InPlace(buf.data(), buf.size(), &lost, alikes ? &alike : nullptr));
        ASSERT_EQ(buf, expected) << how << " (in place)";
        ASSERT_EQ(lost, expectedLost) << how << " (in place)";
        ASSERT_TRUE(alike == expectedAlike) << how << " (in place)";
    }
}

TEST(Codec932, FromUtf8GivesTheModelsBytesForEveryForm) {
    // Every code point (surrogates too) in its UTF-8 form, one after another and each between
    // ASCII letters.
    std::string all, between;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        std::string one;
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A surrogate in the three-byte form, which the UTF-16 writer does not make.
            one = {'\xED', static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
        } else if (cp < 0x10000) {
            one = utf::Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(cp)));
        } else {
            const char16_t pair[2] = {static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)),
                                      static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))};
            one = utf::Utf16ToUtf8(std::u16string_view(pair, 2));
        }
        all += one;
        if (cp < 0x10000) between += "a" + one;
    }
    ExpectAsModel(all, "every code point");
    ExpectAsModel(between, "every BMP code point between letters");
    // Every pair of bytes and every three bytes after the three-byte leads, well-formed or not.
    std::string pairs, triples;
    for (unsigned a = 0x80; a < 0x100; ++a)
        for (unsigned b = 0; b < 0x100; ++b) pairs += {static_cast<char>(a), static_cast<char>(b), 'x'};
    for (unsigned a = 0xE0; a <= 0xEF; ++a)
        for (unsigned b = 0; b < 0x100; ++b)
            for (unsigned c = 0; c < 0x100; ++c)
                triples += {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
    ExpectAsModel(pairs, "byte pairs");
    ExpectAsModel(triples, "three bytes");
    // Random mixtures of ASCII runs, characters, bad bytes and cut sequences, at every length
    // and place in the sixteen-byte blocks.
    const std::vector<std::string> pieces = {
        "a", "abcdefghijklmnopq", "0123456789,", "\xE3\x81\x82", "\xE6\xBC\xA2", "\xEF\xBD\xB1",
        "\xC3\xA9", "\xC2\xA5", "\xF0\x9F\x98\x80", "\x80", "\xFF", "\xE3\x81", "\xE3", "\xF0\x9F",
        "\xED\xA0\x80", "\xE0\x80\x80", "\xC0\xAF", "\n", "\"", "\xE2\x80\x94",
        "\xE3\x80\x9C", "\xEF\xBD\x9E", "\xC2\xA2", "\xEF\xBF\xA0", "\xE2\x80\x95"};
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int n = static_cast<int>(rng() % 40);
        for (int k = 0; k < n; ++k) text += pieces[rng() % pieces.size()];
        ExpectAsModel(text, "mixture " + std::to_string(round));
    }
}

// UTF-8 made outside Windows writes seven characters in their JIS forms; a reading that asks
// for it takes them as their code page forms, and a writer gives the forms back.
TEST(Codec932, LookAlikesReadAsTheirCodePageFormsAndWriteBack) {
    struct Case {
        const char* utf8;  // bytes by the UTF-8 rule
        const char* sjis;
    } cases[] = {
        {"\xE3\x80\x9C", "\x81\x60"},  // U+301C wave dash: ～
        {"\xE2\x80\x96", "\x81\x61"},  // U+2016 double vertical line: ∥
        {"\xE2\x88\x92", "\x81\x7C"},  // U+2212 minus sign: －
        {"\xC2\xA2", "\x81\x91"},      // U+00A2 cent sign: ￠
        {"\xC2\xA3", "\x81\x92"},      // U+00A3 pound sign: ￡
        {"\xC2\xAC", "\x81\xCA"},      // U+00AC not sign: ￢
        {"\xE2\x80\x94", "\x81\x5C"},  // U+2014 em dash: ―
    };
    for (int k = 0; k < 7; ++k) {
        const Case& c = cases[k];
        // Without the look-alikes: characters code page 932 lacks.
        int lost = 0;
        EXPECT_EQ(cp932::FromUtf8(c.utf8, &lost), "?") << k;
        EXPECT_EQ(lost, 1) << k;
        // With them: the code page form, not lost, counted as replaced; the code page form
        // itself is counted apart.
        std::string out;
        cp932::LookAlikes alike;
        lost = 0;
        cp932::AppendFromUtf8(out, std::string("a") + c.utf8 + "b" + c.utf8, &lost, &alike);
        EXPECT_EQ(out, std::string("a") + c.sjis + "b" + c.sjis) << k;
        EXPECT_EQ(lost, 0) << k;
        EXPECT_EQ(alike.Replaced(), 2) << k;
        EXPECT_EQ(alike.JisForms(), 1u << k) << k;
        EXPECT_EQ(alike.BothForms(), 0u) << k;
        const std::string codePageForm = cp932::ToUtf8(c.sjis);
        cp932::AppendFromUtf8(out, codePageForm, &lost, &alike);
        EXPECT_EQ(alike.codePageForm[k], 1) << k;
        EXPECT_EQ(alike.BothForms(), 1u << k) << k;
        EXPECT_EQ(alike.JisForms(), 1u << k) << k;  // two against one
        cp932::AppendFromUtf8(out, codePageForm + codePageForm, &lost, &alike);
        EXPECT_EQ(alike.JisForms(), 0u) << k;  // two against three
        // Written back in the JIS form only where asked.
        std::string utf8 = "x";
        cp932::AppendToUtf8(utf8, std::string(c.sjis) + "y", nullptr, 1u << k);
        EXPECT_EQ(utf8, std::string("x") + c.utf8 + "y") << k;
        utf8.clear();
        cp932::AppendToUtf8(utf8, c.sjis, nullptr, 0x7Fu & ~(1u << k));
        EXPECT_EQ(utf8, codePageForm) << k;
    }
}

TEST(Codec932, JisX0212Characters) {
    EXPECT_EQ(jisx0212::DecodeChar(0x54, 0x63), u'\u7E8A');  // in code page 932 as 0xFA5C
    EXPECT_EQ(jisx0212::DecodeChar(0x22, 0x2F), u'\u02D8');  // breve: not in code page 932
    EXPECT_EQ(jisx0212::DecodeChar(0x21, 0x21), 0xFFFF);     // unassigned
    EXPECT_EQ(jisx0212::DecodeChar(0x20, 0x21), 0xFFFF);
    EXPECT_EQ(jisx0212::DecodeChar(0x21, 0x7F), 0xFFFF);
}

// A reason for a message on one line of at most 100 characters: line breaks as blanks, a longer
// text cut after 99 characters with "…", never inside a character.
TEST(Utf8Text, OneLineForAMessage) {
    std::string kana;
    for (int i = 0; i < 101; ++i) kana += "あ";
    const struct {
        std::string text, line;
    } cases[] = {
        {"", ""},
        {"a\r\nb\rc\nd \n", "a b c d"},
        {std::string(100, 'x'), std::string(100, 'x')},
        {std::string(101, 'x'), std::string(99, 'x') + "…"},
        {std::string(1000000, '1'), std::string(99, '1') + "…"},
        {kana.substr(0, 300), kana.substr(0, 300)},
        {kana, kana.substr(0, 297) + "…"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf::OneLine(c.text), c.line) << c.text.substr(0, 20);
}

}  // namespace
