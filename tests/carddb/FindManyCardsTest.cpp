// Find and filter over enough cards that they search on all cores: the results and the state they
// leave (item position, found stretch) must be those of matching every card in turn.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "CardDataSupport.h"
#include "TextFold.h"

namespace {

constexpr int kCards = 60000;

// Values that share bytes with the searched words (中 and 丁 share a lead byte, ガ and カ a
// folded form, ｶﾞ reads as ガ) without holding them.
const char* const kFiller[] = {"田中村", "北区9丁目30", "中区", "カッコウ", "ｶﾞｯｺ",
                               "user12", "東京",        "ガ",   "",         "央区中"};

// Three items; the words are planted in a few cards, far apart and in different items.
std::string CardText(const std::vector<std::pair<int, std::string>>& planted) {
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % (sizeof kFiller / sizeof kFiller[0]);
    };
    std::vector<std::string> lines(kCards);
    for (std::string& line : lines) {
        line = std::string(kFiller[next()]) + "," + kFiller[next()] + "," + kFiller[next()];
    }
    for (const auto& [card, line] : planted) lines[static_cast<std::size_t>(card)] = line;
    std::string text = "a,b,c\n";
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

struct State {
    int result;
    int itemPos;
    int start;
    int end;
    bool operator==(const State&) const = default;
};

State StateOf(const CQueltData& data, int result) {
    return {result, data.m_findItemPos, data.GetFoundStart(), data.GetFoundEnd()};
}

std::ostream& operator<<(std::ostream& out, const State& s) {
    return out << "card " << s.result << " item " << s.itemPos << " stretch " << s.start << "-"
               << s.end;
}

// FindNext as a walk over the cards one by one.
State StepNext(CQueltData& data, int from) {
    data.m_foundStart = data.m_foundEnd = -1;
    for (int i = from; i < data.DisplayCardCount(); ++i) {
        if (data.MatchCardAt(i, TRUE, 1)) return StateOf(data, i);
    }
    return StateOf(data, -1);
}

class FindManyCardsTest : public CardFixture {
protected:
    void Load(const std::vector<std::pair<int, std::string>>& planted) {
        const CString text = CStringFromUtf8(CardText(planted));
        ASSERT_TRUE(data.LoadFromText(text, FALSE));
        ASSERT_TRUE(reference.LoadFromText(text, FALSE));
        ASSERT_EQ(data.DisplayCardCount(), kCards);
    }
    void Condition(int type, const char* text, int mark) {
        CUIntArray items;
        for (UINT i = 0; i < 3; ++i) items.Add(i);
        ASSERT_TRUE(data.SetFindConditionItems(items, type, S(text), mark));
        ASSERT_TRUE(reference.SetFindConditionItems(items, type, S(text), mark));
    }

    CQueltData data;
    CQueltData reference;
};

TEST_F(FindManyCardsTest, NextFindsTheFirstMatchAsACardByCardWalk) {
    Load({{59999, "x,中央区９丁目３０,y"},
          {33000, "中央区9丁目30,,"},
          {26000, ",,北海道中央区９丁目３０-1"},
          {40000, "ガッコウ,,"},
          {50001, ",ｶﾞｯｺｳ,"}});
    data.WritableAllCard(45000)->SetMark(1);
    reference.WritableAllCard(45000)->SetMark(1);
    const struct {
        int type;
        const char* text;
        int mark;
    } conditions[] = {
        {0, "中央区９丁目３０", 0},  // the first characters are found by their bytes
        {0, "がっこう", 0},          // kana, folded and joined with marks
        {0, "中央区９丁目３０ or ｶﾞｯｺｳ", 0},
        {0, "存在しない語", 0},  // no match anywhere
        {2, "中央区", 0},        // beginning: the stretch starts the value
        {0, "", 3},              // a marked card matches at once
        {0, "中央区", 1},        // only marked cards can match: none does
    };
    for (const auto& c : conditions) {
        Condition(c.type, c.text, c.mark);
        for (int from : {0, 26001, 33001, 41000, 59999, kCards}) {
            data.m_findItemPos = reference.m_findItemPos =
                5;  // left alone when no card is searched
            const int found = data.FindNext(from, TRUE);
            EXPECT_EQ(StateOf(data, found), StepNext(reference, from))
                << c.text << " from " << from;
        }
    }
}

TEST_F(FindManyCardsTest, FilterKeepsTheCardsAndStateOfACardByCardWalk) {
    Load({{100, "中央区,,"}, {30000, ",,中央区"}, {59000, ",中央区x,"}, {59998, "ｶﾞｯｺｳ,,"}});
    for (const char* text : {"中央区", "がっこう", "中央区 or がっこう", "存在しない語"}) {
        Condition(0, text, 0);
        data.ShowAllCards();
        data.m_findItemPos = reference.m_findItemPos = 5;
        data.m_foundStart = reference.m_foundStart = 7;
        std::vector<int> expected;
        for (int i = 0; i < kCards; ++i) {
            if (reference.MatchCardAt(i, TRUE, 1)) expected.push_back(i);
        }
        const int count = data.FilterMatching();
        EXPECT_EQ(count, static_cast<int>(expected.size())) << text;
        EXPECT_EQ(StateOf(data, 0), StateOf(reference, 0)) << text;
        if (!expected.empty()) {
            EXPECT_EQ(VisiblePositions(data), expected) << text;
        }
    }
    // The matches agree with the folded find of each value on its own.
    Condition(0, "中央区", 0);
    data.ShowAllCards();
    data.FilterMatching();
    std::vector<int> byValue;
    for (int i = 0; i < kCards; ++i) {
        const Quelt& card = *reference.GetAllCard(i);
        for (int item = 0; item < 3; ++item) {
            int len = 0;
            if (FindFoldedAt(card.GetValue(item), S("中央区"), 255, len, 0) >= 0) {
                byValue.push_back(i);
                break;
            }
        }
    }
    EXPECT_EQ(VisiblePositions(data), byValue);
}

// The filter over cards an undo copy shares, and over cards already filtered: the same cards are
// shown as a card-by-card walk shows, and the copy keeps its own.
TEST_F(FindManyCardsTest, FilterOverSharedAndFilteredCards) {
    Load({{100, "中央区,,"}, {30000, ",,中央区"}, {45000, "ｶﾞｯｺｳ,,"}, {59000, ",中央区x,"}});
    auto matchingPositions = [&](const char* text) {
        Condition(0, text, 0);
        std::vector<int> positions;
        for (int i = 0; i < kCards; ++i) {
            if (reference.MatchCardAt(i, TRUE, 1)) positions.push_back(i);
        }
        return positions;
    };
    const std::vector<int> wide = matchingPositions("中央区 or がっこう");
    const std::vector<int> narrow = matchingPositions("中央区");
    ASSERT_GT(wide.size(), narrow.size());

    Condition(0, "中央区 or がっこう", 0);
    CQueltData copy;
    copy.CopyFrom(data);
    EXPECT_EQ(data.FilterMatching(), static_cast<int>(wide.size()));
    EXPECT_EQ(VisiblePositions(data), wide);
    EXPECT_EQ(copy.DisplayCardCount(), kCards);
    EXPECT_EQ(VisiblePositions(copy).size(), static_cast<std::size_t>(kCards));

    // Narrowed again: only the shown cards are matched, the hidden ones stay hidden.
    Condition(0, "中央区", 0);
    EXPECT_EQ(data.FilterMatching(), static_cast<int>(narrow.size()));
    EXPECT_EQ(VisiblePositions(data), narrow);
    // Every card matching shows every card.
    Condition(0, "", 4);
    data.ShowAllCards();
    EXPECT_EQ(data.FilterMatching(), kCards);
    EXPECT_EQ(data.DisplayCardCount(), kCards);
}

// Cards of values whose bytes meet in awkward ways (shared lead bytes, trail bytes that are
// letters, kana joining marks, lone lead bytes at a value's end), searched for words and
// beginnings under several fold flags and item lists: every card matches, in the same item and
// stretch, as the folded find of each value on its own says.
TEST(FindManyCardsDifferential, MatchesAreThoseOfEachValueOnItsOwn) {
    std::vector<std::string> fragments;
    for (const char* p : {"中", "央", "丁", "表", "ガ", "カ", "゛", "ｶ",  "ﾞ",  "a", "A", "ａ",
                          "u",  "Ｕ", "ｕ", "う", "ウ", "ヴ", "9",  "９", "ー", "@", "J", "ぱ"})
        fragments.push_back(CStringFromUtf8(p).ToStdString());
    for (const char* raw : {"\x92", "\x82", "\x83"}) fragments.emplace_back(raw);
    std::mt19937 rng(23);
    auto pick = [&] { return fragments[rng() % fragments.size()]; };
    constexpr int kValues = 6;
    CQueltData data;
    ASSERT_TRUE(data.LoadFromText("a,b,c,d,e,f\n", FALSE));
    data.DeleteDisplayedCards();
    for (int i = 0; i < 10000; ++i) {
        Quelt card;
        const int values = 1 + static_cast<int>(rng() % kValues);  // some cards lack values
        for (int v = 0; v < values; ++v) {
            std::string value;
            for (int k = static_cast<int>(rng() % 9); k > 0; --k) value += pick();
            card.AppendValue(CString(std::string_view(value)));
        }
        data.AppendCard(card);
    }
    std::vector<std::string> words;
    for (const char* p : {"Ｕu", "ｕ", "う", "中央", "ガ", "ｶﾞ", "ヴ", "９a", "ぱ", "J"})
        words.push_back(CStringFromUtf8(p).ToStdString());
    words.emplace_back("\x82");
    const std::vector<std::vector<UINT>> itemLists = {{0, 1, 2, 3, 4, 5}, {4, 1}, {5, 0, 3}};
    for (int flags : {0, 1, 15, 255}) {
        data.m_foldFlags = flags;
        for (const std::string& word : words) {
            for (int type : {static_cast<int>(CQueltData::kFindWords), 2}) {
                for (const std::vector<UINT>& list : itemLists) {
                    SCOPED_TRACE(U(CString(std::string_view(word))) + " flags " +
                                 std::to_string(flags) + " type " + std::to_string(type) +
                                 " items " + std::to_string(list.size()));
                    CUIntArray items;
                    for (UINT item : list) items.Add(item);
                    ASSERT_TRUE(data.SetFindConditionItems(items, type, word.c_str(), 0));
                    std::vector<int> expected;
                    for (int i = 0; i < data.DisplayCardCount(); ++i) {
                        const Quelt& card = *data.CardAt(i);
                        int at = -1, len = 0, start = -1;
                        for (UINT item : list) {
                            const char* value = static_cast<int>(item) < card.GetCount()
                                                    ? card.GetValue(static_cast<int>(item))
                                                    : "";
                            at = FindFoldedAt(value, word.c_str(), flags, len, 0);
                            if (type == 2 ? at == 0 : at >= 0) break;
                            at = -1;
                        }
                        if (at >= 0) {
                            expected.push_back(i);
                            start = at;
                        }
                        data.m_foundStart = data.m_foundEnd = -1;
                        ASSERT_EQ(data.MatchCardAt(i, TRUE, 1) != FALSE, at >= 0) << "card " << i;
                        if (at >= 0) {
                            ASSERT_EQ(data.GetFoundStart(), start) << "card " << i;
                            ASSERT_EQ(data.GetFoundEnd(), start + len) << "card " << i;
                        }
                    }
                    std::vector<int> found;
                    for (int i = data.FindNext(0, TRUE); i >= 0; i = data.FindNext(i + 1, TRUE))
                        found.push_back(i);
                    EXPECT_EQ(found, expected);
                    EXPECT_EQ(data.FilterMatching(), static_cast<int>(expected.size()));
                    data.ShowAllCards();
                }
            }
        }
    }
}

}  // namespace
