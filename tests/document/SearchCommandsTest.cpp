// The search, next, previous and replace commands of the document, seen through recording
// views: where a match is shown, where the focus goes, what is said, and when replace takes its
// undo snapshot.
#include "CommandIds.h"
#include "FakeViews.h"
#include "PassDisplay.h"
#include "ProfileStore.h"
#include "QueltHints.h"
#include "StandardIds.h"
#include "SearchFixture.h"

namespace {

using Texts = std::vector<std::string>;

class SearchCommands : public SearchFixture {
protected:
    void SetUp() override {
        SearchFixture::SetUp();
        Fill(doc.GetData(),
             "名前,住所,メモ\n山田,東京,\n田中,大阪,東京タワー\n佐藤,東京都,東京駅\n鈴木,名古屋,\n");
        doc.AddView(&form);
        doc.AddView(&list);
        doc.AddView(&pane);
        doc.active = &list;
    }
    void TearDown() override {
        for (FakeView* v : {&form, &list, &pane}) doc.RemoveView(v);
        SearchFixture::TearDown();
    }
    void Command(UINT id) { doc.OnCmdMsg(id, 0, nullptr, nullptr); }
    void ClearRecords() {
        for (FakeView* v : {&form, &list, &pane}) {
            v->calls.clear();
            v->updates.clear();
        }
    }
    // Answers the search dialog: the chosen items (the caret on the first, none: the caret
    // item stays), the text, the type and the mark mode.
    void Search(std::vector<int> items, const char* text, int type = 0, int mark = 0) {
        Then([=](UINT id, CDialog& d) {
            EXPECT_EQ(id, 101u);
            if (!items.empty()) SelectItems(d, items, items[0]);
            Choose(d, 118, type);
            Choose(d, 225, mark);
            Type(d, 158, text);
            d.ClickButton(IDOK);
        });
        Command(ID_SEARCH);
    }
    std::string Value(int card, int item) { return U(doc.GetData().CardAt(card)->GetValue(item)); }
    CQueltData& Data() { return doc.GetData(); }

    CountingDoc doc;
    FakeView form{IQueltDocView::kCardForm};
    FakeView list{IQueltDocView::kList};
    FakeView pane{IQueltDocView::kItemList};
};

TEST_F(SearchCommands, SearchThenNextAndPreviousStepThroughTheMatches) {
    list.activeItem = 1;
    Search({1, 2}, "東京");
    EXPECT_EQ(doc.ActiveCardIndex(), 0);
    EXPECT_EQ(Data().m_foldFlags, 15);
    EXPECT_EQ(form.calls, (Texts{"WriteBackEdits", "ShowFoundText 1 0 4"}));
    EXPECT_EQ(list.calls, (Texts{"GetActiveItem", "MoveToColumn 1", "TakeFocus"}));
    for (FakeView* v : {&form, &list, &pane}) {
        ASSERT_EQ(v->updates.size(), 1u);
        EXPECT_EQ(v->updates[0].hint, kHintCurrentCard);
        EXPECT_EQ(v->updates[0].selectionMode, 1) << "a fresh search leaves the selection alone";
    }
    EXPECT_EQ(GetProfileStore().GetProfileInt("System", "SearchMode", 9), 0);

    // Next: card 1's memo, then both matches of card 2, the second in the same card first.
    const struct {
        UINT command;
        int card;
        std::string shown;
    } steps[] = {
        {ID_SEARCH_NEXT, 1, "ShowFoundText 2 0 4"}, {ID_SEARCH_NEXT, 2, "ShowFoundText 1 0 4"},
        {ID_SEARCH_NEXT, 2, "ShowFoundText 2 0 4"}, {ID_SEARCH_PREV, 2, "ShowFoundText 1 0 4"},
        {ID_SEARCH_PREV, 1, "ShowFoundText 2 0 4"}, {ID_SEARCH_PREV, 0, "ShowFoundText 1 0 4"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.command) + " to card " + std::to_string(s.card));
        ClearRecords();
        Command(s.command);
        EXPECT_EQ(doc.ActiveCardIndex(), s.card);
        EXPECT_EQ(form.calls, (Texts{"WriteBackEdits", s.shown}));
        ASSERT_EQ(list.updates.size(), 1u);
        EXPECT_EQ(list.updates[0].selectionMode, 0) << "single selection while the views follow";
        EXPECT_EQ(list.calls[0], "SetSelectionMode 0");
        EXPECT_EQ(list.calls[1], "SetSelectionMode 1");
        EXPECT_EQ(list.calls[2], "MoveToColumn " + s.shown.substr(14, 1));
    }
    EXPECT_TRUE(Messages().empty());

    // Before the first and after the last match: the message, and the card stays.
    host.Answer(IDOK);
    Command(ID_SEARCH_PREV);
    EXPECT_EQ(doc.ActiveCardIndex(), 0);
    EXPECT_EQ(Messages().size(), 1u);
    // From another card, next goes on from where the search stopped: before the first item.
    doc.MoveToCard(2);
    Command(ID_SEARCH_NEXT);
    EXPECT_EQ(form.calls.back(), "ShowFoundText 1 0 4");
    Command(ID_SEARCH_NEXT);
    EXPECT_EQ(form.calls.back(), "ShowFoundText 2 0 4");
    host.Answer(IDOK);
    Command(ID_SEARCH_NEXT);
    EXPECT_EQ(doc.ActiveCardIndex(), 2);
    EXPECT_EQ(Messages(), Texts(2, "検索語が見つかりません"));
}

TEST_F(SearchCommands, AnEmptyTextWithEqualFindsTheFirstEmptyValueOfTheCaretItem) {
    list.activeItem = 2;
    doc.MoveToCard(3);
    Search({}, "", 1);
    EXPECT_EQ(doc.ActiveCardIndex(), 0);
    EXPECT_EQ(Items(Data().m_findItems), std::vector<UINT>{2});
    EXPECT_EQ(form.calls.back(), "ShowFoundText 2 -1 -1") << "equal gives no stretch";
    ClearRecords();
    Command(ID_SEARCH_NEXT);
    EXPECT_EQ(doc.ActiveCardIndex(), 3);
}

// The card form keeps the focus when the command came from it or from the item list pane;
// otherwise the noted view gets it back. A match by the mark names no item.
TEST_F(SearchCommands, TheFocusGoesBackUnlessTheCardFormShowsTheMatch) {
    const struct {
        FakeView* noted;
        bool withForm;
        bool backToNoted;
    } cases[] = {
        {&list, true, true}, {&form, true, false}, {&pane, true, false}, {&pane, false, true},
    };
    for (const auto& c : cases) {
        if (!c.withForm) doc.RemoveView(&form);
        doc.active = c.noted;
        doc.MoveToCard(0);
        ClearRecords();
        Search({1}, "大阪");
        EXPECT_EQ(doc.ActiveCardIndex(), 1);
        const bool focused = !c.noted->calls.empty() && c.noted->calls.back() == "TakeFocus";
        EXPECT_EQ(focused, c.backToNoted) << c.noted->GetDocViewKind() << " " << c.withForm;
        if (!c.withForm) doc.AddView(&form);
    }

    Data().WritableCardAt(3)->SetMark(1);
    doc.active = &form;
    ClearRecords();
    Search({1}, "", 0, 3);
    EXPECT_EQ(doc.ActiveCardIndex(), 3);
    EXPECT_EQ(form.calls, (Texts{"WriteBackEdits", "GetActiveItem", "TakeFocus"}));
    EXPECT_EQ(list.calls, Texts{}) << "no column to move to";
}

TEST_F(SearchCommands, WithoutADisplayedCardEveryFindSaysSo) {
    for (int i = 0; i < Data().GetAllCardCount(); ++i) Data().WritableAllCard(i)->SetSelected(0);
    Data().RebuildDisplayList();
    for (int i = 0; i < 3; ++i) host.Answer(IDOK);
    Search({0}, "山田");
    Command(ID_SEARCH_NEXT);
    Command(ID_SEARCH_PREV);
    EXPECT_EQ(Messages(), Texts(3, "検索語が見つかりません"));
    EXPECT_TRUE(form.updates.empty());
}

TEST_F(SearchCommands, APatternThatHitsItsLimitIsShownAndTheCardStays) {
    Data().WritableCardAt(3)->SetValue(2, CString(std::string(30, 'a') + "b"));
    doc.MoveToCard(1);
    host.Answer(IDOK);
    Search({2}, "(a+)+$", 10);
    EXPECT_EQ(doc.ActiveCardIndex(), 1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], U(Data().GetMatchErrorText()));
    EXPECT_NE(Messages()[0], "検索語が見つかりません");
    EXPECT_TRUE(form.updates.empty());
}

// ---- Replace ----------------------------------------------------------------------------------

// Answers the replace dialog: chosen items, both texts, the two boxes.
class ReplaceCommand : public SearchCommands {
protected:
    void Replace(std::vector<int> items, const char* search, const char* replacement, bool regExp = false,
                 bool selectedOnly = false) {
        Then([=](UINT id, CDialog& d) {
            EXPECT_EQ(id, 1539u);
            SelectItems(d, items, items[0]);
            Type(d, 158, search);
            Type(d, 159, replacement);
            d.CheckDlgButton(179, regExp);
            d.CheckDlgButton(359, selectedOnly);
            d.ClickButton(IDOK);
        });
        Command(ID_EDIT_REPLACE);
    }
    void ExpectNothingChanged() {
        EXPECT_EQ(doc.snapshots, 0);
        EXPECT_FALSE(doc.IsModified());
        for (FakeView* v : {&form, &list, &pane}) EXPECT_TRUE(v->updates.empty());
    }
};

TEST_F(ReplaceCommand, CancelledOrNothingFoundLeavesUndoModifiedAndViewsAlone) {
    Then([](UINT, CDialog& d) { d.ClickButton(IDCANCEL); });
    Command(ID_EDIT_REPLACE);
    ExpectNothingChanged();
    host.Answer(IDOK);
    Replace({1, 2}, "京阪", "x");
    ExpectNothingChanged();
    EXPECT_EQ(Messages(), Texts{"置換する語が見つかりません"});
}

TEST_F(ReplaceCommand, ReplacedValuesTakeOneSnapshotOfTheDataBefore) {
    form.activeItem = 1;
    doc.active = &form;
    host.Answer(IDOK);
    Replace({1, 2}, "東京", "江戸");
    EXPECT_EQ(Messages(), Texts{"4個の置換を行いました"});
    EXPECT_EQ(doc.snapshots, 1);
    EXPECT_EQ(U(doc.m_undo.CardAt(2)->GetValue(1)), "東京都");
    EXPECT_EQ(Value(2, 1), "江戸都");
    EXPECT_EQ(Value(2, 2), "江戸駅");
    EXPECT_EQ(Value(1, 2), "江戸タワー");
    EXPECT_TRUE(doc.IsModified());
    for (FakeView* v : {&form, &list, &pane}) {
        ASSERT_EQ(v->updates.size(), 1u);
        EXPECT_EQ(v->updates[0].hint, kHintItemsChanged);
    }
    EXPECT_EQ(form.calls, (Texts{"WriteBackEdits", "GetActiveItem", "FocusItem 1", "TakeFocus"}));
}

// The replace dialog starts with the value of the active view's item on the current card;
// without a displayed card it starts empty.
TEST_F(ReplaceCommand, TheFirstSearchTextIsTheCurrentValue) {
    list.activeItem = 1;
    doc.MoveToCard(2);
    Then([](UINT, CDialog& d) {
        EXPECT_EQ(Text(d, 158), "東京都");
        d.ClickButton(IDCANCEL);
    });
    Command(ID_EDIT_REPLACE);
    for (int i = 0; i < Data().GetAllCardCount(); ++i) Data().WritableAllCard(i)->SetSelected(0);
    Data().RebuildDisplayList();
    Then([](UINT, CDialog& d) {
        EXPECT_EQ(Text(d, 158), "");
        d.ClickButton(IDCANCEL);
    });
    Command(ID_EDIT_REPLACE);
}

TEST_F(ReplaceCommand, BackslashNWithRegularExpressionsInsertsALineBreak) {
    host.Answer(IDOK);
    Replace({1}, "(東)(京)", "$1\\n$2", true);
    EXPECT_EQ(Value(0, 1), "東\r\n京");
    EXPECT_EQ(Value(2, 1), "東\r\n京都");
    // Without the box the text is used as typed.
    host.Answer(IDOK);
    Replace({0}, "山田", "\\n");
    EXPECT_EQ(Value(0, 0), "\\n");
}

// Texts of any bytes: a backslash that is the trail byte of 表 is no backslash; a lone trailing
// backslash stays; "\b" alone replaces by nothing.
TEST_F(ReplaceCommand, TheTextsMayHoldAnyBytes) {
    const struct {
        const char* value;
        const char* search;
        const char* replacement;
        bool regExp;
        const char* result;
    } cases[] = {
        {"表\\表", "\\", "/", false, "表/表"},
        {"表", "\\", "/", false, "表"},
        {"東京", "京", "\\", true, "東\\"},
        {"東京", "京", "\\b", true, "東"},
        {"東京", "京", "a\\b", true, "東a\\b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value + std::string(" ") + c.search + " " + c.replacement);
        Data().WritableCardAt(3)->SetValue(0, S(c.value));
        host.Answer(IDOK);
        Replace({0}, c.search, c.replacement, c.regExp);
        EXPECT_EQ(Value(3, 0), c.result);
    }
}

TEST_F(ReplaceCommand, SelectedCardsOnlyTakeTheItemListPanesSelectionWhenTheListIsNotActive) {
    doc.active = &form;
    pane.selection = {2};
    list.selection = {1};
    host.Answer(IDOK);
    Replace({2}, "東京", "-", false, true);
    EXPECT_EQ(Value(1, 2), "東京タワー");
    EXPECT_EQ(Value(2, 2), "-駅");
    EXPECT_EQ(Messages(), Texts{"1個の置換を行いました"});
}

TEST_F(ReplaceCommand, ALimitHitStoresNothingAndTakesNoSnapshot) {
    Data().WritableCardAt(3)->SetValue(2, CString(std::string(30, 'a') + "b"));
    Data().WritableCardAt(0)->SetValue(2, "aa");
    host.Answer(IDOK);
    Replace({2}, "(a+)+$", "x", true);
    ExpectNothingChanged();
    EXPECT_EQ(Value(0, 2), "aa");
    EXPECT_EQ(Messages(), Texts{U(Data().GetMatchErrorText())});
}

// Over many cards the new values are made beside the window: the progress display's cancel
// button ends the command with nothing said, stored or snapshot; the same replace afterwards
// stores every value.
TEST_F(ReplaceCommand, ACancelOverManyCardsChangesNothingAndSaysNothing) {
    constexpr int kCards = 60000;
    const Quelt tokyo = *Data().CardAt(2);
    for (int i = 0; i < kCards; ++i) Data().AppendCard(tokyo);
    Data().RebuildDisplayList();
    pass_testing::SetProgressAfter(std::chrono::milliseconds(0));
    host.CancelProgressAt(0);
    Replace({1, 2}, "東京", "江戸");
    pass_testing::SetProgressAfter(std::chrono::milliseconds(-1));
    ExpectNothingChanged();
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(host.ProgressActive());
    EXPECT_EQ(Value(kCards + 3, 2), "東京駅");

    host.Answer(IDOK);
    Replace({1, 2}, "東京", "江戸");
    EXPECT_EQ(Messages(), Texts{std::to_string(2 * kCards + 4) + "個の置換を行いました"});
    EXPECT_EQ(doc.snapshots, 1);
    EXPECT_EQ(Value(kCards + 3, 1), "江戸都");
    EXPECT_EQ(Value(kCards + 3, 2), "江戸駅");
}

}  // namespace
