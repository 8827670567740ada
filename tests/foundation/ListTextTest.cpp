/*
 * Checks the list-text helpers that split a string into CStringArray pieces, find a matching close
 * bracket, trim entries and quote items that hold spaces. Double-byte characters are included,
 * whose trail bytes must never be taken for separators or brackets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Codec932.h"
#include "ListText.h"
#include "TextSupport.h"

namespace {

// Turns each entry into UTF-8 so that whole arrays compare with EXPECT_EQ and print readably when
// a check fails.
std::vector<std::string> Utf8(const CStringArray& a) {
    std::vector<std::string> out;
    for (int i = 0; i < a.GetSize(); ++i) out.push_back(CStringToUtf8(a[i]));
    return out;
}

using Pieces = std::vector<std::string>;

// A trailing empty piece is dropped, but leading and inner ones are kept. Empty text gives no
// pieces, and an empty separator leaves the text whole.
TEST(ListText, SplitByString) {
    const struct {
        const char* text;
        const char* sep;
        Pieces pieces;
    } cases[] = {
        {"a,,b,", ",", {"a", "", "b"}},
        {"", ",", {}},
        {",a", ",", {"", "a"}},
        {"a<>b<>", "<>", {"a", "b"}},
        {"表\\a", "\\", {"表", "a"}},  // the trail byte of 表 is no separator
        {"ab", "", {"ab"}},
    };
    for (const auto& c : cases) {
        CStringArray a;
        // Added first to show that pieces are appended to what the array already holds; it is
        // removed before the comparison.
        a.Add("kept");
        SplitByString(S(c.text), S(c.sep), a);
        a.RemoveAt(0);
        EXPECT_EQ(Utf8(a), c.pieces) << c.text;
    }
}

// Runs of separators give no empty pieces. Yet empty text gives one empty piece, while text made
// only of separators gives none.
TEST(ListText, SplitByAnyChar) {
    const struct {
        const char* text;
        const char* seps;
        Pieces pieces;
    } cases[] = {
        {" a  b ", " ", {"a", "b"}},
        {"", " ", {""}},
        {"   ", " ", {}},
        {"a,b;;c", ",;", {"a", "b", "c"}},
        {"表|ソ", "\\|", {"表", "ソ"}},
    };
    for (const auto& c : cases) {
        CStringArray a;
        SplitByAnyChar(S(c.text), c.seps, a);
        EXPECT_EQ(Utf8(a), c.pieces) << c.text;
    }
}

// Each splitter guards only its own grouping: commas inside quotes split when brackets are the
// guard, and commas inside brackets split when quotes are.
TEST(ListText, SplitOutsideBracketsAndQuotes) {
    const struct {
        const char* text;
        Pieces brackets;
        Pieces quotes;
    } cases[] = {
        {"a(1,2),b", {"a(1,2)", "b"}, {"a(1", "2)", "b"}},
        {"\"a,b\",c", {"\"a", "b\"", "c"}, {"\"a,b\"", "c"}},
        {",a,,b,", {"", "a", "", "b"}, {"", "a", "", "b"}},
        {"", {}, {}},
        {"f(g(1,2),3),4", {"f(g(1,2),3)", "4"}, {"f(g(1", "2)", "3)", "4"}},
        {"a),b", {"a)", "b"}, {"a)", "b"}},  // a close byte at depth 0 changes nothing
    };
    for (const auto& c : cases) {
        CStringArray a, b;
        SplitOutsideBrackets(c.text, ",", '(', ')', a);
        SplitOutsideQuotes(c.text, ",", '"', b);
        EXPECT_EQ(Utf8(a), c.brackets) << c.text;
        EXPECT_EQ(Utf8(b), c.quotes) << c.text;
    }
}

// In a(b)c)d the open bracket at 1 raises the depth and the close at 3 lowers it, so the close at
// 5 is returned. An open bracket that never closes gives -1.
TEST(ListText, FindMatchingClose) {
    EXPECT_EQ(FindMatchingClose("a(b)c)d", ')', '('), 5);
    EXPECT_EQ(FindMatchingClose("(()", ')', '('), -1);
    EXPECT_EQ(FindMatchingClose(")", ')', '('), 0);
    EXPECT_EQ(FindMatchingClose("", ')', '('), -1);
    // Trail bytes are never brackets: ゾ is 0x83 0x5D (']'), ー is 0x81 0x5B ('[').
    EXPECT_EQ(FindMatchingClose(S("ゾ]"), ']', '['), 2);
    EXPECT_EQ(FindMatchingClose(S("ー]"), ']', '['), 2);
}

TEST(ListText, TrimAndQuote) {
    CStringArray a;
    a.Add(" a ");
    a.Add("\tb\r\n");
    a.Add("");
    TrimStringArray(a);
    EXPECT_EQ(Utf8(a), (Pieces{"a", "b", ""}));

    EXPECT_EQ(QuoteItemsWithSpaces("a b;c;\"d e\";f g", ";", "\""), "\"a b\";c;\"d e\";\"f g\"");
    EXPECT_EQ(QuoteItemsWithSpaces("x y", ",", "'"), "'x y'");
    EXPECT_EQ(QuoteItemsWithSpaces("", ",", "'"), "");
}

}  // namespace
