// One level of undo and the order of a modifying command, seen through recording views.
#include <gtest/gtest.h>

#include <unistd.h>

#include "../platform_core/ProfileFixture.h"
#include "Codec932.h"
#include "DataChange.h"
#include "FakeViews.h"
#include "QueltDocHost.h"
#include "QueltHints.h"

namespace {

// Exercises the document's single level of undo on a five-card file copied into the profile
// directory, whose item 0 holds a name and item 1 a city. Each SaveUndo keeps one copy and Undo
// trades it with the current data, so a second Undo gives back what the first replaced, and both
// set the modified flag. FakeView objects record hints, senders and calls, which lets the tests
// check CDataChange's order: pending edits written back, one snapshot, the change, the committed
// hint to every view, then the focus given back to the active view.
class Undo : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // The fixture file is copied into the temporary directory, so saves and locks never touch
        // the source.
        const std::string src = std::string(QUELT_FIXTURES) + "/doclife/cards.csv";
        Put(dir + "/cards.csv", Slurp(src));
        path = CString((dir + "/cards.csv").c_str());
        ASSERT_TRUE(doc.OnOpenDocument(path));
    }
    std::string Names() {
        std::string out;
        CQueltData& d = doc.GetData();
        // Only displayed cards, each name followed by a space, e.g. "Abe Baba Chiba Doi Endo ".
        for (int i = 0; i < d.DisplayCardCount(); ++i) out += d.CardAt(i)->GetValue(0) + std::string(" ");
        return out;
    }
    // Keeps shown the cards whose city is Tokyo.
    void FilterTokyo() {
        // Item 1 must equal "Tokyo"; in this fixture that leaves Abe, Chiba and Endo shown.
        doc.GetData().SetFindCondition(1, CQueltData::kFindEqual, "Tokyo", 0);
        doc.GetData().FilterMatching();
    }
    CString path;
    TestDoc doc;
};

TEST_F(Undo, TwoUndosReturnToTheStartAndEachMarksModified) {
    doc.SaveUndo();
    // Deleting Abe makes card 0 Baba, which is then renamed Bob.
    doc.GetData().DeleteCard(0);
    doc.GetData().WritableCardAt(0)->SetValue(0, "Bob");
    EXPECT_EQ(Names(), "Bob Chiba Doi Endo ");
    doc.Undo();
    EXPECT_EQ(Names(), "Abe Baba Chiba Doi Endo ");
    EXPECT_TRUE(doc.IsModified());
    // The flag is cleared so the next assertion shows that the second Undo sets it by itself.
    doc.SetModifiedFlag(FALSE);
    doc.Undo();
    EXPECT_EQ(Names(), "Bob Chiba Doi Endo ");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(Undo, BeforeTheFirstSnapshotUndoChangesNothingAndTheViewsOnlyRepaint) {
    FakeView form(IQueltDocView::kCardForm), list(IQueltDocView::kList);
    doc.AddView(&form);
    doc.AddView(&list);
    // With no snapshot Undo leaves the cards and the modified flag unchanged; each view gets only
    // the hint sent on the next line, so Undo sent none.
    doc.Undo();
    doc.UpdateAllViews(nullptr, kHintUndo);
    EXPECT_EQ(Names(), "Abe Baba Chiba Doi Endo ");
    EXPECT_FALSE(doc.IsModified());
    ASSERT_EQ(form.updates.size(), 1u);
    EXPECT_EQ(form.updates[0].hint, kHintUndo);
    EXPECT_EQ(list.updates.size(), 1u);
    // Redo changes nothing either.
    doc.Redo();
    EXPECT_EQ(Names(), "Abe Baba Chiba Doi Endo ");
}

TEST_F(Undo, TheFilterSuffixFollowsTheUndo) {
    const CString title = doc.GetTitle();
    doc.SaveUndo();
    FilterTokyo();
    // The suffix is added by hand after the snapshot; each undo brings back the title that went
    // with its data.
    doc.SetTitle(title + FilterTitleSuffix());
    doc.Undo();
    EXPECT_EQ(doc.GetTitle(), title);
    EXPECT_EQ(doc.GetData().DisplayCardCount(), 5);
    doc.Undo();
    EXPECT_EQ(doc.GetTitle(), title + FilterTitleSuffix());
    EXPECT_EQ(Names(), "Abe Chiba Endo ");
}

TEST_F(Undo, TheCurrentCardIsClampedToTheRestoredCards) {
    FilterTokyo();
    doc.SaveUndo();
    doc.GetData().ShowAllCards();
    // MoveToCard returns 1 when it moves; card 4 is the last of five shown.
    ASSERT_EQ(doc.MoveToCard(4), 1);
    doc.Undo();  // three cards again
    // The restored data shows three cards, so current card 4 is clamped to 2, the last index.
    EXPECT_EQ(doc.ActiveCardIndex(), 2);
    doc.Undo();
    // Five cards shown again, and 2 is within them, so it stays.
    EXPECT_EQ(doc.ActiveCardIndex(), 2);  // within the list: kept

    // Every hint clamps first; with no card displayed the current card is 0.
    FakeView form(IQueltDocView::kCardForm);
    doc.AddView(&form);
    // Emptying the display list before the hint shows that the clamp happens before the views are
    // told.
    doc.GetData().DeleteDisplayedCards();
    doc.UpdateAllViews(nullptr, kHintDisplayedSet);
    EXPECT_EQ(form.updates.back().currentCard, 0);
    EXPECT_EQ(doc.ActiveCardIndex(), 0);
    EXPECT_EQ(doc.GetCursorCard(), nullptr);
}

TEST_F(Undo, ConditionsAndSortKeysFollowTheUndo) {
    FilterTokyo();
    // A sort key and a select condition are added before the snapshot so the undo must carry them
    // back.
    doc.GetData().m_sortKeys.Add(new CQueltSort(0, 1));
    doc.GetData().m_selectSet.Select.Add(new CQueltSelect);
    doc.SaveUndo();
    doc.GetData().ShowAllCards();
    // Replaces the sort keys with an empty array after the snapshot.
    doc.GetData().m_sortKeys = CQueltSortArray();
    doc.Undo();
    EXPECT_EQ(doc.GetData().m_sortKeys.GetSize(), 1);
    EXPECT_EQ(doc.GetData().m_selectSet.Select.GetSize(), 1);
    // The find text set by FilterTokyo comes back with the snapshot.
    EXPECT_EQ(doc.GetData().m_findText, "Tokyo");
    doc.Undo();
    EXPECT_EQ(doc.GetData().m_sortKeys.GetSize(), 0);
    EXPECT_EQ(doc.GetData().m_selectSet.Select.GetSize(), 0);
}

TEST_F(Undo, TheLockAndReadOnlyStateSurviveAnUndoAfterSaveAs) {
    // In shared-file mode the document holds a lock file next to the file it has open.
    Store().WriteProfileInt("System", "SharedFile", 1);
    TestDoc shared;
    ASSERT_TRUE(shared.OnOpenDocument(path));
    shared.SaveUndo();
    shared.GetData().WritableCardAt(0)->SetValue(0, "Aoki");
    const CString other = CString((dir + "/other.csv").c_str());
    // Save As moves the lock to other.csv; the second save under the same name keeps it.
    ASSERT_TRUE(shared.OnSaveDocument(other));
    ASSERT_TRUE(shared.OnSaveDocument(other));  // the same name keeps the lock
    // Undo restores the cards, but the lock, path and read-only state must stay those of the file
    // now open.
    shared.Undo();
    EXPECT_EQ(shared.GetData().m_lock.GetPath(), other);
    EXPECT_TRUE(shared.GetData().m_lock.IsOwned());
    EXPECT_EQ(shared.GetData().GetFilePath(), other);
    EXPECT_FALSE(shared.GetData().IsReadOnly());
    EXPECT_EQ(::access((dir + "/other.csv.lock").c_str(), F_OK), 0);
    // The lock on the first file was released by the Save As.
    EXPECT_NE(::access((dir + "/cards.csv.lock").c_str(), F_OK), 0);
    shared.OnCloseDocument();
    // Closing the document removes the remaining lock file.
    EXPECT_NE(::access((dir + "/other.csv.lock").c_str(), F_OK), 0);
}

TEST_F(Undo, AModifyingCommandWritesBackSnapshotsChangesAndGivesTheFocusBack) {
    FakeView form(IQueltDocView::kCardForm), list(IQueltDocView::kList),
        pane(IQueltDocView::kItemList);
    doc.AddView(&form);
    doc.AddView(&list);
    doc.AddView(&pane);
    // The list is the active view, so it should get the focus back when the change ends.
    doc.active = &list;
    // The card form stores a pending edit when asked, before the snapshot.
    form.onWriteBack = [&] { doc.GetData().WritableCardAt(0)->SetValue(0, "Aida"); };
    {
        // Constructing the change asks the card form to write back its edit at once.
        CDataChange change(doc);
        EXPECT_EQ(form.calls, std::vector<std::string>{"WriteBackEdits"});
        change.Snapshot();
        // The second Snapshot is ignored, so the kept state includes the written-back "Aida".
        change.Snapshot();  // one snapshot only
        doc.GetData().DeleteCard(4);
        change.Commit(kHintCardsChanged);
        // Focus isn't given back until the change goes out of scope.
        EXPECT_TRUE(list.calls.empty());
    }
    EXPECT_EQ(list.calls, std::vector<std::string>{"TakeFocus"});
    EXPECT_TRUE(doc.IsModified());
    for (FakeView* v : {&form, &list, &pane}) {
        ASSERT_EQ(v->updates.size(), 1u);
        EXPECT_EQ(v->updates[0].hint, kHintCardsChanged);
        // Commit sends with a null sender, so every view, the card form included, gets the hint.
        EXPECT_EQ(v->updates[0].sender, nullptr);
    }
    doc.Undo();
    // Undo brings back Endo but keeps Aida, because the write-back came before the snapshot.
    EXPECT_EQ(Names(), "Aida Baba Chiba Doi Endo ");

    // A command that finds nothing to change takes no snapshot and sends nothing.
    doc.SaveUndo();
    doc.GetData().WritableCardAt(0)->SetValue(0, "Ueda");
    {
        CDataChange change(doc);
    }
    doc.Undo();
    // The empty change left the manual snapshot alone, so Undo still returns to it, and the form
    // got no further update.
    EXPECT_EQ(Names(), "Aida Baba Chiba Doi Endo ");
    EXPECT_EQ(form.updates.size(), 1u);

    // A view that sends a hint is not told of it itself.
    doc.UpdateAllViews(&form, kHintFormValuesAndList);
    // The sending form gets no update while the other views do.
    EXPECT_EQ(form.updates.size(), 1u);
    EXPECT_EQ(list.updates.back().sender, &form);
    EXPECT_EQ(list.updates.back().hint, kHintFormValuesAndList);
}

TEST_F(Undo, TheCurrentItemAndTheSelectionComeFromTheActiveView) {
    FakeView form(IQueltDocView::kCardForm), list(IQueltDocView::kList),
        pane(IQueltDocView::kItemList);
    doc.AddView(&form);
    doc.AddView(&list);
    doc.AddView(&pane);
    // -1 when no view is active.
    EXPECT_EQ(doc.GetCurrentItem(), -1);  // no active view
    form.activeItem = 2;
    list.activeItem = 1;
    list.selection = {3, 1};
    pane.selection = {4};
    doc.active = &form;
    EXPECT_EQ(doc.GetCurrentItem(), 2);
    // GetCurrentItem also stores the item in m_nActiveItem.
    EXPECT_EQ(doc.m_nActiveItem, 2);
    CUIntArray cards;
    doc.GetSelectedCards(cards);
    ASSERT_EQ(cards.GetSize(), 1);
    // With the card form active the selected cards come from the item-list pane, {4}, not from the
    // list's selection.
    EXPECT_EQ(cards[0], 4u);
    doc.active = &list;
    EXPECT_EQ(doc.GetCurrentItem(), 1);
    cards.RemoveAll();
    // TRUE takes the list's own selection, two cards, in selection order: 3 first.
    doc.ListScopeCards(cards, TRUE);
    ASSERT_EQ(cards.GetSize(), 2);
    EXPECT_EQ(cards[0], 3u);
    cards.RemoveAll();
    doc.ListScopeCards(cards, FALSE);
    // FALSE gives every displayed card, 0 to 4.
    EXPECT_EQ(cards.GetSize(), 5);
    EXPECT_EQ(cards[4], 4u);
    // Views are found by kind, whichever is active.
    EXPECT_EQ(doc.FindCardView(), &form);
    EXPECT_EQ(doc.FindGridView(), &list);
    EXPECT_EQ(doc.FindItemListView(), &pane);
}

}  // namespace
