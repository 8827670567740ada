#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "CardDataSupport.h"

namespace {

class SortTest : public CardFixture {};

TEST_F(SortTest, OneKey) {
    struct Case {
        std::vector<std::string> values;
        int mode;
        int flags;
        std::vector<std::string> sorted;
    };
    const Case cases[] = {
        {{"b", "a", "B"}, 0, 255, {"a", "b", "B"}},  // b and B equal: the order shown decides
        {{"B", "a", "b"}, 0, 255, {"a", "B", "b"}},
        {{"b", "a", "B"}, 0, 0, {"B", "a", "b"}},
        {{"b", "a", "B"}, 2, 255, {"b", "B", "a"}},
        {{"10", "9", "abc", "1,000"}, 1, 255, {"abc", "9", "10", "1,000"}},
        {{"1", "3", "2"}, 3, 255, {"3", "2", "1"}},
        {{"x", "0", "y", "-1"}, 1, 255, {"-1", "x", "0", "y"}},  // no number counts as 0
        {{"ab", "a", ""}, 0, 255, {"", "a", "ab"}},              // a text that ends first
        {{"ｶﾞ", "カ", "ガ"}, 0, 1, {"カ", "ｶﾞ", "ガ"}},          // folded width, joined marks
        {{"c", "a", "b"}, 9, 255, {"c", "a", "b"}},              // an unknown mode compares equal
        {{"only"}, 0, 255, {"only"}},
        {{}, 0, 255, {}},
    };
    for (const Case& c : cases) {
        CQueltData data;
        FillColumn(data, c.values);
        data.m_foldFlags = c.flags;
        data.SortByItem(0, c.mode);
        EXPECT_EQ(AllValues(data), c.sorted);
        EXPECT_EQ(ShownValues(data), c.sorted);
        ASSERT_EQ(data.m_sortKeys.GetSize(), 1);
    }
}

TEST_F(SortTest, MarkKeyAndSeveralKeys) {
    CQueltData data;
    FillData(data, {"k,n", "b,1", "a,5", "b,30", "a,7", "b,4"});
    data.WritableAllCard(0)->SetMark(1);
    data.WritableAllCard(3)->SetMark(1);
    data.SortByItem(2, 0);  // the mark key: unmarked first, each group in the order shown
    EXPECT_EQ(AllValues(data, 1), (std::vector<std::string>{"5", "30", "4", "1", "7"}));
    data.SortByItem(2, 3);
    EXPECT_EQ(AllValues(data, 1), (std::vector<std::string>{"1", "7", "5", "30", "4"}));

    CQueltSortArray keys;
    keys.Add(new CQueltSort(0, 0));
    keys.Add(new CQueltSort(1, 3));
    EXPECT_TRUE(data.SetSortKeys(keys));
    EXPECT_EQ(AllValues(data, 1), (std::vector<std::string>{"7", "5", "30", "4", "1"}));
    // The data's own keys given back to it.
    EXPECT_TRUE(data.SetSortKeys(data.m_sortKeys));
    EXPECT_EQ(data.m_sortKeys.GetSize(), 2);
}

TEST_F(SortTest, ASortTellsWhetherItMovedCards) {
    CQueltData data;
    FillData(data, {"k,n", "b,1", "a,2", "c,3"});
    data.SortByItem(0, 0);
    EXPECT_TRUE(data.SortMovedCards());
    data.SortByItem(0, 0);
    EXPECT_FALSE(data.SortMovedCards()) << "sorted again by the same key";
    // Hidden cards count: the order of the file is what a save writes.
    HidePositions(data, {0, 2});
    data.SortByItem(1, 1);
    EXPECT_TRUE(data.SortMovedCards());
    EXPECT_EQ(AllValues(data), (std::vector<std::string>{"b", "a", "c"}));
    data.SortByItem(1, 1);
    EXPECT_FALSE(data.SortMovedCards());
    // A key the file does not have sorts nothing.
    CQueltSortArray keys;
    keys.Add(new CQueltSort(7, 0));
    host.Answer(IDOK);
    EXPECT_FALSE(data.SetSortKeys(keys));
    EXPECT_FALSE(data.SortMovedCards());
}

TEST_F(SortTest, KeysNamingMissingItems) {
    CQueltData data;
    FillData(data, {"k,n", "b,1", "a,2"});
    CQueltSortArray keys;
    keys.Add(new CQueltSort(1, 0));
    keys.Add(new CQueltSort(3, 0));
    keys.Add(new CQueltSort(0, 0));
    host.Answer(IDOK);
    EXPECT_FALSE(data.SetSortKeys(keys));
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_NE(CStringToUtf8(host.Questions()[0].text).find("整列指定項目"), std::string::npos);
    ASSERT_EQ(data.m_sortKeys.GetSize(), 1);  // the keys before the bad one
    EXPECT_EQ(AllValues(data), (std::vector<std::string>{"b", "a"}));  // nothing sorted
}

TEST_F(SortTest, FilteredSortReordersEveryCardAndRepeats) {
    CQueltData data;
    FillColumn(data, {"5", "9", "1", "7", "3", "8", "2", "6", "4", "0"});
    HidePositions(data, {1, 2, 3, 5, 6, 8, 9});
    ASSERT_EQ(ShownValues(data), (std::vector<std::string>{"5", "3", "6"}));
    data.SortByItem(0, 1);
    EXPECT_EQ(AllValues(data),
              (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(ShownValues(data), (std::vector<std::string>{"3", "5", "6"}));

    // Equal keys: the shown cards in the order shown, then the hidden ones in file order, the
    // same every time.
    CQueltData equal;
    FillData(equal, {"k,id", "x,h1", "x,s1", "x,h2", "x,s2"});
    HidePositions(equal, {0, 2});
    equal.SwapCards(0, 1);  // shown: s2, s1
    equal.SortByItem(0, 0);
    const std::vector<std::string> once = AllValues(equal, 1);
    EXPECT_EQ(once, (std::vector<std::string>{"s2", "s1", "h1", "h2"}));
    equal.SortByItem(0, 0);
    EXPECT_EQ(AllValues(equal, 1), once);
    EXPECT_EQ(equal.GetAllCard(2)->GetSerial(), 2);
}

TEST_F(SortTest, SortAgreesWithCompareCards) {
    std::mt19937 rng(11);
    static const char* const kTexts[] = {"a", "A",     "ｱ", "ア", "あ", "10",
                                         "9", "1,000", "",  "-2", "b"};
    for (int round = 0; round < 100; ++round) {
        CQueltData data;
        ASSERT_TRUE(data.LoadFromText("p,q\n", FALSE));
        data.DeleteDisplayedCards();
        const int n = static_cast<int>(rng() % 15);
        for (int i = 0; i < n; ++i) {
            Quelt card;
            card.AppendValue(CStringFromUtf8(kTexts[rng() % 11]));
            card.AppendValue(CStringFromUtf8(kTexts[rng() % 11]));
            card.SetMark(static_cast<int>(rng() % 2));
            card.SetSelected(rng() % 4 != 0);
            data.AppendCard(card);
        }
        data.m_foldFlags = static_cast<int>(rng() % 16);
        CQueltSortArray keys;
        const int count = static_cast<int>(rng() % 3) + 1;
        for (int k = 0; k < count; ++k)
            keys.Add(new CQueltSort(static_cast<int>(rng() % 3), static_cast<int>(rng() % 4)));
        ASSERT_TRUE(data.SetSortKeys(keys));
        for (int i = 0; i + 1 < data.GetAllCardCount(); ++i) {
            EXPECT_LT(data.CompareCards(*data.GetAllCard(i), *data.GetAllCard(i + 1)), 0);
        }
    }
}

// Files larger than one block of the sort's passes on several cores: the order is the stable
// order of the keys (the shown cards as shown, then the hidden ones in file order), whether every
// card is shown or not, and an undo copy sharing the cards keeps its own order.
TEST_F(SortTest, ManyCardsSortAsCardByCardComparisonsOrderThem) {
    std::mt19937 rng(5);
    static const char* const kNames[] = {"あ", "ア", "ｱ", "a", "A", "b", "ｶﾞ", "ガ", "", "10"};
    // Numbers whose ordinals differ in high and low bits alike, and texts that read as 0.
    static const char* const kNumbers[] = {"-3", "0", "-0", "2.5",         "\"1,000\"",   "1e3",
                                           "x",  "",  "3",  "-1000000.25", "99999999999", "-1"};
    std::string text = "name,n,key,id\n";
    for (int i = 0; i < 90000; ++i) {
        text += kNames[rng() % 10];
        text += std::string(",") + kNumbers[rng() % 12] + ",";
        text += "x" + std::to_string(rng() % 50000) + "," + std::to_string(i) + "\n";
    }
    struct Case {
        std::vector<std::pair<int, int>> keys;  // item, mode
        bool hide;
        bool undo;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 3}}, false, false},
        {{{2, 2}}, false, true},          // many distinct texts, descending
        {{{0, 2}, {4, 0}}, true, false},  // the mark key after a text key
        {{{1, 1}, {0, 0}, {2, 0}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        CQueltData data;
        ASSERT_TRUE(data.LoadFromText(CStringFromUtf8(text), FALSE));
        data.m_foldFlags = 255;
        for (int i = 0; i < data.GetAllCardCount(); i += 7) data.WritableAllCard(i)->SetMark(1);
        if (c.hide) {
            for (int i = 0; i < data.GetAllCardCount(); i += 3)
                data.WritableAllCard(i)->SetSelected(0);
            data.RebuildDisplayList();
        }
        // Each card's place before the sort, in the order its serial follows: shown cards as
        // shown, then the hidden ones.
        std::vector<int> serialOfId(static_cast<std::size_t>(data.GetAllCardCount()));
        int next = 0;
        for (int i = 0; i < data.DisplayCardCount(); ++i)
            serialOfId[std::stoul(U(data.CardAt(i)->ValueView(3)))] = next++;
        for (int i = 0; i < data.GetAllCardCount(); ++i) {
            if (!data.GetAllCard(i)->IsSelected())
                serialOfId[std::stoul(U(data.GetAllCard(i)->ValueView(3)))] = next++;
        }
        CQueltData copy;
        if (c.undo) copy.CopyFrom(data);
        const std::vector<std::string> copyIds = AllValues(copy, 3);

        CQueltSortArray keys;
        for (const auto& [item, mode] : c.keys) keys.Add(new CQueltSort(item, mode));
        ASSERT_TRUE(data.SetSortKeys(keys));
        // Serials as above, and each card before the next one in the card-by-card comparison
        // (which ends with the serial): that is one order only.
        std::vector<std::string> shown;
        for (int i = 0; i < data.GetAllCardCount(); ++i) {
            const Quelt& card = *data.GetAllCard(i);
            ASSERT_EQ(card.GetSerial(), serialOfId[std::stoul(U(card.ValueView(3)))]);
            if (i > 0) { ASSERT_LT(data.CompareCards(*data.GetAllCard(i - 1), card), 0) << i; }
            if (card.IsSelected()) shown.push_back(U(card.ValueView(3)));
        }
        EXPECT_EQ(ShownValues(data, 3), shown);
        EXPECT_EQ(AllValues(copy, 3), copyIds);
    }
}

// Enough distinct texts that their order is found on several cores, in parts split by their
// first twelve characters: long shared beginnings, texts that are the beginning of others and
// repeated texts, in the order of their characters (ASCII here). Equal texts, met in several
// blocks of cards, take one rank: the second key, the card's number descending, orders them.
TEST_F(SortTest, ManyDistinctTextsSortInCharacterOrder) {
    std::mt19937 rng(11);
    static const char* const kStarts[] = {"", "a", "mail-address-", "mail-address-of-", "z9"};
    std::vector<std::string> values;
    std::string text = "key,id\n";
    for (int i = 0; i < 150000; ++i) {
        values.push_back(kStarts[rng() % 5] + std::to_string(rng() % 120000));
        text += values.back() + "," + std::to_string(i) + "\n";
    }
    std::vector<int> order(values.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const std::string& x = values[static_cast<std::size_t>(a)];
        const std::string& y = values[static_cast<std::size_t>(b)];
        return x != y ? x < y : a > b;
    });
    std::vector<std::string> expected;
    for (const int i : order) expected.push_back(std::to_string(i));
    CQueltData data;
    ASSERT_TRUE(data.LoadFromText(CStringFromUtf8(text), FALSE));
    CQueltSortArray keys;
    keys.Add(new CQueltSort(0, 0));
    keys.Add(new CQueltSort(1, 3));
    ASSERT_TRUE(data.SetSortKeys(keys));
    EXPECT_EQ(AllValues(data, 1), expected);
}

TEST_F(SortTest, FindCardByValueAndTheIndex) {
    CQueltData data;
    FillColumn(data, {"x", "x", "y", "x"});
    EXPECT_EQ(data.FindCardByValue(0, "x"), 0);
    EXPECT_EQ(data.FindCardByValue(0, "X"), -1);  // byte for byte
    EXPECT_EQ(data.FindCardByValue(3, ""), 0);    // a missing value is empty

    CQueltIndex& index = data.m_index;
    EXPECT_EQ(index.Find("x"), -1);  // not built
    index.Build(&data, 0, 7);
    ASSERT_EQ(index.GetSize(), 3);  // neighbours with equal keys give one entry
    EXPECT_EQ(index.GetAt(0).m_key, "x");
    EXPECT_EQ(index.GetAt(0).m_card, 0);
    EXPECT_EQ(index.GetAt(1).m_card, 3);
    EXPECT_EQ(index.GetAt(2).m_key, "y");
    EXPECT_EQ(index.GetOptions(), 7);
    EXPECT_EQ(index.Find("x"), 0);  // the lowest position, as the linear search
    EXPECT_EQ(index.Find("y"), 2);
    EXPECT_EQ(index.Find("z"), -1);
    EXPECT_FALSE(index.IsStale());

    // Once the data changes, the index is stale and answers as the linear search does.
    HidePositions(data, {0});
    EXPECT_TRUE(index.IsStale());
    EXPECT_EQ(index.Find("x"), 0);  // card 1 is now the first shown
    EXPECT_EQ(index.Find("y"), 1);
    data.WritableCardAt(1)->SetValue(0, "z");
    data.NoteChanged();
    EXPECT_EQ(index.Find("z"), 1);
    index.Build(&data, 0, 0);
    EXPECT_EQ(index.Find("z"), 1);
    EXPECT_EQ(index.Find("y"), -1);
    index.Clear();
    EXPECT_EQ(index.GetSize(), 0);
    EXPECT_EQ(index.Find("x"), -1);

    // Keys order by code page 932 characters: ASCII, half-width kana, two-byte characters.
    CQueltData kana;
    FillColumn(kana, {"ア", "ｱ", "b", "a"});
    kana.m_index.Build(&kana, 0, 0);
    std::vector<std::string> keys;
    for (int i = 0; i < kana.m_index.GetSize(); ++i)
        keys.push_back(U(kana.m_index.GetAt(i).m_key.View()));
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "ｱ", "ア"}));
}

TEST_F(SortTest, ChangesAreCounted) {
    CQueltData data;
    FillColumn(data, {"a", "b"});
    unsigned last = data.GetChangeCount();
    auto changed = [&]() {
        const unsigned now = data.GetChangeCount();
        const bool moved = now != last;
        last = now;
        return moved;
    };
    data.SortByItem(0, 2);
    EXPECT_TRUE(changed());
    data.SwapCards(0, 1);
    EXPECT_TRUE(changed());
    data.AppendItem("w");
    EXPECT_TRUE(changed());
    data.DeleteCard(0);
    EXPECT_TRUE(changed());
    EXPECT_EQ(data.ReplaceInItem(0, "b", "c", FALSE, nullptr, FALSE), 1);  // counted only
    EXPECT_FALSE(changed());
    EXPECT_EQ(data.ReplaceInItem(0, "b", "c", FALSE, nullptr), 1);
    EXPECT_TRUE(changed());
    EXPECT_EQ(data.ReplaceInItem(0, "b", "c", FALSE, nullptr), 0);
    EXPECT_FALSE(changed());
    CQueltData other;
    other.Exchange(data);
    EXPECT_TRUE(changed());
}

}  // namespace
