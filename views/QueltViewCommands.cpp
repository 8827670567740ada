// The card form's commands: moving between cards and items, a card by number, the links to the
// item list pane and the list, undo and redo, deleting and marking the pane's selected cards,
// clearing and selecting the focused value.
#include <algorithm>

#include "CardFormHost.h"
#include "CardNoDlg.h"
#include "CmdUI.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "CommandIds.h"
#include "FrameWnd.h"
#include "Edit.h"
#include "HostServices.h"
#include "ItemListView.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltEdit.h"
#include "QueltView.h"
#include "RichItemControl.h"

namespace {

// The item list pane beside the form, in its window.
CItemListView* ItemListPaneOf(CQueltDoc* doc, CView* form) {
    // A view beside the form that is not a CItemListView, or a pane without a window, yields null;
    // every caller checks for that.
    CView* beside = doc ? doc->FindViewBeside(form, IQueltDocView::kItemList) : nullptr;
    auto* pane = dynamic_cast<CItemListView*>(beside);
    return pane && pane->m_hWnd ? pane : nullptr;
}

}  // namespace

// ---- Cards ----------------------------------------------------------------------------------

void CQueltView::GoToCard(int index, bool keepFocus) {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    // The focused item is noted before the move, because the update to all views can show a new
    // card and change the focus.
    const int focused = keepFocus ? GetFocusedItem() : -1;
    doc->MoveToCard(index);
    // Every view gets kHintCurrentCard, this form among them, and the form shows the new card
    // through it.
    doc->UpdateAllViews(nullptr, kHintCurrentCard);
    // The focus is given back only when keepFocus is set and a value had it.
    if (focused >= 0) FocusItem(focused);
}

void CQueltView::OnNextCard() {
    // Each navigation command writes back the edit first, so the typing is stored in the card
    // being left.
    SaveEditControl();
    CQueltDoc* doc = GetDocument();
    // Moving stops at the last displayed card and does not wrap to the first.
    if (doc && doc->m_nCurrentCard < doc->m_data.DisplayCardCount() - 1)
        GoToCard(doc->m_nCurrentCard + 1, true);
}

void CQueltView::OnPrevCard() {
    SaveEditControl();
    CQueltDoc* doc = GetDocument();
    if (doc && doc->m_nCurrentCard > 0) GoToCard(doc->m_nCurrentCard - 1, true);
}

void CQueltView::OnFirstCard() {
    SaveEditControl();
    GoToCard(0, false);
}

void CQueltView::OnLastCard() {
    SaveEditControl();
    if (CQueltDoc* doc = GetDocument()) GoToCard(doc->m_data.DisplayCardCount() - 1, false);
}

void CQueltView::OnTenForward() {
    SaveEditControl();
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    const int last = doc->m_data.DisplayCardCount() - 1;
    // For example, current 5 with last 12 gives 12, since 15 is not below 12; current 1 with last
    // 20 gives 11.
    GoToCard(doc->m_nCurrentCard + 10 < last ? doc->m_nCurrentCard + 10 : last, false);
}

void CQueltView::OnTenBack() {
    SaveEditControl();
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    // For example, current 7 gives 0, and current 15 gives 5.
    GoToCard(doc->m_nCurrentCard - 10 > 0 ? doc->m_nCurrentCard - 10 : 0, false);
}

void CQueltView::OnGoToCardNumber() {
    SaveEditControl();
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    CCardNoDlg dlg(this);
    // The dialog works in 1-based numbers up to the card count; the result is turned back into an
    // index, so entering 3 goes to index 2.
    dlg.m_nMax = doc->m_data.DisplayCardCount();
    dlg.m_nNumber = static_cast<UINT>(doc->m_nCurrentCard + 1);
    if (dlg.DoModal() != IDOK) return;
    GoToCard(static_cast<int>(dlg.m_nNumber) - 1, false);
}

// ---- Items ----------------------------------------------------------------------------------

void CQueltView::FocusAndReveal(int item) {
    // An item outside the built controls, or one whose control has no window, is ignored.
    CWnd* value = item >= 0 && item < m_nControlCount ? m_pValues[item] : nullptr;
    if (!value || !value->m_hWnd) return;
    // A choice list's edit child takes the focus in place of the list itself.
    CWnd* target = GetEditControl(item);
    (target ? target : value)->SetFocus();
    CRect control, form;
    value->GetWindowRect(&control);
    GetWindowRect(&form);
    // The control's bottom edge lines up with the form's when it lies outside.
    if (control.bottom > form.bottom) {
        OnScrollBy(CSize(0, control.bottom - form.bottom), TRUE);
    } else if (control.top < form.top) {
        OnScrollBy(CSize(0, -(form.bottom - control.bottom)), TRUE);
    }
}

void CQueltView::OnButtonNext() {
    CQueltDoc* doc = GetDocument();
    const int focused = GetFocusedItem();
    if (!doc || focused < 0) return;
    CQueltData& data = doc->m_data;
    const int count = std::min(m_nControlCount, data.GetItemCount());
    int next = focused + 1;
    // With the focus-skip switch on, computed items are passed over when moving to the next item.
    if (GetCardFormHost().Switches().focusSkip)
        while (next < count && data.m_header.GetItemProperty(next).IsComputed()) ++next;
    if (next < count) {
        FocusAndReveal(next);
        return;
    }
    // The edit is written back only when Enter leaves the card.
    SaveEditControl();
    if (doc->m_nCurrentCard >= data.DisplayCardCount() - 1) {
        // A profile value of 1, the default, means the user is asked first, and Cancel leaves
        // everything as it was; any other value adds the card without asking.
        if (GetProfileStore().GetProfileInt("System", "CardAdd", 1) == 1 &&
            AfxMessageBox(SJ("最後のカードです。カードを追加しますか？"), MB_OKCANCEL) != IDOK)
            return;
        // The new card is a change like any other: undo takes it back, saving keeps it.
        doc->SaveUndo();
        data.NewCard(-1);
        doc->SetModifiedFlag(TRUE);
    }
    // The form moves one card past the old current card, the card that was last before NewCard
    // ran.
    doc->MoveToCard(doc->m_nCurrentCard + 1);
    // The hint goes to the other views only, with this form as the sender, so the form shows the
    // card itself through ShowActiveCard.
    doc->UpdateAllViews(this, kHintListRefillRow);
    ShowActiveCard();
    int first = 0;
    while (first < count && data.m_header.GetItemProperty(first).IsComputed()) ++first;
    FocusItem(first < count ? first : 0);
    ScrollFormTo(0);
}

void CQueltView::OnPrevItem() {
    CQueltDoc* doc = GetDocument();
    const int focused = GetFocusedItem();
    if (!doc || focused < 0) return;
    // Unlike OnButtonNext, this moves to the previous item without skipping computed items.
    if (focused >= 1) {
        CWnd* target = GetEditControl(focused - 1);
        if (!target) target = m_pValues[focused - 1];
        if (target && target->m_hWnd) target->SetFocus();
        return;
    }
    // Shift+Tab on the first item of the first card does nothing; on a later card it goes to the
    // previous card and focuses that card's last item that has a control.
    if (doc->m_nCurrentCard <= 0) return;
    SaveEditControl();
    doc->MoveToCard(doc->m_nCurrentCard - 1);
    doc->UpdateAllViews(this, kHintListRefillRow);
    ShowActiveCard();
    FocusItem(std::min(m_nControlCount, doc->m_data.GetItemCount()) - 1);
}

void CQueltView::OnItemListToThisItem() {
    CQueltDoc* doc = GetDocument();
    const int focused = GetFocusedItem();
    CItemListView* pane = ItemListPaneOf(doc, this);
    if (focused < 0 || !pane) return;
    // The pane shows the focused item, all views are refilled, and then the focus returns to the
    // form.
    pane->ShowItem(focused);
    doc->UpdateAllViews(nullptr, kHintListRefill);
    SetFocus();
}

void CQueltView::OnSwitchListAndCard() {
    if (CWnd* main = GetCardFormHost().MainWindow()) main->SendMessage(WM_COMMAND, ID_VIEW_LIST);
    // After the main window handles the switch command, a grid view, if one exists, is told of the
    // edited card with this form as the sender.
    if (CQueltDoc* doc = GetDocument(); doc && doc->FindGridView()) doc->ShowEditedCard(this);
}

void CQueltView::OnSwitchItemListAndCard() {
    CQueltDoc* doc = GetDocument();
    CItemListView* pane = ItemListPaneOf(doc, this);
    CFrameWnd* frame = GetParentFrame();
    if (pane && frame) frame->SetActiveView(pane);
}

void CQueltView::OnRefreshList() {
    SaveEditControl();
    if (CQueltDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, kHintListRefillPaint);
}

void CQueltView::OnPaneCommand(UINT id) {
    SaveEditControl();
    // The command is forwarded to the item list pane when one exists, and the form keeps the focus
    // either way.
    if (CItemListView* pane = ItemListPaneOf(GetDocument(), this)) pane->SendMessage(WM_COMMAND, id);
    SetFocus();
}

void CQueltView::OnUpdatePaneCommand(CCmdUI* pCmdUI) {
    // The enabled state comes from the profile's View/ListItem setting, not from whether a pane
    // exists.
    pCmdUI->Enable(GetProfileStore().GetProfileInt("View", "ListItem", 0) != 0);
}

void CQueltView::OnPaneFocusCommand(UINT id) {
    CItemListView* pane = ItemListPaneOf(GetDocument(), this);
    if (!pane) return;
    // The pane becomes the frame's active view before it receives the command.
    if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(pane);
    pane->SendMessage(WM_COMMAND, id);
}

// One line is the vertical line step of the scroll view, m_lineDev.cy.
void CQueltView::OnScrollLineUp() { OnScrollBy(CSize(0, -m_lineDev.cy), TRUE); }

void CQueltView::OnScrollLineDown() { OnScrollBy(CSize(0, m_lineDev.cy), TRUE); }

// ---- Undo -----------------------------------------------------------------------------------

void CQueltView::UndoDocument(bool redo) {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    // The layout's move mode is suspended while the card data changes under it, and its
    // selection dropped: the controls may be made again.
    const int moveMode = m_nMoveMode;
    m_nMoveMode = 0;
    ClearSelection();
    if (redo)
        doc->Redo();
    else
        doc->Undo();
    doc->UpdateAllViews(nullptr, kHintUndo);
    // Move mode is restored only after every view has handled kHintUndo, so any rebuild done
    // during that update runs with move mode off.
    m_nMoveMode = moveMode;
}

void CQueltView::OnEditUndo() {
    const int focused = GetFocusedItem();
    // The focused value's own undo comes first: the HTML editor's, or an edit that has something
    // to undo; anything else, including a rich control that is not HTML, falls back to undoing the
    // document.
    if (focused >= 0) {
        if (IRichItemControl* rich = RichItemControlOf(m_pValues[focused])) {
            if (rich->GetKind() == IRichItemControl::kHtml) {
                rich->RunEditorCommand(IRichItemControl::kUndo);
                return;
            }
        } else if (CEdit* edit = GetEditControl(focused); edit && edit->CanUndo()) {
            edit->Undo();
            return;
        }
    }
    UndoDocument(false);
}

void CQueltView::OnEditRedo() {
    const int focused = GetFocusedItem();
    // Only an HTML editor has a redo of its own; in any other item, Redo goes straight to the
    // document.
    if (focused >= 0) {
        IRichItemControl* rich = RichItemControlOf(m_pValues[focused]);
        if (rich && rich->GetKind() == IRichItemControl::kHtml) {
            rich->RunEditorCommand(IRichItemControl::kRedo);
            return;
        }
    }
    UndoDocument(true);
}

// ---- The focused value ----------------------------------------------------------------------

void CQueltView::OnEditClear() {
    const int focused = GetFocusedItem();
    if (focused < 0) return;
    if (IRichItemControl* rich = RichItemControlOf(m_pValues[focused])) {
        if (rich->GetKind() == IRichItemControl::kHtml) rich->RunEditorCommand(IRichItemControl::kDelete);
        return;
    }
    // Clear deletes only the edit's selection; an image item takes nothing.
    if (CEdit* edit = GetEditControl(focused)) edit->Clear();
}

void CQueltView::OnEditSelectAll() {
    const int focused = GetFocusedItem();
    if (focused < 0) return;
    if (IRichItemControl* rich = RichItemControlOf(m_pValues[focused])) {
        if (rich->GetKind() == IRichItemControl::kHtml) rich->RunEditorCommand(IRichItemControl::kSelectAll);
        return;
    }
    // The range 0 to -1 selects all of the edit's text.
    if (CEdit* edit = GetEditControl(focused)) edit->SetSel(0, -1);
}

void CQueltView::OnReportFocusedItem() {
    // When no value has the focus, -1 is stored.
    if (CQueltDoc* doc = GetDocument()) doc->m_nActiveItem = GetFocusedItem();
}

// ---- The pane's selected cards --------------------------------------------------------------

void CQueltView::OnUpdateSelectionCommand(CCmdUI* pCmdUI) {
    CQueltDoc* doc = GetDocument();
    CUIntArray cards;
    // The pane's selection is gathered on every update, and the command is enabled only while at
    // least one card is selected.
    pCmdUI->Enable(doc && doc->GetItemListSelection(cards) > 0);
}

void CQueltView::OnDeleteCards() {
    SaveEditControl();
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    CUIntArray cards;
    if (doc->GetItemListSelection(cards) == 0) return;
    // Nothing is deleted unless the user confirms; the undo snapshot follows the confirmation.
    if (AfxMessageBox(SJ("カードを削除します"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    CQueltData& data = doc->m_data;
    doc->SaveUndo();
    data.DeleteCards(cards);
    doc->SetModifiedFlag(TRUE);
    // As with a cut, an empty card is added when no card remains, and the current index is pulled
    // back to the last card.
    if (data.DisplayCardCount() == 0) data.AddEmptyCard();
    doc->m_nCurrentCard = std::min(data.DisplayCardCount() - 1, doc->m_nCurrentCard);
    m_nFinalCardIndex = data.DisplayCardCount() - 1;
    if (!m_nHScrollMode) SetCardSlider(doc->m_nCurrentCard);
    doc->UpdateAllViews(nullptr, kHintCardsChanged);
    // After the deletion, the item lengths are reset through the form's own command.
    SendMessage(WM_COMMAND, ID_ITEM_LENGTH_RESET);
}

void CQueltView::OnToggleMarks() {
    SaveEditControl();
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    CUIntArray cards;
    doc->GetItemListSelection(cards);
    if (cards.GetSize() == 0) return;
    // Each selected card flips its own mark, so in a mixed selection the marked cards are cleared
    // and the unmarked ones are set.
    for (INT_PTR i = cards.GetSize() - 1; i >= 0; --i) {
        Quelt* card = doc->m_data.WritableCardAt(static_cast<int>(cards[i]));
        card->SetMark(card->IsMarked() ? 0 : 1);
    }
    // Only the list is repainted; no undo snapshot or modified flag is set on this path.
    doc->UpdateAllViews(nullptr, kHintListRepaint);
}
