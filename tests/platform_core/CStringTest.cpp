/*
 * Tests CString, a byte string whose searches, edits, trims and case changes step through code
 * page 932 by whole characters, so the trail byte of a double-byte character is never matched as
 * the ASCII character it equals. It also checks that copies share one buffer until written, that
 * Mid, Left, Right, Insert and Delete clamp out-of-range positions, and Format and buffer access.
 * Text loaded by number must first be registered with RegisterStringResources; a failed lookup
 * returns false and leaves the string empty.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CString.h"
#include "Codec932.h"
#include "StringTable.h"

namespace {

// 表 is 0x95 0x5C: its trail byte is a backslash. ソ is 0x83 0x5C, ゾ 0x83 0x5D (']').
const CString kHyo("\x95\x5C");
const CString kZo("\x83\x5D");

TEST(CString, CopiesShareUntilWritten) {
    CString a("abc");
    CString b = a;
    // Equal pointers show the copy shares a buffer; SetAt must then give b its own before writing.
    EXPECT_EQ(a.GetString(), b.GetString());
    b.SetAt(0, 'x');
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "xbc");
}

TEST(CString, FindNeverMatchesInsideDoubleByteCharacter) {
    const CString s = kHyo + "\\" + kZo + "]";
    // Bytes are 95 5C | 5C | 83 5D | 5D, so index 1 and 4 are trail bytes and the matches land on
    // 2 and 5.
    EXPECT_EQ(s.Find('\\'), 2);
    EXPECT_EQ(s.Find("\\"), 2);
    EXPECT_EQ(s.Find(']'), 5);
    EXPECT_EQ(s.ReverseFind('\\'), 2);
    EXPECT_EQ(s.FindOneOf("]\\"), 2);
    EXPECT_EQ(CString(kHyo).Find('\\'), -1);
    EXPECT_EQ(CString(kZo + "x").FindOneOf("]["), -1);
    // A search from a trail byte position steps on from there, as the class library does.
    EXPECT_EQ(s.Find('\\', 3), -1);
    EXPECT_EQ(s.Find("", 2), 2);
}

TEST(CString, ReplaceAndRemoveStepByCharacter) {
    CString s = kHyo + "\\" + kHyo;
    EXPECT_EQ(s.Replace("\\", "/"), 1);
    EXPECT_EQ(s, kHyo + "/" + kHyo);
    CString t = kHyo + "\\";
    EXPECT_EQ(t.Replace('\\', '|'), 1);
    EXPECT_EQ(t, kHyo + "|");
    CString u = kHyo + "\\a\\";
    EXPECT_EQ(u.Remove('\\'), 2);
    EXPECT_EQ(u, kHyo + "a");
    CString v("aaa");
    // Matches do not overlap: "aa" at 0 is replaced, the scan resumes at 2, and the last "a"
    // stays.
    EXPECT_EQ(v.Replace("aa", "b"), 1);
    EXPECT_EQ(v, "ba");
    EXPECT_EQ(v.Replace("", "x"), 0);
}

TEST(CString, MidLeftRightClamp) {
    const CString s("abcdef");
    EXPECT_EQ(s.Mid(2), "cdef");
    EXPECT_EQ(s.Mid(2, 2), "cd");
    // A negative start is taken as 0.
    EXPECT_EQ(s.Mid(-1, 2), "ab");
    EXPECT_EQ(s.Mid(4, 10), "ef");
    EXPECT_EQ(s.Mid(10), "");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Left(99), "abcdef");
    EXPECT_EQ(s.Right(2), "ef");
}

TEST(CString, TrimInsertDelete) {
    CString s(" \t a b \r\n");
    s.TrimLeft();
    EXPECT_EQ(s, "a b \r\n");
    s.TrimRight();
    EXPECT_EQ(s, "a b");
    CString full = SJ("　あ　");  // full-width blanks are not trimmed
    full.Trim();
    EXPECT_EQ(full, SJ("　あ　"));
    CString t = kHyo + "\\\\";
    // Both trailing backslashes go, but the trim stops at 表, whose trail byte is also 0x5C.
    t.TrimRight('\\');
    EXPECT_EQ(t, kHyo);
    CString u("ace");
    u.Insert(1, 'b');
    u.Insert(3, "d");
    u.Insert(99, "f");
    EXPECT_EQ(u, "abcdef");
    u.Delete(1, 2);
    EXPECT_EQ(u, "adef");
    // A count running past the end deletes up to the end.
    u.Delete(3, 99);
    EXPECT_EQ(u, "ade");
}

TEST(CString, CaseAndCompare) {
    CString s = CString("ab") + SJ("ａｂ") + kHyo;
    s.MakeUpper();
    EXPECT_EQ(s, CString("AB") + SJ("ＡＢ") + kHyo);
    s.MakeLower();
    EXPECT_EQ(s, CString("ab") + SJ("ａｂ") + kHyo);
    EXPECT_EQ(CString("abc").CompareNoCase("ABC"), 0);
    EXPECT_EQ(SJ("ａ").CompareNoCase(SJ("Ａ")), 0);
    EXPECT_LT(CString("a").Compare("b"), 0);
    // By character code: a half-width kana byte sorts before any two-byte character.
    EXPECT_LT(SJ("ｱ").Compare(SJ("あ")), 0);
    EXPECT_LT(CString("ab").Compare("abc"), 0);
}

TEST(CString, FormatAndBuffers) {
    CString s;
    s.Format("%d-%s-%.2f-%05d", 12, "x", 1.5, 42);
    EXPECT_EQ(s, "12-x-1.50-00042");
    CString big;
    big.Format("%s", std::string(1000, 'z').c_str());
    EXPECT_EQ(big.GetLength(), 1000);
    char* p = s.GetBuffer(100);
    std::strcpy(p, "new");
    s.ReleaseBuffer();
    EXPECT_EQ(s, "new");
    // Setting length 2 cuts "new" to "ne".
    s.GetBufferSetLength(2);
    EXPECT_EQ(s, "ne");
    CString empty;
    empty.ReleaseBuffer();
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(CString, LoadStringFromTable) {
    static const StringResource table[] = {{61000, "ファイル"}};
    RegisterStringResources(table, 1);
    CString s;
    EXPECT_TRUE(s.LoadString(61000));
    EXPECT_EQ(s, SJ("ファイル"));
    EXPECT_FALSE(s.LoadString(61001));
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, LeadByteAtEndIsOneByte) {
    // A lead byte with no trail byte after it counts as one character, so Find reaches it and
    // MakeReverse moves it alone.
    CString s("a\x95");
    EXPECT_EQ(s.Find('\x95'), 1);
    s.MakeReverse();
    EXPECT_EQ(s, "\x95" "a");
}

}  // namespace
