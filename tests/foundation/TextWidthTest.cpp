/*
 * Tests conversion between half-width and full-width forms of code-page text. It covers the
 * whole-string converters in both directions, the by-class variants under each flag bit, the
 * buffer forms that write into a std::string, and the half-width kana range test. Expected results
 * are written as UTF-8 literals; the byte-level cases cover broken bytes and embedded zeros.
 */
#include <gtest/gtest.h>

#include <string>

#include "CString.h"
#include "Codec932.h"
#include "TextSupport.h"
#include "TextWidth.h"

namespace {

// The complete correspondences, written as Unicode so that they check the tables independently.
const char* const kAsciiHalf =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
// This string lines up character by character with kAsciiHalf. Note that ” ’ ￥ ‘ ￣ pair with the
// double quote, apostrophe, backslash, backtick and tilde.
const char* const kAsciiFull =
    "　！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮ"
    "ＯＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿‘ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝￣";
const char* const kKanaHalf =
    "｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ";
const char* const kKanaFull =
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホ"
    "マミムメモヤユヨラリルレロワン゛゜";
// Each half-width kana followed by its mark converts to the one voiced katakana at the same
// position in kVoicedKatakana.
const char* const kVoicedHalf =
    "ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟｳﾞ";
const char* const kVoicedKatakana = "ガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポヴ";

TEST(TextWidth, CompleteCorrespondencesBothWays) {
    const struct {
        const char* half;
        const char* full;
    } pairs[] = {{kAsciiHalf, kAsciiFull}, {kKanaHalf, kKanaFull}, {kVoicedHalf, kVoicedKatakana}};
    // Both directions are checked, so every listed character must convert and then convert back to
    // exactly itself.
    for (const auto& p : pairs) {
        EXPECT_EQ(U(ToFullWidthStr(S(p.half))), p.full);
        EXPECT_EQ(U(ToHalfWidthStr(S(p.full))), p.half);
    }
}

TEST(TextWidth, ToHalfWidthOnlyCharacters) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"ヮヰヱヵヶ", "ﾜｲｴｶｹ"},
        {"ぁあぃいぅうぇえぉおかきくけこさしすせそたちっつてとなにぬねのはひふへほまみむめもゃやゅゆょよらりるれろゎわゐゑをん",
         "ｧｱｨｲｩｳｪｴｫｵｶｷｸｹｺｻｼｽｾｿﾀﾁｯﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓｬﾔｭﾕｮﾖﾗﾘﾙﾚﾛﾜﾜｲｴｦﾝ"},
        {"がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ",
         "ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"},
    };
    // These map several characters onto one half-width form (ゎ and わ both give ﾜ), so they are
    // checked in one direction only.
    for (const auto& c : cases) EXPECT_EQ(U(ToHalfWidthStr(S(c.in))), c.out) << c.in;
}

TEST(TextWidth, Wholesale) {
    const struct {
        const char* in;
        const char* half;  // ToHalfWidthStr
        const char* full;  // ToFullWidthStr
    } cases[] = {
        {"", "", ""},
        {"ガッコウ", "ｶﾞｯｺｳ", "ガッコウ"},
        {"ｶﾞｯｺｳ", "ｶﾞｯｺｳ", "ガッコウ"},
        {"ﾊﾟﾋﾟ", "ﾊﾟﾋﾟ", "パピ"},
        {"ｱﾞｶﾟﾞ", "ｱﾞｶﾟﾞ", "ア゛カ゜゛"},  // no voiced form: the mark stands alone
        {"ABC 1", "ABC 1", "ＡＢＣ　１"},
        {"＋×÷‐－", "+*/--", "＋×÷‐－"},  // the specials go one way only
        {"＼～｀￥", "＼～｀\\", "＼～｀￥"},  // only ￥ pairs with the backslash
        {"二〇一九年", "二〇一九年", "二〇一九年"},
        {"a\tb\n", "a\tb\n", "ａ\tｂ\n"},
        {"ｶﾞ漢字ガ", "ｶﾞ漢字ｶﾞ", "ガ漢字ガ"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(U(ToHalfWidthStr(S(c.in))), c.half) << c.in;
        EXPECT_EQ(U(ToFullWidthStr(S(c.in))), c.full) << c.in;
    }
}

TEST(TextWidth, ToHalfWidthByClassEachFlag) {
    const char* const text = "Ａ１アガかが。ー！＋　‐×二ｱ";
    const struct {
        int flags;
        const char* out;
    } cases[] = {
        {0x00, "Ａ１アガかが。ー！＋　-×二ｱ"},  // ‐ becomes '-' whatever the flags
        {0x01, "Ａ１アガｶｶﾞ。ー！＋　-×二ｱ"},
        {0x02, "Ａ１ｱｶﾞかが｡ｰ!+　-×二ｱ"},
        {0x04, "Ａ1アガかが。ー！＋　-×二ｱ"},
        {0x08, "A１アガかが。ー！＋　-×二ｱ"},
        {0x10, "Ａ１アガかが。ー！＋　-×二ｱ"},
        {0x20, "Ａ１アガかが｡ー!+ -×二ｱ"},
        {0x40, "Ａ１アガかが。ー！＋　-×2ｱ"},
        {0x3E, "A1ｱｶﾞかが｡ｰ!+ -×二ｱ"},
        {0x7F, "A1ｱｶﾞｶｶﾞ｡ｰ!+ -×2ｱ"},
    };
    // Each flag bit narrows only its own class and leaves the rest unchanged. 0x3E gives exactly
    // the union of the results of bits 0x02 to 0x20.
    for (const auto& c : cases)
        EXPECT_EQ(U(ToHalfWidthStrByClass(S(text), c.flags)), c.out) << c.flags;

    // 0x04 narrows the digits but not Ａ, and adding 0x08 narrows Ａ as well.
    EXPECT_EQ(U(ToHalfWidthStrByClass(S("１２Ａ"), 0x04)), "12Ａ");
    EXPECT_EQ(U(ToHalfWidthStrByClass(S("１２Ａ"), 0x0C)), "12A");
    // With 0x40 the kanji numerals 〇 to 九 become the ASCII digits 0 to 9.
    EXPECT_EQ(U(ToHalfWidthStrByClass(S("〇一二三四五六七八九"), 0x40)), "0123456789");
}

TEST(TextWidth, ToFullWidthByClassEachFlag) {
    const char* const text = "Ab1 !\tｱｶﾞ｡ｰﾞ漢";
    const struct {
        int flags;
        const char* out;
    } cases[] = {
        {0x00, "Ab1 !\tｱｶﾞ｡ｰﾞ漢"},
        {0x01, "Ab1 !\tｱｶﾞ｡ｰﾞ漢"},
        {0x02, "Ab1 !\tアガ。ー゛漢"},
        {0x04, "Ab１ !\tｱｶﾞ｡ｰﾞ漢"},
        {0x08, "Ａｂ1 !\tｱｶﾞ｡ｰﾞ漢"},
        {0x10, "Ab1 !\tｱｶﾞ｡ｰﾞ漢"},  // every half-width character is in some class
        {0x20, "Ab1　！\tｱｶﾞ。ｰﾞ漢"},  // kana punctuation counts as punctuation
        {0x40, "Ab1 !\tｱｶﾞ｡ｰﾞ漢"},
        {0x7F, "Ａｂ１　！\tアガ。ー゛漢"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U(ToFullWidthStrByClass(S(text), c.flags)), c.out) << c.flags;
}

TEST(TextWidth, BrokenBytesAreCopied) {
    // A lead byte at the very end is one byte; 0x80, 0xA0 and 0xFD-0xFF have no other form;
    // an embedded zero byte is copied and the text after it kept.
    const std::string half = std::string("\x83\x41\x80\xA0\xFF", 5) + std::string(1, '\0') + "\x82\x60\x82";
    // Strings are built with explicit lengths so the zero byte stays inside. The results are
    // compared byte for byte through ToStdString rather than as UTF-8, because these bytes are not
    // valid text.
    EXPECT_EQ(ToHalfWidthStr(CString(std::string_view(half))).ToStdString(),
              std::string("\xB1\x80\xA0\xFF", 4) + std::string(1, '\0') + "A\x82");
    const std::string full = std::string("a", 1) + std::string(1, '\0') + "\xFD\xB1\x82";
    EXPECT_EQ(ToFullWidthStr(CString(std::string_view(full))).ToStdString(),
              std::string("\x82\x81", 2) + std::string(1, '\0') + "\xFD\x83\x41\x82");
    EXPECT_EQ(ToFullWidthStr(CString("\xB6")).ToStdString(), "\x83\x4A");  // ｶ at the end
}

TEST(TextWidth, BufferFormsEmptyTheDestinationAndGrow) {
    std::string dst = "old";
    // The old content "old" is discarded rather than appended to.
    ToHalfWidthBuf(S("ＡＢ").GetString(), dst);
    EXPECT_EQ(dst, "AB");
    // 100,000 one-byte kana become 200,000 bytes, two bytes for each full-width kana, and
    // converting back must restore the input exactly.
    const std::string longHalf(100000, '\xB1');  // ｱ × 100,000
    ToFullWidthBuf(longHalf, dst);
    ASSERT_EQ(dst.size(), 200000u);
    // A copy is passed as the source because dst is also the destination and is emptied before it
    // is written.
    ToHalfWidthBuf(std::string(dst), dst);
    EXPECT_EQ(dst, longHalf);
    ToFullWidthBufByClass("a", dst, 0x08);
    EXPECT_EQ(U(CString(std::string_view(dst))), "ａ");
}

TEST(TextWidth, CharacterClasses) {
    // The half-width kana range is 0xA1 to 0xDF inclusive. Both ends and their outside neighbours
    // are checked, and a two-byte code is rejected.
    EXPECT_FALSE(IsHalfWidthKanaCode(0xA0));
    EXPECT_TRUE(IsHalfWidthKanaCode(0xA1));
    EXPECT_TRUE(IsHalfWidthKanaCode(0xDF));
    EXPECT_FALSE(IsHalfWidthKanaCode(0xE0));
    EXPECT_FALSE(IsHalfWidthKanaCode(0x8341));
}

}  // namespace
