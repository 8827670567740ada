/*
 * Tests folded comparison, search and sorting of code-page text under several flag sets, and
 * checks each entry point against the others. CompareFolded is checked against
 * CFoldedText::Compare. FindFoldedAt is checked against FindFoldedStr, FindFolded,
 * CFoldedText::FindIn (plain and prepared) and Find. Random texts built from awkward fragments
 * test the prepared search. The folded sorts are checked against a plain reference heap sort, so
 * the order of values that fold equal is fixed too, not only the order of unequal ones.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "CString.h"
#include "Codec932.h"
#include "FoldedText.h"
#include "TextFold.h"
#include "TextSupport.h"

namespace {

// Reduces a comparison result to -1, 0 or 1, so cases can state a sign instead of an exact
// difference. For example, Sign(-7) is (0) - (1) = -1.
int Sign(int v) { return (v > 0) - (v < 0); }
// Packs one character's code-page bytes into a number. Two bytes give lead << 8 | trail, so the
// pair 0x83 0x41 gives 0x8341; any other length gives the first byte.
unsigned Code(const char* utf8) {
    const CString s = S(utf8);
    const auto* p = reinterpret_cast<const unsigned char*>(s.GetString());
    return s.GetLength() == 2 ? (p[0] << 8 | p[1]) : p[0];
}

TEST(TextFold, Compare) {
    const struct {
        const char* a;
        const char* b;
        int flags;
        int sign;
    } cases[] = {
        {"ｶﾞｯｺｳ", "がっこう", 15, 0},
        {"ｶﾞｯｺｳ", "ガツコウ", 15, 0},
        {"がっこう", "ガツコウ", 255, 0},
        {"ア", "あ", 0, 1},      // plain code order: 0x8341 against 0x82A0
        {"ア", "あ", 4, 0},
        {"abc", "ABC", 2, 0},
        {"ａｂｃ", "abc", 2, 1},
        {"ａｂｃ", "abc", 3, 0},
        {"ABC", "ａｂｃ", 3, 0},
        {"シヨウ", "ショウ", 8, 0},
        {"ハ", "パ", 8, 0},
        {"ヴ", "ウ", 8, 0},
        {"が", "か", 8, 1},
        {"が", "か", 12, 0},
        {"ヵヶゎヮ", "カケわワ", 15, 1},  // not folded
        {"1-2", "1ｰ2", 8, 0},
        {"1-2", "1ｰ2", 9, 0},
        {"1－2", "1ー2", 8, 0},
        {"abc", "ab", 0, 1},
        {"", "a", 255, -1},
        {"", "", 255, 0},
        {"a", "ｱ", 0, -1},        // ASCII below half-width kana below two-byte
        {"ｱ", "あ", 0, -1},
        {"ｱ", "あ", 1, 1},        // under width ｱ takes the code of ア
        {"ｱﾞ", "ア゛", 1, 1},     // ｱﾞ reads as ア and ゛, ア゛ as ア alone
        {"ｶﾞ", "カ゛", 1, 0},
        {"ｶﾞ", "カ゛", 0, -1},
        {"か゛", "ガ", 5, 0},
        {"か゛", "ガ", 1, -1},    // a hiragana joins only with 0x04
        {"ア゛", "ア", 1, 0},     // the mark is consumed
        {"ガ゛", "ガ", 1, 0},
        {"ａ", "Ａ", 2, 0},
        {"α", "Α", 2, 0},
        {"а", "А", 2, 0},
        {"ⅰ", "Ⅰ", 2, 0},
        {"ё", "Ё", 2, 0},
        {"ａ", "Ａ", 0, 1},
    };
    for (const auto& c : cases) {
        const CString a = S(c.a), b = S(c.b);
        EXPECT_EQ(Sign(CompareFolded(a, b, c.flags)), c.sign) << c.a << " " << c.b << " " << c.flags;
        // Swapping the operands must negate the sign, so each case also checks antisymmetry, and a
        // 0 case checks equality in both directions.
        EXPECT_EQ(Sign(CompareFolded(b, a, c.flags)), -c.sign) << c.a << " " << c.b;
        // Each CFoldedText folds its text once under the given flags, and its static Compare must
        // agree in sign with CompareFolded, which folds while it compares.
        EXPECT_EQ(Sign(CFoldedText::Compare(CFoldedText(a.View(), c.flags),
                                            CFoldedText(b.View(), c.flags))),
                  c.sign)
            << c.a << " " << c.b << " " << c.flags;
    }
}

TEST(TextFold, UpperCaseThroughTheCodec) {
    // IBM and NEC-selected codes of the small Roman numeral one fold to the NEC capital.
    EXPECT_EQ(CompareCharFolded(0xEEEF, 0x8754, 2), 0);
    EXPECT_EQ(CompareCharFolded(0xFA40, 0xFA4A, 2), 0);
    EXPECT_EQ(CompareCharFolded(0xED40, 0xFA5C, 2), 0);  // one kanji, NEC-selected and IBM codes
    EXPECT_NE(CompareCharFolded(0xED40, 0xFA5C, 1), 0);
    EXPECT_EQ(CompareCharFolded('z', 'Z', 2), 0);
    // Flag 1 alone leaves the full-width ａ and Ａ distinct; only the case fold equates them.
    EXPECT_NE(CompareCharFolded(Code("ａ"), Code("Ａ"), 1), 0);
    EXPECT_EQ(CompareCharFolded(Code("ぁ"), Code("ア"), 12), 0);
}

TEST(TextFold, SmallAndVoicedTable) {
    const char* const from = "ｧｨｩｪｫｯｬｭｮ-ぁぃぅぇぉっゃゅょァィゥェォッャュョ－ガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポヴ";
    const char* const to = "ｱｲｳｴｵﾂﾔﾕﾖｰあいうえおつやゆよアイウエオツヤユヨーカキクケコサシスセソタチツテトハヒフヘホハヒフヘホウ";
    const CString f = S(from);
    std::string mapped;
    // Each character is read with flags 0, so no kana joins its mark before mapping. Each result
    // is written back as one byte if it is at most 0xFF, or as two bytes, high byte first, if
    // larger. This rebuilds code-page text that can be compared with the expected string.
    for (const char* p = f; *p;) {
        unsigned c;
        p = NextCharFolded(p, c, 0);
        const unsigned m = FoldSmallAndVoicedKana(c);
        if (m > 0xFF) mapped += static_cast<char>(m >> 8);
        mapped += static_cast<char>(m & 0xFF);
    }
    EXPECT_EQ(U(CString(std::string_view(mapped))), to);
    // Voiced hiragana and the small ヵ come back unchanged: only the characters listed in from are
    // remapped.
    EXPECT_EQ(FoldSmallAndVoicedKana(Code("が")), Code("が"));
    EXPECT_EQ(FoldSmallAndVoicedKana(Code("ヵ")), Code("ヵ"));
}

TEST(TextFold, NextCharJoinsVoicedKana) {
    const struct {
        const char* text;
        int flags;
        const char* code;  // the character read
        int length;        // bytes consumed
    } cases[] = {
        {"ｶﾞx", 1, "ガ", 2},
        {"ｶﾞx", 0, "ｶ", 1},
        {"ｱﾞ", 1, "ｱ", 1},
        {"ﾞ", 1, "ﾞ", 1},
        {"カ゛", 1, "ガ", 4},
        {"ハ゜", 1, "パ", 4},
        {"カ゛", 0, "カ", 2},
        {"か゛", 1, "か", 2},
        {"か゛", 5, "ガ", 4},
        {"ア゛", 1, "ア", 4},
        {"ウ゛", 1, "ヴ", 4},
        {"ｶﾞ゛", 1, "ガ", 4},
        {"ヮ゛", 1, "ワ", 4},   // ヮ goes through ﾜ
    };
    for (const auto& c : cases) {
        const CString text = S(c.text);
        unsigned code = 0;
        // The expected length is the number of bytes between the start and the returned pointer,
        // so a joined pair of two two-byte characters such as カ゛ counts 4.
        const char* next = NextCharFolded(text, code, c.flags);
        EXPECT_EQ(code, Code(c.code)) << c.text << " " << c.flags;
        EXPECT_EQ(next - text.GetString(), c.length) << c.text << " " << c.flags;
    }
    // code starts at 1 so the test shows it is overwritten: at the terminator the pointer does not
    // advance and the code becomes 0.
    unsigned code = 1;
    const char* end = "";
    EXPECT_EQ(NextCharFolded(end, code, 255), end);
    EXPECT_EQ(code, 0u);
    const char* lone = "\x82";  // a lead byte at the end is one byte
    // Under every flag set the lone byte is returned as its own code instead of being combined
    // with the terminator.
    EXPECT_EQ(NextCharFolded(lone, code, 255), lone + 1);
    EXPECT_EQ(code, 0x82u);
}

TEST(TextFold, Find) {
    const struct {
        const char* text;
        const char* pattern;
        int flags;
        int start;
        int offset;
        int length;
    } cases[] = {
        {"ガッコウ", "ｺｳ", 15, 0, 4, 4},
        {"ガ", "ｶﾞ", 1, 0, 0, 2},
        {"ｶﾞ", "ガ", 1, 0, 0, 2},
        {"ガ", "カ゛", 1, 0, 0, 2},
        {"xカ゛y", "ガ", 1, 0, 1, 4},
        {"xカ゛y", "ガy", 1, 0, 1, 5},
        {"ＡＢＣ", "bc", 3, 0, 2, 4},
        {"abcabc", "BC", 2, 2, 4, 2},
        {"abcabc", "BC", 0, 0, -1, 0},
        {"abc", "c", 0, 2, 2, 1},
        {"abc", "c", 0, 3, -1, 0},     // the start at the end
        {"", "a", 255, 0, -1, 0},
        {"abc", "", 255, 0, -1, 0},    // an empty pattern never matches
        {"ab", "abc", 255, 0, -1, 0},  // the text ends first
        {"表示", "\x5C", 0, 0, -1, 0}, // never on a trail byte (表 is 0x95 0x5C)
        {"ｶﾞｯｺｳ", "ｺｳ", 15, 0, 3, 2},
        {"abc", "a", 0, -1, -1, 0},
        {"xカ゛y", "゛y", 1, 0, -1, 0},  // the mark is part of the joined kana
        {"xカ゛y", "゛y", 0, 0, 3, 3},
        {"表示ＡＢab", "ab", 3, 0, 4, 4},
        {"表示ＡＢab", "ab", 0, 0, 8, 2},
        {"漢ｶﾞがカ゛", "が", 5, 0, 2, 2},
        {"漢a\x82", "\x82", 255, 0, 3, 1},
    };
    // Each case runs through every search entry point, and all must agree. The offset is the byte
    // offset of the match in the text, and -1 means no match. The length is the match's byte
    // length in the text, which can differ from the pattern's: ｺｳ matches コウ with 4 bytes against
    // 2.
    for (const auto& c : cases) {
        const CString text = S(c.text), pattern = S(c.pattern);
        int len = 0;
        EXPECT_EQ(FindFoldedAt(text, pattern, c.flags, len, c.start), c.offset)
            << c.text << " / " << c.pattern;
        EXPECT_EQ(len, c.length) << c.text << " / " << c.pattern;
        len = 0;
        EXPECT_EQ(FindFoldedStr(text, pattern, c.flags, len, c.start), c.offset);
        EXPECT_EQ(len, c.length);
        // FindFolded takes the start in io and on a match leaves the matched length there; after a
        // miss io is not checked.
        int io = c.start;
        EXPECT_EQ(FindFolded(text, pattern, c.flags, io), c.offset);
        if (c.offset >= 0) {
            EXPECT_EQ(io, c.length);
        }
        len = 0;
        EXPECT_EQ(CFoldedText(pattern.View(), c.flags).FindIn(text.View(), len, c.start), c.offset)
            << c.text << " / " << c.pattern;
        EXPECT_EQ(len, c.length);
        // Prepared for many searches: the same results.
        CFoldedText prepared(pattern.View(), c.flags);
        prepared.PrepareSearch();
        len = 0;
        EXPECT_EQ(prepared.FindIn(text.View(), len, c.start), c.offset) << c.text << " / " << c.pattern;
        EXPECT_EQ(len, c.length);
        // Find takes the text's start through the CFoldedText constructor, so it is tried only for
        // starts of zero or more; the -1 start case is covered by the other entry points.
        if (c.start >= 0) {
            len = 0;
            EXPECT_EQ(CFoldedText(text.View(), c.flags, c.start).Find(CFoldedText(pattern.View(), c.flags), len),
                      c.offset)
                << c.text << " / " << c.pattern;
            EXPECT_EQ(len, c.length);
        }
    }
}

TEST(TextFold, FindOverBrokenBytes) {
    int len = 0;
    EXPECT_EQ(FindFoldedAt("a\x82", "\x82", 255, len, 0), 1);  // a lead byte at the end is one byte
    EXPECT_EQ(len, 1);
    // Under flag 1 the lone final ｶ cannot join a mark that is not there, so the joined pattern
    // does not match.
    EXPECT_EQ(FindFoldedAt("\xB6", "\xB6\xDE", 1, len, 0), -1);  // ｶ at the end, pattern ｶﾞ
    // The string is built with an explicit length so its zero byte stays inside. FindFoldedStr
    // searches past that byte and finds b at offset 2, which a search stopping at the first zero
    // would miss.
    const std::string withZero("a\0b", 3);
    EXPECT_EQ(FindFoldedStr(CString(std::string_view(withZero)), "b", 0, len, 0), 2);
}

TEST(TextFold, FoldedFormAgreesWithCompareAndFind) {
    const char* const texts[] = {"", "a", "A", "ab", "ａＢ", "ｶﾞｯｺｳ", "がっこう", "カ゛ッコウ",
                                 "ｱﾞ", "ア゛", "か゛", "1-2", "1ｰ2", "パーティー", "ﾊﾟｰﾃｨｰ", "ⅰⅱ"};
    // For every pair of sample texts and each flag set, the pre-folded results must equal
    // CompareFolded exactly, not just in sign. Find from offset 0 must report the same offset and
    // length as FindFoldedAt.
    for (int flags : {0, 1, 2, 4, 5, 8, 15}) {
        for (const char* a : texts) {
            const CString sa = S(a);
            const CFoldedText fa(sa.View(), flags);
            for (const char* b : texts) {
                const CString sb = S(b);
                const CFoldedText fb(sb.View(), flags);
                EXPECT_EQ(CFoldedText::Compare(fa, fb), CompareFolded(sa, sb, flags))
                    << a << " " << b << " " << flags;
                int len1 = -1, len2 = -1;
                EXPECT_EQ(fa.Find(fb, len1), FindFoldedAt(sa, sb, flags, len2, 0));
                EXPECT_EQ(len1, len2);
            }
        }
    }
}

TEST(TextFold, PreparedSearchAgreesWithFindOnMixedTexts) {
    // Fragments whose bytes meet in awkward ways: 中 and 丁 share the lead byte 0x92, the trail of
    // 表 is '\', the trail of カ is 'J', kana join the marks after them, and lone lead and trail
    // bytes shift the character starts.
    std::vector<std::string> fragments;
    for (const char* p : {"中", "央", "丁", "表", "ガ", "カ", "゛", "゜", "ｶ",  "ﾞ",  "ﾟ",  "a",
                          "A",  "ａ", "u",  "Ｕ", "9",  "９", "J",  "ヴ", "う", "ウ", "区", "@"})
        fragments.push_back(CStringFromUtf8(p).ToStdString());
    for (const char* raw : {"\x92", "\x86", "\x83", "\x81"}) fragments.emplace_back(raw);
    // A fixed seed and a linear congruential step make the random texts the same on every run.
    // next(n) returns a value in [0, n) taken from the higher bits of the state.
    std::uint32_t seed = 7;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    auto randomText = [&](std::uint32_t maxFragments) {
        // n is next(maxFragments) + 1, so a text joins between 1 and maxFragments fragments, and
        // it is never empty.
        std::string t;
        for (std::uint32_t i = 0, n = next(maxFragments) + 1; i < n; ++i)
            t += fragments[next(static_cast<std::uint32_t>(fragments.size()))];
        return t;
    };
    std::vector<std::string> patterns;
    for (const char* p : {"中央", "中", "中央区", "ガ", "ｶﾞ", "カ゛", "゛", "ﾞ", "Ｕu", "9丁", "表",
                          "J", "央区", "ウ゛", "ヴ"})
        patterns.push_back(CStringFromUtf8(p).ToStdString());
    patterns.emplace_back("\\");
    patterns.emplace_back("\x86\x92");
    // Forty random patterns of 1 to 3 fragments are added to the fixed ones, so patterns can also
    // start or end with broken bytes.
    for (int i = 0; i < 40; ++i) patterns.push_back(randomText(3));
    for (int flags : {0, 1, 3, 5, 15, 255}) {
        for (const std::string& pattern : patterns) {
            CFoldedText prepared(pattern, flags);
            prepared.PrepareSearch();
            for (int round = 0; round < 60; ++round) {
                const std::string text = randomText(40);
                // Starts 1 and 2 can fall inside a two-byte character, and the random start lies
                // anywhere in [0, text size).
                for (int start :
                     {0, 1, 2, static_cast<int>(next(static_cast<std::uint32_t>(text.size())))}) {
                    int expectedLen = -1, len = -1;
                    const int expected =
                        FindFoldedAt(text.c_str(), pattern.c_str(), flags, expectedLen, start);
                    // ASSERT ends the test at the first mismatch, with the text and pattern shown
                    // as UTF-8.
                    ASSERT_EQ(prepared.FindIn(text, len, start), expected)
                        << U(CString(std::string_view(text))) << " / "
                        << U(CString(std::string_view(pattern))) << " flags " << flags << " from "
                        << start;
                    ASSERT_EQ(len, expectedLen);
                }
                int len = 0;
                // MayOccurIn is checked one way only: when it says no, the full search must find
                // nothing, while a yes may still be followed by a miss.
                if (!prepared.MayOccurIn(text)) {
                    ASSERT_EQ(FindFoldedAt(text.c_str(), pattern.c_str(), flags, len, 0), -1)
                        << U(CString(std::string_view(text))) << " / " << flags;
                }
            }
        }
    }
}

TEST(TextFold, HeapSortOrder) {
    // ア, ｱ and あ fold equal under 255; the heap leaves them in its own order.
    const CString in[] = {S("ア"), S("b"), S("ｱ"), S("あ"), S("a")};
    CStringArray array;
    for (const CString& s : in) array.Add(s);
    SortStringArrayFolded(array, 255);
    std::vector<std::string> got;
    for (int i = 0; i < array.GetSize(); ++i) got.push_back(U(array[i]));
    // In ascending order under 255 the three equal kana come out as ｱ, あ, ア, not in input order.
    // The expected order is the one the heap produces, not a stable one.
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "ｱ", "あ", "ア"}));

    const char* ptrs[5];
    for (int i = 0; i < 5; ++i) ptrs[i] = in[i];
    // TRUE sorts in descending order, and the equal kana then come first as ア, ｱ, あ, again in heap
    // order rather than input order.
    SortStringPtrsFolded(5, ptrs, 255, TRUE);
    got.clear();
    for (const char* p : ptrs) got.push_back(U(CString(p)));
    EXPECT_EQ(got, (std::vector<std::string>{"ア", "ｱ", "あ", "b", "a"}));

    // With flags 0 nothing folds, so the order is the plain code order a < b < ｱ < あ < ア.
    SortStringPtrsFolded(5, ptrs, 0, FALSE);  // plain code order
    got.clear();
    for (const char* p : ptrs) got.push_back(U(CString(p)));
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "ｱ", "あ", "ア"}));
}

// The plain heap sort, comparing the texts themselves each time: the sorts must leave
// values that fold equal exactly where it leaves them, duplicates included.
std::vector<std::string> ReferenceHeapSort(std::vector<std::string> v, int flags, bool descending) {
    // descending negates every comparison, so the same max-heap build and pop yields the reverse
    // order.
    const int sign = descending ? -1 : 1;
    auto cmp = [&](const std::string& a, const std::string& b) {
        return sign * CompareFolded(a.c_str(), b.c_str(), flags);
    };
    const int n = static_cast<int>(v.size());
    // sift moves v[root] down within [0, end). It takes the larger child, choosing the left one on
    // a tie, and it stops when the root is not smaller. Equal values are therefore never swapped
    // at that step, and this exact tie rule decides where duplicates end up.
    auto sift = [&](int root, int end) {
        for (;;) {
            int child = 2 * root + 1;
            if (child >= end) return;
            if (child + 1 < end && cmp(v[child], v[child + 1]) < 0) ++child;
            if (cmp(v[root], v[child]) >= 0) return;
            std::swap(v[root], v[child]);
            root = child;
        }
    };
    // The heap is built bottom-up from the last parent n/2 - 1; with 5 values that means index 1,
    // then index 0.
    for (int i = n / 2 - 1; i >= 0; --i) sift(i, n);
    // Each pass swaps the current maximum to the end of the prefix and restores the heap on the
    // shorter prefix.
    for (int end = n - 1; end > 0; --end) {
        std::swap(v[0], v[end]);
        sift(0, end);
    }
    return v;
}

TEST(TextFold, HeapSortKeepsThePlainHeapOrderForManyEqualValues) {
    // The pool mixes strings that fold equal under some flag sets and not under others, plus the
    // empty string, so 300 draws give many duplicates.
    const std::vector<std::string> pool = {std::string(S("ア")), std::string(S("ｱ")), std::string(S("あ")),
                                           "a", "A", std::string(S("ａ")), "b", "B", "", "ab", "Ab",
                                           std::string(S("ガ")), std::string(S("カ"))};
    // A fixed mt19937 seed makes the drawn values the same on every run.
    std::mt19937 random(11);
    for (const int flags : {255, 15, 2, 0}) {
        for (const bool descending : {false, true}) {
            std::vector<std::string> values;
            for (int i = 0; i < 300; ++i) values.push_back(pool[random() % pool.size()]);
            std::vector<const char*> ptrs;
            for (const std::string& v : values) ptrs.push_back(v.c_str());
            // The pointers point into values, which is left unchanged, so after sorting they can
            // be turned back into strings and compared one by one with the reference result.
            SortStringPtrsFolded(static_cast<int>(ptrs.size()), ptrs.data(), flags, descending);
            std::vector<std::string> got(ptrs.begin(), ptrs.end());
            EXPECT_EQ(got, ReferenceHeapSort(values, flags, descending)) << flags << " " << descending;
        }
    }
}

}  // namespace
