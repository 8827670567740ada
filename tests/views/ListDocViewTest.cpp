// The list as the document sees it: found by kind, its current column as the active item, its
// selected rows as the selected cards, its open editor ended on request.
#include "ListFixture.h"
#include "QueltDocView.h"

using namespace listtest;

namespace {

class ListDocViewTest : public ListFixture {};

TEST_F(ListDocViewTest, TheDocumentFindsTheListAndItsCardForm) {
    withCardView = true;
    Open();
    EXPECT_EQ(doc->FindGridView(), view);
    EXPECT_EQ(doc->FindCardView(), cardView);
    EXPECT_EQ(doc->FindItemListView(), nullptr);
    grid().MoveToCell(3, 1);
    EXPECT_EQ(CQueltDoc::DocViewOf(view)->GetActiveItem(), 3);
}

TEST_F(ListDocViewTest, SelectedCardsAreTheDistinctRowsAppended) {
    Open();
    grid().MoveToCell(1, 0);
    grid().SelectBlock(1, 0, 2, 1);
    grid().SelectBlock(0, 3, 0, 3);
    CUIntArray cards;
    cards.Add(99);
    EXPECT_EQ(CQueltDoc::DocViewOf(view)->GetSelectedCards(cards), 3);
    ASSERT_EQ(cards.GetSize(), 4);
    EXPECT_EQ(cards[0], 99u) << "what the caller held stays";
    EXPECT_EQ(cards[1], 0u);
    EXPECT_EQ(cards[2], 1u);
    EXPECT_EQ(cards[3], 3u);
}

TEST_F(ListDocViewTest, EndingTheInPlaceEditStoresItWithoutMoving) {
    Open();
    IQueltDocView* list = CQueltDoc::DocViewOf(view);
    EXPECT_FALSE(list->IsEditingInPlace());
    ASSERT_EQ(0, grid().BeginEditAt(1, 2, 0));
    EXPECT_TRUE(list->IsEditingInPlace());
    grid().m_editor.SetWindowText("typed");
    grid().m_editor.SetModify(TRUE);
    list->EndInPlaceEdit();
    QApplication::processEvents();
    EXPECT_FALSE(list->IsEditingInPlace());
    EXPECT_EQ("typed", Value(1, 2));
    EXPECT_EQ(2, grid().CurrentRow());
    EXPECT_TRUE(doc->m_nUndoArmed);
}

}  // namespace
