/*
 * Exercises four foundation helpers through their public calls: the growing character buffer, the
 * string array's exact lookup, the text cutter that counts UTF-16 positions over a multibyte
 * string, and the mapping from Windows version numbers to a version code. Each test builds its own
 * objects, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "CharBuffer.h"
#include "Codec932.h"
#include "HaskoStringArray.h"
#include "WideText.h"
#include "WindowsVersion.h"

namespace {

// Appending past the capacity grows it to the larger of twice the needed length and twice the old
// capacity. The letters cycle a..z, so a lost or shifted byte shows up in the comparison.
TEST(CharBufferTest, GrowsByDoublingAndKeepsItsText) {
    CCharBuffer buffer;
    EXPECT_EQ(buffer.GetCapacity(), 254);
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        buffer.AppendChar(c);
        expected += c;
        if (i == 253) {
            EXPECT_EQ(buffer.GetCapacity(), 254);  // full, not yet grown
        }
    }
    EXPECT_EQ(buffer.GetData(), expected);
    EXPECT_EQ(buffer.GetLength(), 300);
    EXPECT_EQ(buffer.GetCapacity(), 510);  // max(2 x 255, 2 x 254) at the 255th byte

    // Neither an empty nor a null text changes the length.
    buffer.Append("");
    buffer.Append(nullptr);
    EXPECT_EQ(buffer.GetLength(), 300);
    buffer.Append(std::string(1000, 'z').c_str());  // needs 1300: max(2600, 1020)
    EXPECT_EQ(buffer.GetCapacity(), 2600);
    EXPECT_EQ(std::string(buffer.GetData()), expected + std::string(1000, 'z'));
}

// Reset(0) leaves a zero capacity, yet GetData still gives an empty text. The next Append grows by
// the same rule: needing 2 bytes gives max(2 x 2, 2 x 0) = 4.
TEST(CharBufferTest, ResetToZeroStillOwnsAnEmptyText) {
    CCharBuffer buffer(4);
    buffer.Append("abcdef");
    buffer.Reset(0);
    ASSERT_NE(buffer.GetData(), nullptr);
    EXPECT_STREQ(buffer.GetData(), "");
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_EQ(buffer.GetCapacity(), 0);
    buffer.Append("xy");
    EXPECT_STREQ(buffer.GetData(), "xy");
    EXPECT_EQ(buffer.GetCapacity(), 4);
    buffer.Reset(0);
    buffer.AppendChar('q');
    EXPECT_STREQ(buffer.GetData(), "q");
}

// A null entry in the source reads back as the empty text. Calling SetStrings again with a smaller
// count keeps only that many entries.
TEST(HaskoStringArrayTest, FindIsExactAndSetStringsReplaces) {
    CHaskoStringArray a;
    const LPCTSTR texts[] = {"abc", "ABC", nullptr};
    a.SetStrings(texts, 3);
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a.Find("ABC"), 1);
    EXPECT_EQ(a.Find("abc"), 0);
    EXPECT_EQ(a.Find(""), 2);
    EXPECT_EQ(a.Find("Abc"), -1);
    a.SetStrings(texts, 1);
    EXPECT_EQ(a.GetSize(), 1);
}

// Positions count UTF-16 units, not bytes. Negative starts and over-long counts are clipped, a
// start at the length gives an empty text, and ToAnsi takes a null pointer as empty.
TEST(WideTextTest, CutsAtUtf16PositionsAndClips) {
    // 日本語テキ (five double-byte characters) mixed with ASCII
    const CString text = CStringFromUtf8("a日本語bテキ");
    CWideText wide(text);
    EXPECT_EQ(wide.GetLength(), 7);
    struct Case {
        CString got;
        const char* utf8;
    };
    const Case cases[] = {
        {wide.Left(3), "a日本"},
        {wide.Mid(1, 2), "日本"},
        {wide.Mid(5, 100), "テキ"},
        {wide.Mid(7, 1), ""},
        {wide.Mid(-3, 2), "a日"},
        {wide.MidToEnd(4), "bテキ"},
        {wide.Right(2), "テキ"},
        {wide.Right(50), "a日本語bテキ"},
        {wide.Left(-1), ""},
        {CWideText::ToAnsi(u"漢字"), "漢字"},
        {CWideText::ToAnsi(nullptr), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CStringToUtf8(c.got), c.utf8);
    const CString five = CStringFromUtf8("あいうえお");
    // Three characters of two bytes each come back as six bytes in the multibyte string.
    EXPECT_EQ(CWideText(five).Left(3).GetLength(), 6);
}

// Each row gives major, minor, platform id and the expected code. Versions 5.1 and 5.2 share code
// 8, and combinations not in the table, such as 3.95 or 3.51, give 0.
TEST(WindowsVersionTest, Codes) {
    struct Case {
        int major, minor, platform, code;
    };
    const Case cases[] = {
        {4, 0, 1, 1}, {4, 10, 1, 3}, {4, 90, 1, 5}, {3, 95, 1, 0}, {4, 0, 2, 6}, {5, 0, 2, 7},
        {5, 1, 2, 8}, {5, 2, 2, 8},  {6, 1, 2, 9},  {3, 51, 2, 0}, {0, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWindowsVersion(c.major, c.minor, c.platform).GetVersionCode(), c.code)
            << c.major << "." << c.minor << " on " << c.platform;
    // The default-constructed object reports major version 10 with code 9, the same code as 6.1 on
    // platform 2.
    EXPECT_EQ(CWindowsVersion().GetVersionCode(), 9);
    EXPECT_EQ(CWindowsVersion().GetMajorVersion(), 10);
}

}  // namespace
