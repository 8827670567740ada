// The card form's clipboard: the item list pane's selected cards as comma lines, and text into
// and out of the focused value.
#include <algorithm>
#include <vector>

#include "CardLineClipboard.h"
#include "DataChange.h"
#include "QueltDoc.h"
#include "QueltEdit.h"
#include "QueltView.h"
#include "RichItemControl.h"
#include "UnicodeClipboard.h"
#include "Edit.h"
#include "HostServices.h"

// ---- Cards ----------------------------------------------------------------------------------

void CQueltView::OnCardCopy() {
    SaveEditControl();
    CQueltDoc* doc = GetDocument();
    CUIntArray cards;
    if (!doc || doc->GetItemListSelection(cards) == 0) return;
    CWaitCursor wait;
    CCardLineClipboard::Copy(m_hWnd, doc->m_data, cards);
}

void CQueltView::OnCardCut() {
    SaveEditControl();
    CQueltDoc* doc = GetDocument();
    CUIntArray cards;
    if (!doc || doc->GetItemListSelection(cards) == 0) return;
    CQueltData& data = doc->m_data;
    doc->SaveUndo();
    CCardLineClipboard::Copy(m_hWnd, data, cards);
    data.DeleteCards(cards);
    if (data.DisplayCardCount() == 0) data.AddEmptyCard();
    doc->SetModifiedFlag(TRUE);
    doc->m_nCurrentCard = std::min(doc->m_nCurrentCard, data.DisplayCardCount() - 1);
    doc->UpdateAllViews(nullptr, kHintCardsChanged);
}

void CQueltView::PasteCards(bool append) {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    CQueltData& data = doc->m_data;
    std::vector<Quelt> cards;
    CCardLineClipboard::Parse(CCardLineClipboard::ReadText(), data.GetItemCount(), cards);
    // Nothing accepted changes nothing: no snapshot, no modified flag.
    if (cards.empty()) return;
    CDataChange change(*doc);
    change.Snapshot();
    if (append || doc->m_nCurrentCard >= data.DisplayCardCount()) {
        for (const Quelt& card : cards) data.AppendCard(card);
        doc->m_nCurrentCard = data.DisplayCardCount() - 1;
    } else {
        // In before the current card as one block; the last of them becomes current.
        data.AddCardsBefore(doc->m_nCurrentCard, cards);
        doc->m_nCurrentCard += static_cast<int>(cards.size()) - 1;
    }
    m_nFinalCardIndex = data.DisplayCardCount() - 1;
    if (!m_nHScrollMode) SetCardSlider(doc->m_nCurrentCard);
    change.Commit(append ? kHintCardsChanged : kHintDisplayedSet);
}

void CQueltView::OnCardPaste() {
    CWaitCursor wait;
    PasteCards(false);
}

void CQueltView::OnCardAppendPaste() { PasteCards(true); }

// ---- Text in the focused value --------------------------------------------------------------

void CQueltView::CutOrCopyFocused(bool cut) {
    const int item = GetFocusedItem();
    if (item < 0) return;
    if (IRichItemControl* rich = RichItemControlOf(m_pValues[item])) {
        if (rich->GetKind() == IRichItemControl::kHtml)
            rich->RunEditorCommand(cut ? IRichItemControl::kCut : IRichItemControl::kCopy);
        return;
    }
    CEdit* edit = GetEditControl(item);
    if (!edit) return;
    if (cut)
        edit->Cut();
    else
        edit->Copy();
}

void CQueltView::OnEditCopy() { CutOrCopyFocused(false); }

void CQueltView::OnEditCut() { CutOrCopyFocused(true); }

void CQueltView::OnEditPaste() {
    const int item = GetFocusedItem();
    if (item < 0) {
        OnCardPaste();
        return;
    }
    if (IRichItemControl* rich = RichItemControlOf(m_pValues[item])) {
        if (rich->GetKind() == IRichItemControl::kHtml) rich->RunEditorCommand(IRichItemControl::kPaste);
        return;
    }
    // Text goes into the focused item's edit through the Unicode clipboard; other controls
    // take nothing.
    CEdit* edit = GetEditControl(item);
    if (!edit || (edit->GetStyle() & ES_READONLY)) return;
    CUnicodeClipboard reader;
    reader.PasteToEdit(edit);
}
