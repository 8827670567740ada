#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "CardDataSupport.h"

namespace {

class FindTest : public CardFixture {};

struct MatchCase {
    int type;
    const char* text;  // UTF-8
    int flags;
    const char* value;  // UTF-8
    bool matches;
    int start = -1;  // the stretch reported (-1: none)
    int end = -1;
};

TEST_F(FindTest, MatchTypes) {
    const MatchCase cases[] = {
        // An empty search text: only types 1 and 9 look at the value.
        {1, "", 255, "", true},
        {1, "", 255, "a", false},
        {9, "", 255, "a", true},
        {9, "", 255, "", false},
        {0, "", 255, "a", false},
        {2, "", 255, "a", false},
        {8, "", 255, "a", false},
        {10, "", 255, "a", false},
        // Words: or, and (a full-width blank too), phrases, left to right without precedence.
        {0, "東京 or 大阪", 255, "大阪府", true, 0, 4},
        {0, "東京 or 大阪", 255, "京都", false},
        {0, "東京　大阪", 255, "東京と大阪", true, 0, 4},
        {0, "東京　大阪", 255, "東京", false},
        {0, "\"東京 大阪\"", 255, "東京 大阪", true, 0, 9},
        {0, "\"東京 大阪\"", 255, "東京と大阪", false},
        {0, "\"ab\"", 255, "xaby", true, 1, 3},
        {0, "\"a\"", 255, "xay", false},  // three bytes: a word with its quotes
        {0, "\"a\"", 255, "x\"a\"", true, 1, 4},
        {0, "or", 255, "color", true, 3, 5},
        {0, "a OR b c", 255, "bc", true, 0, 1},  // (a or b) and c
        {0, "a OR b c", 255, "b", false},
        {0, "a b And c", 255, "c", false},  // ((a and b) and c)
        {0, "a b And c", 255, "cab", true, 1, 2},
        {0, "a b or c", 255, "c", true, 0, 1},  // (a and b) or c
        {0, "a b or c", 255, "a", false},
        {0, "x or b", 255, "ab", true, 1, 2},  // the first word found gives the stretch
        {0, "b a", 255, "ab", true, 1, 2},
        {0, "ｶﾞｯｺｳ", 15, "がっこう", true, 0, 8},
        {0, "ｶﾞｯｺｳ", 0, "がっこう", false},
        // Equal, beginning, ending, not containing, not equal, folded.
        {1, "abc", 255, "ABC", true},
        {1, "abc", 0, "ABC", false},
        {2, "ab", 255, "ABc", true, 0, 2},
        {2, "ab", 255, "cab", false},
        {2, "ｶﾞ", 1, "ガス", true, 0, 2},
        {3, "abc", 255, "xxabc", true, 2, 5},
        {3, "abc", 255, "abcabc", true, 3, 6},  // the occurrence at the end counts
        {3, "abc", 255, "ab", false},
        {3, "abc", 255, "abcx", false},
        {3, "ｺｳ", 15, "ガッコウ", true, 4, 8},
        {3, "カ゛", 1, "ガ", true, 0, 2},
        {8, "x", 255, "abc", true},
        {8, "X", 255, "xa", false},
        {9, "abc", 255, "ABC", false},
        {9, "abc", 2, "ａｂｃ", true},
        // Comparisons by the shape of the search text.
        {4, "10:30", 255, "9:45", false},
        {4, "10:30", 255, "11:00", true},
        {7, "10:30", 255, "1000", false},  // no ':' in the value
        {6, "2019/10/01", 255, "19/10/17", true},
        {6, "2019/10/01", 255, "abc", false},  // not a date: 30 December 1899
        {5, "2019/10/01", 255, "abc", true},
        {5, "2019/10/01", 255, "2019/9/30", true},
        {5, "2019/10/01", 255, "2019/10/1", false},
        {4, "12/25", 255, "12/31", true},
        {4, "12/25", 255, "12月31日", true},
        {4, "12/25", 255, "1231", false},  // no separator
        {4, "12月5日", 255, "12/6", true},
        {4, "1月5日", 255, "12/1", false},  // not a month-day shape: a text comparison
        {7, "2020/05", 255, "2020/4", true},
        {7, "2020年05月", 255, "2020年6月", false},
        {7, "2020年05月", 255, "2020", false},
        {5, "1,000", 255, "\\900", true},
        {5, "1,000", 255, "1,200", false},
        {6, "5", 255, "5", true},
        {6, "5", 255, "abc", false},
        {4, "B", 255, "a", false},
        {4, "B", 255, "c", true},
        {4, "B", 0, "a", true},  // unfolded, a is above B
        // Regular expressions: ignore case with the case fold.
        {10, "^a.c$", 255, "abc", true},
        {10, "^a.c$", 255, "ABC", true},
        {10, "^a.c$", 0, "ABC", false},
        {10, "表", 0, "x表y", true},
    };
    for (const MatchCase& c : cases) {
        CQueltData data;
        FillColumn(data, {c.value});
        data.m_foldFlags = c.flags;
        data.SetFindCondition(0, c.type, CStringFromUtf8(c.text), 0);
        const int found = data.FindNext(0, TRUE);
        SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + " [" + c.text + "] on [" +
                     c.value + "]");
        EXPECT_EQ(found, c.matches ? 0 : -1);
        EXPECT_FALSE(data.HasMatchError());
        if (c.matches) {
            EXPECT_EQ(data.GetFoundStart(), c.start);
            EXPECT_EQ(data.GetFoundEnd(), c.end);
            EXPECT_EQ(data.m_findItemPos, 0);
        }
    }
}

TEST_F(FindTest, SplitSearchWords) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
        std::vector<UINT> ops;
    };
    const Case cases[] = {
        {"a b", {"a", "b"}, {0, 1}},
        {"  a   or　b  ", {"a", "b"}, {0, 0}},
        {"or", {"or"}, {0}},
        {"or a", {"or", "a"}, {0, 1}},
        {"a and or b", {"a", "or", "b"}, {0, 1, 1}},
        {"a or", {"a"}, {0}},
        {"\"a b\"", {"a b"}, {0}},
        {"　", {}, {}},
    };
    for (const Case& c : cases) {
        CStringArray words;
        CUIntArray ops;
        CQueltData::SplitSearchWords(CStringFromUtf8(c.text), words, ops);
        std::vector<std::string> w;
        for (int i = 0; i < words.GetSize(); ++i) w.push_back(U(words[i].View()));
        std::vector<UINT> o(ops.begin(), ops.end());
        std::vector<std::string> expected;
        for (const std::string& e : c.words)
            expected.push_back(U(CStringFromUtf8(e.c_str()).View()));
        EXPECT_EQ(w, expected) << c.text;
        EXPECT_EQ(o, c.ops) << c.text;
    }
    // The full-width blank (0x81 0x40) is found by character: 0x88 0x81 then '@' holds none.
    CStringArray words;
    CUIntArray ops;
    CQueltData::SplitSearchWords("\x88\x81@x", words, ops);
    ASSERT_EQ(words.GetSize(), 1);
    EXPECT_EQ(words[0], "\x88\x81@x");
}

TEST_F(FindTest, NextAndPreviousStepThroughItems) {
    CQueltData data;
    FillData(data, {"p,q", "x,x", "y,x"});
    CUIntArray items;
    items.Add(0);
    items.Add(1);
    ASSERT_TRUE(data.SetFindConditionItems(items, 0, "x", 0));
    EXPECT_EQ(data.FindNext(0, TRUE), 0);
    EXPECT_EQ(data.m_findItemPos, 0);
    EXPECT_EQ(data.FindNext(0, FALSE), 0);
    EXPECT_EQ(data.m_findItemPos, 1);
    EXPECT_EQ(data.FindNext(0, FALSE), 1);
    EXPECT_EQ(data.m_findItemPos, 1);
    EXPECT_EQ(data.FindNext(1, FALSE), -1);  // after the last item of the last card
    EXPECT_EQ(data.GetFoundStart(), -1);

    data.m_findItemPos = 1;
    EXPECT_EQ(data.FindPrevious(1), 0);  // item 0 of card 1 is y; card 0 starts at its last item
    EXPECT_EQ(data.m_findItemPos, 1);
    EXPECT_EQ(data.FindPrevious(0), 0);
    EXPECT_EQ(data.m_findItemPos, 0);
    EXPECT_EQ(data.FindPrevious(0), -1);
    EXPECT_EQ(data.FindPrevious(7), 1);  // beyond the last card: the last card, fresh

    // A partial item list stops at the bad item and keeps the earlier condition.
    CUIntArray bad;
    bad.Add(1);
    bad.Add(2);
    EXPECT_FALSE(data.SetFindConditionItems(bad, 3, "y", 1));
    EXPECT_EQ(std::vector<UINT>(data.m_findItems.begin(), data.m_findItems.end()),
              std::vector<UINT>{1});
    EXPECT_EQ(data.m_findType, 0);
    EXPECT_EQ(data.m_findText, "x");
}

TEST_F(FindTest, MarkPreFilter) {
    CQueltData data;
    FillColumn(data, {"a", "b", "a", "b"});
    data.WritableAllCard(1)->SetMark(1);
    data.WritableAllCard(2)->SetMark(1);
    struct Case {
        int mark;
        const char* text;
        int type;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {3, "", 0, {"b", "a"}},                                // marked cards match at once
        {4, "", 0, {"a", "b"}}, {3, "b", 0, {"b", "a", "b"}},  // the others are searched
        {1, "a", 0, {"a"}},                                    // only marked cards can match
        {2, "a", 0, {"a"}},     {2, "", 1, {}},                // nothing matches: all stay shown
    };
    for (const Case& c : cases) {
        data.ShowAllCards();
        data.SetFindCondition(0, c.type, c.text, c.mark);
        const int n = data.FilterMatching();
        EXPECT_EQ(n, static_cast<int>(c.shown.size())) << c.mark << c.text;
        EXPECT_EQ(ShownValues(data), c.shown.empty() ? AllValues(data) : c.shown)
            << c.mark << c.text;
    }
    data.SetFindCondition(0, 0, "", 3);
    EXPECT_EQ(data.FindNext(0, TRUE), 1);
    EXPECT_EQ(data.m_findItemPos, -1);
}

TEST_F(FindTest, SearchInsideOneValue) {
    struct Case {
        const char* value;
        const char* text;
        int flags;
        bool forward;
        int offset;
        int start;  // -1: not found
        int end;
    };
    const Case cases[] = {
        {"abcabc", "abc", 255, true, 0, 0, 3},
        {"abcabc", "abc", 255, true, 1, 3, 6},
        {"abcabc", "abc", 255, true, 4, -1, -1},
        {"abcabc", "abc", 255, false, 6, 3, 6},
        {"abcabc", "abc", 255, false, 5, 0, 3},
        {"abcabc", "abc", 255, false, 2, -1, -1},
        {"aaaa", "aa", 255, false, 4, 2, 4},
        // Never from a trail byte: 表 is 0x95 0x5C, ポ is 0x83 0x7C.
        {"表表", "\\", 0, false, 4, -1, -1},
        {"表表", "\\", 0, true, 0, -1, -1},
        {"表\\表", "\\", 0, false, 5, 2, 3},
        {"ポポ", "|", 0, false, 4, -1, -1},
        {"ポ|", "|", 0, false, 3, 2, 3},
        {"ポポ", "ﾎﾟ", 1, false, 4, 2, 4},
        {"＝、", "＝", 0, false, 4, 0, 2},  // 0x81 0x81 0x81 0x41: no match from the trail byte
        {"ポポ", "ポ", 1, false, 3, 0,
         2},  // an offset inside a character: only whole ones before it
        {"ポポ", "ポ", 1, true, 1, 2, 4},  // ...and after it
    };
    for (const Case& c : cases) {
        CQueltData data;
        FillColumn(data, {c.value});
        data.m_foldFlags = c.flags;
        data.SetFindCondition(0, 0, CStringFromUtf8(c.text), 0);
        data.m_foundStart = data.m_foundEnd = -1;
        const BOOL found =
            c.forward ? data.FindInItemForward(0, c.offset) : data.FindInItemBackward(0, c.offset);
        SCOPED_TRACE(std::string(c.value) + " / " + c.text +
                     (c.forward ? " forward " : " backward ") + std::to_string(c.offset));
        EXPECT_EQ(found != FALSE, c.start >= 0);
        EXPECT_EQ(data.GetFoundStart(), c.start);
        EXPECT_EQ(data.GetFoundEnd(), c.end);
    }
}

TEST_F(FindTest, PatternErrorsStopAndChangeNothing) {
    CQueltData data;
    FillColumn(data, {"a", std::string(30, 'a') + "b", "c"});
    HidePositions(data, {2});

    data.SetFindCondition(0, 10, "(", 0);
    EXPECT_EQ(data.FindNext(0, TRUE), -1);
    EXPECT_EQ(data.GetMatchStatus(), RegExpStatus::InvalidPattern);
    EXPECT_FALSE(data.GetMatchErrorText().IsEmpty());
    EXPECT_EQ(data.FilterMatching(), -1);
    EXPECT_EQ(data.Widen(), -1);
    EXPECT_EQ(VisiblePositions(data), (std::vector<int>{0, 1}));
    CQueltData target;
    CUIntArray keep;
    EXPECT_EQ(data.ExtractMatching(target, 0, keep), -1);
    EXPECT_EQ(target.GetItemCount(), 0);

    // A runaway pattern ends promptly with the limit error.
    data.SetFindCondition(0, 10, "(a+)+$", 0);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(data.FilterMatching(), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    EXPECT_EQ(data.GetMatchStatus(), RegExpStatus::LimitReached);
    EXPECT_EQ(VisiblePositions(data), (std::vector<int>{0, 1}));

    // The next operation that succeeds clears the error.
    data.SetFindCondition(0, 10, "^a$", 0);
    EXPECT_EQ(data.FilterMatching(), 1);
    EXPECT_FALSE(data.HasMatchError());
    EXPECT_EQ(ShownValues(data), std::vector<std::string>{"a"});
}

}  // namespace
