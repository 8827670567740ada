#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "CardDataSupport.h"
#include "QueltSelectSet.h"
#include "QueltSortSet.h"

namespace {

class FilterTest : public CardFixture {
protected:
    static CUIntArray Items(std::initializer_list<UINT> items) {
        CUIntArray a;
        for (UINT i : items) a.Add(i);
        return a;
    }
    // A condition on item 0: type 0 unless given, folded.
    static CQueltSelect Condition(const char* text, int selectMode, int searchMode = 0) {
        CQueltSelect c;
        c.Items.Add(0);
        c.SelectString = CStringFromUtf8(text);
        c.SearchMode = searchMode;
        c.SelectMode = selectMode;
        c.ISearch = c.ZSearch = c.HSearch = c.YSearch = 0;
        return c;
    }
};

TEST_F(FilterTest, NarrowWidenInvertHide) {
    CQueltData data;
    FillColumn(data, {"a", "b", "c"});
    data.SetFindCondition(0, 1, "b", 0);
    EXPECT_EQ(data.FilterMatching(), 1);
    EXPECT_EQ(ShownValues(data), std::vector<std::string>{"b"});
    data.SetFindCondition(0, 1, "a", 0);
    EXPECT_EQ(data.FilterMatching(), 0);  // a is not displayed
    EXPECT_EQ(ShownValues(data), std::vector<std::string>{"b"});
    EXPECT_EQ(data.Widen(), 1);
    EXPECT_EQ(ShownValues(data), (std::vector<std::string>{"a", "b"}));

    data.ShowAllCards();
    EXPECT_EQ(data.Widen(), 0);  // nothing filtered
    EXPECT_EQ(data.DisplayCardCount(), 3);

    CQueltData ten;
    FillColumn(ten, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
    HidePositions(ten, {0, 1, 2, 4, 5, 7, 8});
    ten.InvertFilter();
    EXPECT_EQ(VisiblePositions(ten), (std::vector<int>{0, 1, 2, 4, 5, 7, 8}));

    CQueltData five;
    FillColumn(five, {"a", "b", "c", "d", "e"});
    five.WritableAllCard(1)->SetMark(1);
    five.WritableAllCard(3)->SetMark(1);
    EXPECT_EQ(five.HideMarkedCards(), 2);
    EXPECT_EQ(ShownValues(five), (std::vector<std::string>{"a", "c", "e"}));
    for (int i = 0; i < 5; ++i) five.WritableAllCard(i)->SetMark(1);
    five.ShowAllCards();
    EXPECT_EQ(five.HideMarkedCards(), 5);
    EXPECT_EQ(five.DisplayCardCount(), 5);  // nothing would be left: the filter is inverted
    // Inverting shows every card, those hidden before too.
    five.WritableAllCard(4)->SetMark(0);
    HidePositions(five, {4});
    EXPECT_EQ(five.HideMarkedCards(), 4);
    EXPECT_EQ(five.DisplayCardCount(), 5);
}

TEST_F(FilterTest, ShowAllCardsForgetsTheConditionsInForce) {
    CQueltData data;
    FillColumn(data, {"a", "b"});
    data.m_selectSet.Name = "n";
    data.m_selectSet.Options = 3;
    data.m_selectSet.Select.Add(new CQueltSelect(Condition("a", 0)));
    HidePositions(data, {0});
    data.ShowAllCards();
    EXPECT_EQ(data.DisplayCardCount(), 2);
    EXPECT_TRUE(data.m_selectSet.Select.IsEmpty());
    EXPECT_TRUE(data.m_selectSet.Name.IsEmpty());
    EXPECT_EQ(data.m_selectSet.Options, 0);
}

TEST_F(FilterTest, Duplicates) {
    struct Case {
        std::vector<std::string> values;
        bool laterOnly;
        int pairs;
        std::vector<int> visible;
    };
    const Case cases[] = {
        {{"x", "y", "x", "x"}, false, 3, {0, 2, 3}},
        {{"x", "y", "x", "x"}, true, 3, {2, 3}},
        {{"Ａ", "A"}, false, 0, {0, 1}},  // byte for byte: no pair, all stay
        {{"a", "b"}, true, 0, {0, 1}},
        {{"a", "b", "a", "b"}, true, 2, {2, 3}},
    };
    for (const Case& c : cases) {
        CQueltData data;
        FillColumn(data, c.values);
        EXPECT_EQ(data.FilterDuplicates(Items({0}), c.laterOnly), c.pairs);
        EXPECT_EQ(VisiblePositions(data), c.visible);
    }
    // Hidden cards take no part.
    CQueltData data;
    FillColumn(data, {"x", "x", "y", "y"});
    HidePositions(data, {0});
    EXPECT_EQ(data.FilterDuplicates(Items({0}), FALSE), 1);
    EXPECT_EQ(VisiblePositions(data), (std::vector<int>{2, 3}));
}

TEST_F(FilterTest, OtherFile) {
    CQueltData data, other;
    FillData(data, {"k,v", "1,a", "2,b", "1,c", "3,a"});
    FillData(other, {"key,val", "1,a", "1,z", "9,b", "3,a"});
    EXPECT_EQ(data.FilterByOtherFile(other, 0, 0), 5);  // 1 twice for each of two cards, 3 once
    EXPECT_EQ(VisiblePositions(data), (std::vector<int>{0, 2, 3}));
    data.ShowAllCards();
    EXPECT_EQ(data.FilterByOtherFile(other, -1, -1), 2);  // identical cards only
    EXPECT_EQ(VisiblePositions(data), (std::vector<int>{0, 3}));
    data.ShowAllCards();
    EXPECT_EQ(data.FilterByOtherFile(other, 1, 0), 0);
    EXPECT_EQ(data.DisplayCardCount(), 4);
    // The other file's hidden cards take no part; a card with more values is not identical.
    HidePositions(other, {0});
    EXPECT_EQ(data.FilterByOtherFile(other, -1, -1), 1);
    EXPECT_EQ(VisiblePositions(data), std::vector<int>{3});
    data.ShowAllCards();
    data.WritableAllCard(3)->AppendValue("");
    EXPECT_EQ(data.FilterByOtherFile(other, -1, -1), 0);
}

// The pairwise loops, as a check of the grouped filters.
std::vector<int> NaiveDuplicates(const CQueltData& data, const CUIntArray& items, bool laterOnly,
                                 int& pairs) {
    const int n = data.DisplayCardCount();
    std::vector<char> show(static_cast<std::size_t>(n));
    pairs = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (data.CardAt(i)->HasSameValues(*data.CardAt(j), items)) {
                show[static_cast<std::size_t>(j)] = 1;
                if (!laterOnly) show[static_cast<std::size_t>(i)] = 1;
                ++pairs;
            }
        }
    }
    std::vector<int> v;
    for (int i = 0; i < data.GetAllCardCount(); ++i) {
        const Quelt* card = data.GetAllCard(i);
        bool visible = card->IsSelected();
        for (int k = 0; k < n; ++k) {
            if (data.CardAt(k) == card) visible = pairs == 0 || show[static_cast<std::size_t>(k)];
        }
        if (visible) v.push_back(i);
    }
    return v;
}

std::vector<int> NaiveOtherFile(const CQueltData& data, const CQueltData& other, int here,
                                int there, int& pairs) {
    pairs = 0;
    std::vector<char> show(static_cast<std::size_t>(data.GetAllCardCount()));
    for (int i = 0; i < data.GetAllCardCount(); ++i) {
        const Quelt* a = data.GetAllCard(i);
        if (!a->IsSelected()) continue;
        for (int j = 0; j < other.DisplayCardCount(); ++j) {
            const Quelt* b = other.CardAt(j);
            const bool equal =
                here == -1 ? a->IsEqual(*b) != FALSE : a->ValueView(here) == b->ValueView(there);
            if (equal) {
                show[static_cast<std::size_t>(i)] = 1;
                ++pairs;
            }
        }
    }
    std::vector<int> v;
    for (int i = 0; i < data.GetAllCardCount(); ++i) {
        if (data.GetAllCard(i)->IsSelected() && (pairs == 0 || show[static_cast<std::size_t>(i)]))
            v.push_back(i);
    }
    return v;
}

// Removing duplicates as a card at a time: each displayed card deletes the later displayed
// cards equal to it in every value.
void NaiveRemoveDuplicates(CQueltData& data) {
    for (int i = 0; i < data.DisplayCardCount(); ++i) {
        for (int j = i + 1; j < data.DisplayCardCount();) {
            if (data.CardAt(i)->IsEqual(*data.CardAt(j))) {
                data.DeleteCard(j);
            } else {
                ++j;
            }
        }
    }
}

// Every card in file order: its visible flag and values.
std::vector<std::string> CardLines(const CQueltData& data) {
    std::vector<std::string> lines;
    for (int i = 0; i < data.GetAllCardCount(); ++i) {
        const Quelt* card = data.GetAllCard(i);
        std::string line = card->IsSelected() ? "+" : "-";
        for (int k = 0; k < card->GetCount(); ++k) line += "|" + U(card->ValueView(k));
        lines.push_back(line);
    }
    return lines;
}

void FillRandom(CQueltData& data, std::mt19937& rng, int cards, int hidden) {
    ASSERT_TRUE(data.LoadFromText("a,b,c\n", FALSE));
    data.DeleteDisplayedCards();
    static const char* const kValues[] = {"x", "y", "X", "", "ｱ"};
    for (int i = 0; i < cards; ++i) {
        Quelt card;
        for (int k = 0; k < 3; ++k)
            card.AppendValue(CStringFromUtf8(kValues[rng() % (k == 0 ? 5 : 2)]));
        card.SetSelected(static_cast<int>(rng() % 100) >= hidden);
        data.AppendCard(card);
    }
}

TEST_F(FilterTest, GroupedFiltersEqualThePairwiseLoops) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        CQueltData data, other;
        FillRandom(data, rng, static_cast<int>(rng() % 12), 20);
        FillRandom(other, rng, static_cast<int>(rng() % 8), 20);
        CUIntArray items;
        for (UINT k = 0; k < 3; ++k) {
            if (rng() % 2) items.Add(k);
        }
        const bool laterOnly = rng() % 2;
        int pairs = 0;
        const std::vector<int> expected = NaiveDuplicates(data, items, laterOnly, pairs);
        CQueltData copy;
        copy.CopyFrom(data);
        EXPECT_EQ(copy.FilterDuplicates(items, laterOnly), pairs);
        EXPECT_EQ(VisiblePositions(copy), expected);

        CQueltData removed, naive;
        removed.CopyFrom(data);
        naive.CopyFrom(data);
        NaiveRemoveDuplicates(naive);
        EXPECT_EQ(removed.DeleteDuplicateCards(), data.GetAllCardCount() - naive.GetAllCardCount());
        EXPECT_EQ(CardLines(removed), CardLines(naive));
        EXPECT_EQ(ShownValues(removed, 1), ShownValues(naive, 1));

        const int here = static_cast<int>(rng() % 4) - 1;
        const int there = here == -1 ? -1 : static_cast<int>(rng() % 3);
        const std::vector<int> expectedOther = NaiveOtherFile(data, other, here, there, pairs);
        EXPECT_EQ(data.FilterByOtherFile(other, here, there), pairs);
        EXPECT_EQ(VisiblePositions(data), expectedOther);
    }
}

// Over enough cards that the groups are found in parts on several cores: the same cards shown,
// in the same order, and the same pairs as groups of equal values found by value give, with
// hidden cards, with the cards shared with an undo copy, and with laterOnly.
TEST_F(FilterTest, DuplicatesOfManyCardsAreTheGroupsOfEqualValues) {
    std::mt19937 rng(11);
    CQueltData base;
    ASSERT_TRUE(base.LoadFromText("a,b,c\n", FALSE));
    base.DeleteDisplayedCards();
    constexpr int kCards = 40000;
    for (int i = 0; i < kCards; ++i) {
        Quelt card;
        card.AppendValue(CStringFromUtf8("v" + std::to_string(rng() % 18000)));
        card.AppendValue(CStringFromUtf8(std::to_string(i)));
        // A missing third value is equal only to another missing one.
        if (rng() % 4) card.AppendValue(CStringFromUtf8(rng() % 2 ? "x" : ""));
        card.SetSelected(rng() % 5 != 0);
        base.AppendCard(card);
    }
    base.RebuildDisplayList();
    struct Case {
        std::vector<UINT> items;
        BOOL laterOnly;
        bool shared;
    };
    const Case cases[] = {{{0}, FALSE, false}, {{0}, TRUE, false}, {{0, 2}, FALSE, true},
                          {{2, 0}, TRUE, true}, {{1}, FALSE, false}};
    for (const Case& c : cases) {
        CQueltData data, undo;
        data.CopyFrom(base);
        if (c.shared) undo.CopyFrom(data);
        CUIntArray items;
        for (UINT k : c.items) items.Add(k);
        // The expected: groups by value, in display order.
        std::map<std::vector<std::string>, std::vector<int>> groups;
        for (int i = 0; i < data.DisplayCardCount(); ++i) {
            std::vector<std::string> key;
            for (UINT k : c.items) {
                const Quelt* card = data.CardAt(i);
                key.push_back(static_cast<int>(k) < card->GetCount() ? "=" + U(card->ValueView(static_cast<int>(k))) : "-");
            }
            groups[key].push_back(i);
        }
        long long pairs = 0;
        std::vector<char> show(static_cast<std::size_t>(data.DisplayCardCount()));
        for (const auto& [key, members] : groups) {
            const long long g = static_cast<long long>(members.size());
            pairs += g * (g - 1) / 2;
            for (std::size_t m = 0; m < members.size(); ++m)
                show[static_cast<std::size_t>(members[m])] = g > 1 && !(c.laterOnly && m == 0);
        }
        std::vector<const Quelt*> expected;
        for (int i = 0; i < data.DisplayCardCount(); ++i) {
            if (pairs == 0 || show[static_cast<std::size_t>(i)]) expected.push_back(data.CardAt(i));
        }
        std::vector<std::string> expectedValues;
        for (const Quelt* card : expected) expectedValues.push_back(U(card->ValueView(1)));

        EXPECT_EQ(data.FilterDuplicates(items, c.laterOnly), pairs) << c.items.size();
        std::vector<std::string> shown;
        for (int i = 0; i < data.DisplayCardCount(); ++i) shown.push_back(U(data.CardAt(i)->ValueView(1)));
        EXPECT_EQ(shown, expectedValues) << c.items.size() << " " << c.laterOnly;
        int visible = 0;
        for (int i = 0; i < data.GetAllCardCount(); ++i) visible += data.GetAllCard(i)->IsSelected();
        EXPECT_EQ(visible, data.DisplayCardCount());
        if (c.shared) {
            // The undo copy keeps what it showed.
            EXPECT_EQ(undo.DisplayCardCount(), base.DisplayCardCount());
        }
    }
}

TEST_F(FilterTest, ExtractMatching) {
    CQueltData data;
    FillData(data, {"k,v", "a,1", "b,2", "a,3", "a,4"});
    HidePositions(data, {2});
    data.WritableAllCard(3)->SetMark(1);
    data.SetFindCondition(0, 1, "a", 0);
    struct Case {
        int mode;
        std::vector<std::string> values;  // of item v
    };
    const Case cases[] = {
        {0, {"1", "3", "4"}},       // every card that matches, in file order
        {1, {"1", "4"}},            // the displayed cards that match
        {2, {"1", "2", "3", "4"}},  // the displayed cards and the hidden ones that match, once
        {7, {}},
    };
    for (const Case& c : cases) {
        CQueltData target;
        CUIntArray keep;
        keep.Add(0);
        keep.Add(1);
        EXPECT_EQ(data.ExtractMatching(target, c.mode, keep), static_cast<int>(c.values.size()));
        EXPECT_EQ(target.GetItemCount(), 1);
        EXPECT_EQ(U(target.m_header.ValueView(0)), "v");
        EXPECT_EQ(std::vector<UINT>(keep.begin(), keep.end()), std::vector<UINT>{1});
        EXPECT_EQ(ShownValues(target), c.values) << c.mode;  // every copy is shown
    }
    CQueltData target;
    CUIntArray keep;
    data.ExtractMatching(target, 0, keep);
    EXPECT_EQ(target.GetAllCard(2)->IsMarked(), 1);
    EXPECT_EQ(target.GetItemCount(), 2);
    EXPECT_EQ(VisiblePositions(data), (std::vector<int>{0, 1, 3}));  // the source is unchanged
}

TEST_F(FilterTest, ApplyOneCondition) {
    TitleHost titles;
    CQueltData data;
    FillColumn(data, {"a", "b", "ab", "c"});

    // An item that no longer exists: the message, and the display as it was.
    CQueltSelect bad = Condition("a", 0);
    bad.Items.Add(5);
    bad.ISearch = 1;
    host.Answer(IDOK);
    EXPECT_EQ(bad.Apply(data), 4);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_NE(CStringToUtf8(host.Questions()[0].text).find("存在しない項目が絞り込み指定"),
              std::string::npos);
    EXPECT_EQ(data.DisplayCardCount(), 4);
    EXPECT_EQ(data.m_foldFlags, 0x0D);  // the fold flags are taken over
    EXPECT_EQ(std::vector<UINT>(data.m_findItems.begin(), data.m_findItems.end()),
              std::vector<UINT>{0});

    // A new filter with no filter active: nothing matched, every card stays shown.
    titles.title = "t";
    EXPECT_EQ(Condition("z", 0).Apply(data), 0);
    EXPECT_EQ(data.DisplayCardCount(), 4);
    EXPECT_EQ(titles.title, "t");

    EXPECT_EQ(Condition("a", 0).Apply(data), 2);
    EXPECT_EQ(VisiblePositions(data), (std::vector<int>{0, 2}));
    EXPECT_EQ(Condition("b", 1).Apply(data), 1);  // narrows
    EXPECT_EQ(VisiblePositions(data), std::vector<int>{2});
    data.m_selectSet.Select.Add(new CQueltSelect(Condition("a", 0)));
    data.m_selectSet.Select.Add(new CQueltSelect(Condition("b", 1)));

    // A new filter while filtered: shown from all cards; when it finds nothing, the previous
    // filter comes back with its conditions in force and the title.
    titles.title = "doc - filtered";
    titles.titleBeforeFilter = "doc";
    EXPECT_EQ(Condition("z", 0).Apply(data), 0);
    EXPECT_EQ(VisiblePositions(data), std::vector<int>{2});
    EXPECT_EQ(titles.title, "doc - filtered");
    EXPECT_EQ(data.m_selectSet.Select.GetSize(), 2);
    EXPECT_EQ(Condition("c", 0).Apply(data), 1);
    EXPECT_EQ(VisiblePositions(data), std::vector<int>{3});
    EXPECT_EQ(titles.title, "doc");  // the command adds its suffix again
    EXPECT_TRUE(data.m_selectSet.Select.IsEmpty());

    EXPECT_EQ(Condition("b", 2).Apply(data), 2);  // widens
    EXPECT_EQ(VisiblePositions(data), (std::vector<int>{1, 2, 3}));

    CQueltSelect invert;
    invert.Type = 1;
    EXPECT_EQ(invert.Apply(data), 1);
    EXPECT_EQ(VisiblePositions(data), std::vector<int>{0});
    CQueltSelect hideMarked;
    hideMarked.Type = 2;
    data.WritableAllCard(0)->SetMark(1);
    EXPECT_EQ(hideMarked.Apply(data), 4);  // nothing would be left: inverted
}

TEST_F(FilterTest, ApplyConditionSetStopsAtZero) {
    TitleHost titles;
    CQueltData data;
    FillColumn(data, {"ab", "b", "abc", "c"});
    CQueltSelectSet set;
    set.Select.Add(new CQueltSelect(Condition("a", 1)));
    set.Select.Add(new CQueltSelect(Condition("z", 1)));
    set.Select.Add(new CQueltSelect(Condition("c", 1)));
    EXPECT_EQ(set.Apply(data), 1);
    // The first is in force; the second matched nothing and is not.
    ASSERT_EQ(data.m_selectSet.Select.GetSize(), 1);
    EXPECT_EQ(data.m_selectSet.Select[0]->SelectString, "a");
    EXPECT_EQ(VisiblePositions(data), (std::vector<int>{0, 2}));  // the third was not applied

    // A widening condition that adds nothing does not stop the set.
    data.ShowAllCards();
    CQueltSelectSet widening;
    widening.Select.Add(new CQueltSelect(Condition("c", 0)));
    widening.Select.Add(new CQueltSelect(Condition("z", 2)));
    widening.Select.Add(new CQueltSelect(Condition("b", 2)));
    EXPECT_EQ(widening.Apply(data), 3);
    EXPECT_EQ(VisiblePositions(data), (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(data.m_selectSet.Select.GetSize(), 2);  // the widening that added nothing is left out
    EXPECT_EQ(data.m_selectSet.Select[1]->SelectString, "b");

    // Applying the conditions in force themselves works from a copy of them.
    data.ShowAllCards();
    data.m_selectSet.Select.Add(new CQueltSelect(Condition("b", 0)));
    data.m_selectSet.Select.Add(new CQueltSelect(Condition("c", 1)));
    EXPECT_EQ(data.m_selectSet.Apply(data), 2);
    EXPECT_EQ(VisiblePositions(data), std::vector<int>{2});

    // A pattern error stops the set and appends nothing more.
    data.ShowAllCards();
    CQueltSelectSet failing;
    failing.Select.Add(new CQueltSelect(Condition("(", 1, 10)));
    EXPECT_EQ(failing.Apply(data), 0);
    EXPECT_TRUE(data.HasMatchError());
    EXPECT_TRUE(data.m_selectSet.Select.IsEmpty());
    EXPECT_EQ(data.DisplayCardCount(), 4);
}

TEST_F(FilterTest, ApplySortSet) {
    CQueltData data;
    FillColumn(data, {"b", "c", "a"});
    CQueltSortSet set;
    set.Sort.Add(new CQueltSort(0, 2));
    EXPECT_EQ(set.Apply(data), 1);
    EXPECT_EQ(AllValues(data), (std::vector<std::string>{"c", "b", "a"}));
    ASSERT_EQ(data.m_sortKeys.GetSize(), 1);
    EXPECT_EQ(data.m_sortKeys[0]->SortMode, 2);
}

}  // namespace
