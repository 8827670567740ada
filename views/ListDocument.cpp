/*
 * Thin helpers over CQueltDoc's members: the undo copy and its flag, the current card index, and
 * finding views by their dynamic type among the document's views to forward writes, redraws and
 * commands.
 */
#include "ListDocument.h"

#include "ItemListView.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "QueltView.h"

namespace list_doc {

void SaveUndo(CQueltDoc* doc) {
    doc->m_undo.CopyFrom(doc->m_data);
    // Undo does not clear this flag, so undo stays armed after use.
    doc->m_nUndoArmed = 1;
}

void Undo(CQueltDoc* doc) {
    if (!doc->m_nUndoArmed) return;
    // The two copies are swapped, so a second Undo brings back the state before the first.
    doc->m_data.Exchange(doc->m_undo);
    ClampCurrentCard(doc);
}

int MoveToCard(CQueltDoc* doc, int index) {
    if (index < 0 || index >= doc->m_data.DisplayCardCount()) return 0;
    doc->m_nCurrentCard = index;
    return 1;
}

void ClampCurrentCard(CQueltDoc* doc) {
    const int count = doc->m_data.DisplayCardCount();
    // With no cards count-1 is -1, which the next line lifts to 0.
    if (doc->m_nCurrentCard >= count) doc->m_nCurrentCard = count - 1;
    if (doc->m_nCurrentCard < 0) doc->m_nCurrentCard = 0;
}

namespace {
template <class T>
T* FindView(CQueltDoc* doc) {
    if (!doc) return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    while (pos) {
        // The first view of the type in the document's view order is returned.
        if (auto* view = dynamic_cast<T*>(doc->GetNextView(pos))) return view;
    }
    return nullptr;
}
}  // namespace

CQueltView* FindCardView(CQueltDoc* doc) { return FindView<CQueltView>(doc); }
CQueltGridView* FindGridView(CQueltDoc* doc) { return FindView<CQueltGridView>(doc); }
CItemListView* FindItemListView(CQueltDoc* doc) { return FindView<CItemListView>(doc); }

void WriteBackCardForm(CQueltDoc* doc) {
    if (CQueltView* view = FindCardView(doc)) view->SaveEditControl();
}

void ShowCardFormCard(CQueltDoc* doc, CView* sender) {
    if (CQueltView* view = FindCardView(doc)) view->OnUpdate(sender, list_hint::kShowValues, nullptr);
}

void CommandToItemList(CQueltDoc* doc, UINT id) {
    if (CItemListView* pane = FindItemListView(doc)) {
        // The command is sent only when the pane's window exists.
        if (pane->m_hWnd) pane->SendMessage(WM_COMMAND, id, 0);
    }
}

}  // namespace list_doc
