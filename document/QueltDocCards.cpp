// CQueltDoc: the card commands: add, insert, duplicate, insert or append several, and move the
// current card up or down.
#include "AddCardDlg.h"
#include "CmdUI.h"
#include "CommandIds.h"
#include "DataChange.h"
#include "QueltDoc.h"
#include "QueltDocView.h"
#include "QueltHints.h"
#include "View.h"

void CQueltDoc::CommandToItemList(UINT id) {
    for (CView* pane : FindViewsOfKind(IQueltDocView::kItemList)) pane->OnCmdMsg(id, 0, nullptr, nullptr);
}

void CQueltDoc::OnCardAdd() {
    CDataChange change(*this);
    change.Snapshot();
    m_nCurrentCard = m_data.DisplayCardCount();
    m_data.NewCard(-1);
    SetModifiedFlag(TRUE);
    // The lists, the panes and the card forms of every window show the new card before the
    // hint; its first value takes the keys in the window the command came from.
    for (CView* view : FindViewsOfKind(IQueltDocView::kList)) {
        DocViewOf(view)->AppendCardRow();
        DocViewOf(view)->MoveToCell(0, m_nCurrentCard);
    }
    CommandToItemList(ID_ITEM_LIST_CARD_APPENDED);
    for (CView* view : FindViewsOfKind(IQueltDocView::kCardForm)) DocViewOf(view)->ShowCardValues();
    if (IQueltDocView* form = CardFormOf(change.ActiveView())) form->FocusItem(0);
    UpdateAllViews(nullptr, kHintCardAppended);
}

void CQueltDoc::OnCardInsert() {
    CDataChange change(*this);
    change.Snapshot();
    m_data.NewCard(m_nCurrentCard);
    change.Commit(kHintCardsInserted);
}

void CQueltDoc::OnCardDuplicate() {
    if (m_nCurrentCard < 0 || m_nCurrentCard >= m_data.DisplayCardCount()) return;
    CDataChange change(*this);
    change.Snapshot();
    m_data.DuplicateCard(m_nCurrentCard);
    ++m_nCurrentCard;
    change.Commit(kHintCardsInserted);
}

void CQueltDoc::OnCardInsertSeveral() {
    CDataChange change(*this);
    CAddCardDlg dlg(AfxGetMainWnd());
    if (dlg.DoModal() != IDOK) return;
    const int count = static_cast<int>(dlg.m_nCount);
    // No card, no change.
    if (count <= 0) return;
    change.Snapshot();
    if (dlg.m_nPosition == 1) {
        // Each goes in before the one before it: the current index ends on the last one made.
        m_data.NewCards(m_nCurrentCard, count);
    } else {
        m_nCurrentCard = m_data.DisplayCardCount();
        m_data.NewCards(-1, count);
    }
    change.Commit(kHintCardsInserted);
}

void CQueltDoc::MoveCurrentCard(int step) {
    const int other = m_nCurrentCard + step;
    if (m_nCurrentCard < 0 || other < 0 || other >= m_data.DisplayCardCount()) return;
    // The snapshot comes before the write-back: undo takes back a pending edit with the move.
    CDataChange change(*this, CDataChange::kSnapshotFirst);
    m_data.SwapCards(m_nCurrentCard, other);
    m_nCurrentCard = other;
    change.Commit(kHintCardsChanged);
}

void CQueltDoc::OnCardUp() { MoveCurrentCard(-1); }
void CQueltDoc::OnCardDown() { MoveCurrentCard(1); }

void CQueltDoc::OnUpdateCardUp(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_nCurrentCard > 0 && m_nCurrentCard < m_data.DisplayCardCount());
}

void CQueltDoc::OnUpdateCardDown(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_nCurrentCard >= 0 && m_nCurrentCard + 1 < m_data.DisplayCardCount());
}

void CQueltDoc::OnUpdateHasCard(CCmdUI* pCmdUI) { pCmdUI->Enable(m_data.DisplayCardCount() > 0); }
