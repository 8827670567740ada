// Changes of many cards or items in one pass give what the same changes one at a time give: new
// cards with their automatic values, cards inserted as a block, cards deleted by a set of display
// indices, items deleted together. A snapshot shares the cards, and neither side sees the other's
// changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CardFixture.h"
#include "Clock.h"
#include "QueltData.h"

namespace {

constexpr std::time_t kNoon = 1704252896;

// The whole state of the cards as text: items, every card in file order with values, flags,
// mark and visible flag, the display list as file positions.
std::string CardsText(const CQueltData& d) {
    std::ostringstream out;
    for (int i = 0; i < d.GetItemCount(); ++i) out << d.m_header.GetValue(i) << "|";
    std::map<const Quelt*, int> at;
    for (int i = 0; i < d.GetAllCardCount(); ++i) {
        const Quelt* c = d.GetAllCard(i);
        at[c] = i;
        out << "\n" << c->IsMarked() << c->IsSelected();
        for (int k = 0; k < c->GetCount(); ++k) out << " " << c->GetQuoteFlag(k) << "'" << c->GetValue(k) << "'";
    }
    out << "\nshown";
    for (int i = 0; i < d.DisplayCardCount(); ++i) out << " " << at[d.CardAt(i)];
    return out.str();
}

class BlockChanges : public CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        platform_testing::SetClock(kNoon);
    }
    void TearDown() override {
        platform_testing::SetClock(std::nullopt);
        CardFixture::TearDown();
    }
    // Items with automatic values over n cards numbered 1..n (the odd ones hidden when filtered).
    static void Make(CQueltData& d, int n, bool filtered) {
        std::string text = "no,before,first,fixed,today,plain\n";
        for (int i = 1; i <= n; ++i) text += std::to_string(i * 10) + ",b" + std::to_string(i) + ",f" + std::to_string(i) + ",,,p\n";
        ASSERT_TRUE(d.LoadFromText(text.c_str(), FALSE));
        if (n == 0) d.DeleteDisplayedCards();
        const char* defaults[] = {"AutoNumber()", "Before()", "First()", "line\\nbreak", "Today(%Y)", ""};
        for (int k = 0; k < 6; ++k) d.m_header.GetItemProperty(k).m_defaultStr = defaults[k];
        if (filtered) {
            for (int i = 0; i < n; i += 2) d.WritableAllCard(i)->SetSelected(0);
            d.RebuildDisplayList();
        }
    }
};

TEST_F(BlockChanges, NewCardsEqualOneByOne) {
    const struct {
        const char* name;
        int cards;
        bool filtered;
        int at;  // display index, -1 to append
        int count;
        bool templated;
        bool computedBefore;  // an item computing its value whose initial value is Before()
    } cases[] = {
        {"append", 6, false, -1, 5, false, false},
        {"insert at the first", 6, false, 0, 5, false, false},
        {"insert in the middle", 6, false, 3, 5, false, false},
        {"insert after the last", 6, false, 6, 4, false, false},
        {"filtered, in the middle", 9, true, 2, 4, false, false},
        {"filtered, appended", 9, true, -1, 4, false, false},
        {"no card at all", 0, false, 0, 3, false, false},
        {"no card, appended", 0, false, -1, 3, false, false},
        {"a template", 6, false, 2, 3, true, false},
        {"a computed Before()", 6, false, 2, 3, false, true},
        {"many", 40, false, 17, 1200, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CQueltData block, single;
        for (CQueltData* d : {&block, &single}) {
            Make(*d, c.cards, c.filtered);
            if (c.templated && d->DisplayCardCount() > 1) d->SetTemplateCard(1);
            if (c.computedBefore) d->m_header.GetItemProperty(5).m_calcString = "%[no]+1";
            if (c.computedBefore) d->m_header.GetItemProperty(5).m_defaultStr = "Before()";
        }
        block.NewCards(c.at, c.count);
        for (int k = 0; k < c.count; ++k) single.NewCard(c.at);
        EXPECT_EQ(CardsText(block), CardsText(single));
        // Automatic numbers count on from the largest.
        if (!c.templated && c.cards == 6 && !c.filtered) {
            EXPECT_EQ(CardsText(block).find("'61'") != std::string::npos, true);
        }
    }
}

TEST_F(BlockChanges, CardsAddedAsABlockEqualOneByOne) {
    for (bool filtered : {false, true}) {
        for (int at : {0, 2, 4, 9}) {
            SCOPED_TRACE(std::to_string(at) + (filtered ? " filtered" : ""));
            CQueltData block, single;
            Make(block, 8, filtered);
            Make(single, 8, filtered);
            std::vector<Quelt> cards;
            for (int i = 0; i < 3; ++i) cards.emplace_back(CString(("new" + std::to_string(i) + ",a,b,c,d,e\n").c_str()));
            block.AddCardsBefore(at, cards);
            for (std::size_t i = 0; i < cards.size(); ++i) single.AddCardBefore(at + static_cast<int>(i), cards[i]);
            EXPECT_EQ(CardsText(block), CardsText(single));
        }
    }
}

TEST_F(BlockChanges, CardsDeletedBySetEqualOneByOne) {
    std::mt19937 rng(11);
    for (int round = 0; round < 20; ++round) {
        const bool filtered = round % 2 == 1;
        CQueltData block, single;
        Make(block, 30, filtered);
        Make(single, 30, filtered);
        // Any order, repeats, and an index past the end.
        CUIntArray chosen;
        std::vector<int> once;
        const int shown = block.DisplayCardCount();
        for (int k = 0; k < 12; ++k) {
            const int i = static_cast<int>(rng() % static_cast<unsigned>(shown));
            chosen.Add(static_cast<UINT>(i));
            once.push_back(i);
        }
        chosen.Add(static_cast<UINT>(shown + 3));
        std::sort(once.begin(), once.end());
        once.erase(std::unique(once.begin(), once.end()), once.end());
        block.DeleteCards(chosen);
        for (auto i = once.rbegin(); i != once.rend(); ++i) single.DeleteCard(*i);
        ASSERT_EQ(CardsText(block), CardsText(single)) << round;
    }
}

// Deleting by display index against a plain model of the two lists: which cards go, the order
// of those left in file order and in the display, shown in file order or reversed, with the cards'
// notes of their places current, out of date after swaps, or rewritten by a snapshot that shares
// the cards and must not change.
TEST_F(BlockChanges, CardsDeletedBySetMatchAPlainModel) {
    enum class Notes { current, swapped, snapshot };
    struct Case {
        const char* name;
        std::vector<UINT> indices;  // display indices; 99 stands for the last one shown
    };
    const std::vector<Case> cases = {
        {"none", {}},
        {"first", {0}},
        {"last", {99}},
        {"scattered", {5, 1, 3, 1, 7}},
        {"first and last", {99, 0}},
        {"all", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 99}},
    };
    for (int shape = 0; shape < 4; ++shape) {
        const bool filtered = shape % 2 == 1, reversed = shape >= 2;
        for (Notes notes : {Notes::current, Notes::swapped, Notes::snapshot}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (filtered ? " filtered" : "") + (reversed ? " reversed" : "") +
                             " notes " + std::to_string(static_cast<int>(notes)));
                CQueltData d, snapshot;
                Make(d, 20, filtered);
                if (reversed) {
                    std::vector<Quelt*> order = d.DisplayCards().ToVector();
                    std::reverse(order.begin(), order.end());
                    d.DisplayCards().Reorder(order);
                    d.DisplayReordered();
                }
                if (notes == Notes::swapped) {
                    d.SwapCards(0, d.DisplayCardCount() - 1);
                    d.SwapCards(1, 2);
                }
                std::string shared;
                if (notes == Notes::snapshot) {
                    snapshot.CopyFrom(d);
                    snapshot.SwapCards(0, snapshot.DisplayCardCount() - 1);
                    snapshot.GetAllCardIndex(1);  // renumbers the shared cards' notes
                    shared = CardsText(snapshot);
                }
                // The model: the first value of every card in file order, the display as positions.
                std::vector<std::string> all;
                for (int i = 0; i < d.GetAllCardCount(); ++i) all.push_back(d.GetAllCard(i)->GetValue(0));
                std::vector<std::string> shown;
                for (int i = 0; i < d.DisplayCardCount(); ++i) shown.push_back(d.CardAt(i)->GetValue(0));
                const auto last = static_cast<UINT>(shown.size() - 1);
                CUIntArray chosen;
                std::vector<std::string> doomed;
                for (UINT i : c.indices) {
                    const UINT at = i == 99 ? last : i;
                    if (at >= shown.size()) continue;
                    chosen.Add(at);
                    doomed.push_back(shown[at]);
                }
                const auto gone = [&](const std::string& v) {
                    return std::find(doomed.begin(), doomed.end(), v) != doomed.end();
                };
                all.erase(std::remove_if(all.begin(), all.end(), gone), all.end());
                shown.erase(std::remove_if(shown.begin(), shown.end(), gone), shown.end());

                d.DeleteCards(chosen);
                std::vector<std::string> allAfter, shownAfter;
                for (int i = 0; i < d.GetAllCardCount(); ++i) allAfter.push_back(d.GetAllCard(i)->GetValue(0));
                for (int i = 0; i < d.DisplayCardCount(); ++i) {
                    shownAfter.push_back(d.CardAt(i)->GetValue(0));
                    EXPECT_EQ(d.GetAllCard(d.GetAllCardIndex(i)), d.CardAt(i));
                }
                EXPECT_EQ(allAfter, all);
                EXPECT_EQ(shownAfter, shown);
                if (notes == Notes::snapshot) {
                    EXPECT_EQ(CardsText(snapshot), shared);
                }
            }
        }
    }
}

TEST_F(BlockChanges, ItemsDeletedTogetherEqualOneByOne) {
    for (int firstLine : {1, 0}) {
        SCOPED_TRACE(firstLine);
        CQueltData block, single;
        for (CQueltData* d : {&block, &single}) {
            Make(*d, 5, false);
            d->SetFirstLineIsItemNames(firstLine);
            d->m_header.GetItemProperty(4).m_defaultStr = "kept";
        }
        block.DeleteItems({0, 2, 3});
        for (int i : {3, 2, 0}) single.DeleteItem(i);
        EXPECT_EQ(CardsText(block), CardsText(single));
        EXPECT_EQ(block.m_header.GetItemProperty(1).m_defaultStr, "kept");
    }
}

TEST_F(BlockChanges, ASnapshotSharesTheCardsUntilEitherSideChangesOne) {
    CQueltData data, snapshot;
    Make(data, 3000, false);
    const std::string start = CardsText(data);
    snapshot.CopyFrom(data);
    EXPECT_EQ(snapshot.CardAt(2500), data.CardAt(2500));
    // Writes through either side stay on that side.
    data.WritableCardAt(2500)->SetValue(0, "changed");
    data.WritableAllCard(7)->SetMark(1);
    data.SwapCards(0, 1);
    snapshot.WritableCardAt(5)->SetValue(1, "other");
    EXPECT_NE(snapshot.CardAt(2500), data.CardAt(2500));
    EXPECT_EQ(CStringToUtf8(snapshot.CardAt(2500)->GetValue(0)), "25010");
    EXPECT_EQ(snapshot.CardAt(7)->IsMarked(), 0);
    EXPECT_EQ(CStringToUtf8(data.CardAt(5)->GetValue(1)), "b6");
    // Sorting, filtering and item changes copy what they change.
    CQueltData again;
    again.CopyFrom(snapshot);
    const std::string shared = CardsText(snapshot);
    again.SortByItem(0, 1);
    again.SetFindCondition(1, CQueltData::kFindEqual, "b7", 0);
    again.FilterMatching();
    again.InsertItem(2, "new");
    again.DeleteCards([] {
        CUIntArray a;
        a.Add(0);
        return a;
    }());
    EXPECT_EQ(CardsText(snapshot), shared);
    // Exchanging puts each side's cards back.
    data.Exchange(snapshot);
    EXPECT_EQ(CStringToUtf8(data.CardAt(5)->GetValue(1)), "other");
    EXPECT_NE(CardsText(data), start);
}

TEST_F(BlockChanges, FiguresOfSeveralItemsInOnePassEqualOneItemAtATime) {
    CQueltData d;
    ASSERT_TRUE(d.LoadFromText("long name,b,c\n,x\ny,\nabc,\"1\n2\n3\",\nz,,q\n", FALSE));
    d.WritableCardAt(1)->SetValue(0, "a\r\nb");
    for (bool filtered : {false, true}) {
        if (filtered) {
            d.WritableCardAt(2)->SetSelected(0);
            d.RebuildDisplayList();
        }
        const std::vector<CQueltData::ItemFigures> all = d.ComputeItemFigures({0, 1, 2});
        for (int n = 0; n < 3; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(all[n].maxLength, d.GetMaxValueLength(n));
            EXPECT_EQ(all[n].minLength, d.GetMinValueLength(n));
            EXPECT_EQ(all[n].averageLength, d.GetAverageValueLength(n));
            EXPECT_EQ(all[n].maxLineCount, d.GetMaxLineCount(n));
        }
    }
}

}  // namespace
