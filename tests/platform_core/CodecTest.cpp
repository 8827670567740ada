#include <gtest/gtest.h>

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

TEST(Codec932, JisX0212Characters) {
    EXPECT_EQ(jisx0212::DecodeChar(0x54, 0x63), u'\u7E8A');  // in code page 932 as 0xFA5C
    EXPECT_EQ(jisx0212::DecodeChar(0x22, 0x2F), u'\u02D8');  // breve: not in code page 932
    EXPECT_EQ(jisx0212::DecodeChar(0x21, 0x21), 0xFFFF);     // unassigned
    EXPECT_EQ(jisx0212::DecodeChar(0x20, 0x21), 0xFFFF);
    EXPECT_EQ(jisx0212::DecodeChar(0x21, 0x7F), 0xFFFF);
}

}  // namespace
