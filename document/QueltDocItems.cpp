// CQueltDoc: the item commands: add, insert, rename, delete (one or several), move, and the item
// dialog. After each the width table follows and the card form builds its controls again (after
// a rename it only places them again and shows the names).
#include <algorithm>
#include <vector>

#include "Codec932.h"
#include "DataChange.h"
#include "HostServices.h"
#include "InputDlg.h"
#include "ItemDlg.h"
#include "QueltDoc.h"
#include "QueltDocView.h"
#include "QueltHints.h"
#include "View.h"
#include "WinApp.h"

namespace {

// Asks for an item name; false when cancelled.
bool AskItemName(LPCTSTR prompt, CString& name) {
    CInputDlg dlg(AfxGetMainWnd());
    dlg.SetPrompt(prompt);
    dlg.SetText(name);
    if (dlg.DoModal() != IDOK) return false;
    name = dlg.m_strText;
    return true;
}

CString DeleteQuestion(const CString& names) { return names + SJ("を削除します。よろしいですか？"); }

}  // namespace

void CQueltDoc::RebuildCardForms() {
    for (CView* view : FindViewsOfKind(IQueltDocView::kCardForm)) DocViewOf(view)->RebuildControls();
}

void CQueltDoc::OnItemAdd() {
    CDataChange change(*this);
    if (CItemDlg::RefuseMoreItems(m_data)) return;
    const int at = m_data.GetItemCount();
    CString name;
    if (m_data.m_property.m_isFirstLineItem) {
        if (!AskItemName(SJ("追加する項目名を入力してください"), name)) return;
        if (name.IsEmpty()) {
            CItemDlg::TellNameRequired();
            return;
        }
    } else {
        name = CQueltData::GeneratedItemName(at + 1);
    }
    change.Snapshot();
    m_data.InsertItem(at, name);
    RebuildCardForms();
    SetModifiedFlag(TRUE);
    WidthsItemInserted(at);
    UpdateAllViews(nullptr, kHintItemAdded);
    if (IQueltDocView* form = CardFormOf(change.ActiveView())) form->FocusItem(at);
}

void CQueltDoc::OnItemInsert() {
    CDataChange change(*this);
    if (CItemDlg::RefuseMoreItems(m_data)) return;
    const int count = m_data.GetItemCount();
    int at = GetCurrentItem();
    if (at < 0 || at > count) at = count;
    if (m_data.m_property.m_isFirstLineItem) {
        CString name;
        if (!AskItemName(SJ("挿入する項目名を入力してください"), name) || name.IsEmpty()) return;
        change.Snapshot();
        m_data.InsertItem(at, name);
    } else {
        change.Snapshot();
        m_data.InsertItem(at, CQueltData::GeneratedItemName(at + 1));
        m_data.RenumberItemNames();
    }
    RebuildCardForms();
    SetModifiedFlag(TRUE);
    WidthsItemInserted(at);
    CView* listView = FindGridView();
    UpdateAllViews(listView, kHintItemsChanged);
    if (IQueltDocView* list = DocViewOf(listView)) {
        list->ItemInserted(at);
        if (InOneWindow(listView, change.ActiveView())) list->TakeFocus();
    }
    if (IQueltDocView* form = CardFormOf(change.ActiveView())) form->FocusItem(at);
}

void CQueltDoc::OnItemRename() {
    CDataChange change(*this);
    if (!m_data.m_property.m_isFirstLineItem) {
        AfxMessageBox(SJ("１行目を項目カードとしない設定のため、項目名の変更は出来ません。[ファイル]-[このファイルのプロパティ]で設定を変更してください"),
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const int item = GetCurrentItem();
    if (item < 0 || item >= m_data.GetItemCount()) return;
    const CString present = m_data.m_header.GetValue(item);
    CString name = present;
    if (!AskItemName(SJ("変更する項目名を入力してください"), name)) return;
    if (name.IsEmpty()) {
        CItemDlg::TellNameRequired();
        return;
    }
    // The same name again changes nothing: no snapshot, nothing marked.
    if (name == present) return;
    change.Snapshot();
    m_data.m_header.SetValue(item, name);
    m_data.NoteChanged();
    for (CView* view : FindViewsOfKind(IQueltDocView::kCardForm)) {
        DocViewOf(view)->LayoutControls();
        DocViewOf(view)->ShowItemNames();
    }
    SetModifiedFlag(TRUE);
    WidthsItemMeasured(item);
    UpdateAllViews(nullptr, kHintItemsChanged);
    if (IQueltDocView* form = CardFormOf(change.ActiveView())) form->FocusItem(item);
}

void CQueltDoc::DeleteCurrentItem() {
    CDataChange change(*this);
    const int item = GetCurrentItem();
    if (item < 0 || item >= m_data.GetItemCount()) return;
    if (CItemDlg::RefuseDeletingTheOnlyItem(m_data)) return;
    if (AfxMessageBox(DeleteQuestion(m_data.m_header.GetValue(item)), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    change.Snapshot();
    m_data.DeleteItem(item);
    RebuildCardForms();
    const int next = std::min(item, m_data.GetItemCount() - 1);
    SetModifiedFlag(TRUE);
    WidthsItemsDeleted({item});
    CView* listView = FindGridView();
    UpdateAllViews(listView, kHintItemsChanged);
    if (IQueltDocView* form = CardFormOf(change.ActiveView())) form->FocusItem(next);
    if (IQueltDocView* list = DocViewOf(listView)) {
        // As for an item moved: the list stays on the current card unless the command was its.
        const bool fromList = InOneWindow(listView, change.ActiveView());
        list->ItemDeleted(item, next, fromList ? 0 : m_nCurrentCard);
        if (fromList) list->TakeFocus();
    }
}

void CQueltDoc::DeleteItems(const CUIntArray& chosen) {
    CDataChange change(*this);
    // Each item once, in increasing order.
    const int count = m_data.GetItemCount();
    std::vector<int> items;
    for (UINT i : chosen) {
        if (i < static_cast<UINT>(count)) items.push_back(static_cast<int>(i));
    }
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    if (items.empty()) return;
    if (static_cast<int>(items.size()) >= count) {
        AfxMessageBox(SJ("全項目削除は出来ません"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CString names;
    for (int i : items) names += CString(m_data.m_header.GetValue(i)) + " ";
    if (AfxMessageBox(DeleteQuestion(names), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    change.Snapshot();
    // From the last to the first, in one pass over the cards.
    m_data.DeleteItems(items);
    CView* listView = FindGridView();
    IQueltDocView* list = DocViewOf(listView);
    if (list) {
        for (auto i = items.rbegin(); i != items.rend(); ++i) list->ItemDeleted(*i, -1, 0);
    }
    RebuildCardForms();
    SetModifiedFlag(TRUE);
    WidthsItemsDeleted(items);
    UpdateAllViews(listView, kHintItemsChanged);
    if (IQueltDocView* form = CardFormOf(change.ActiveView())) form->FocusItem(0);
    if (list && InOneWindow(listView, change.ActiveView())) list->TakeFocus();
}

void CQueltDoc::ExchangeCurrentItem(int step) {
    CDataChange change(*this);
    const int item = GetCurrentItem();
    const int other = item + step;
    if (item < 0 || item >= m_data.GetItemCount() || other < 0 || other >= m_data.GetItemCount()) return;
    change.Snapshot();
    CView* noted = change.ActiveView();
    IQueltDocView* form = CardFormOf(noted);
    // The moved value keeps its caret and selection.
    int start = 0, end = 0;
    const bool caret = form && form->GetFocusedCaret(start, end) == item;
    // The places on the form stay where they are and the two items change places. Beside an
    // item with a place of its own, one placed by the automatic layout first takes the place
    // its controls have now (in the window the command came from), for the other to take over.
    // Two items of the automatic layout only change order: a place taken by one of them would
    // go to the other, with the first one's size.
    CItemProperty& first = m_data.m_header.GetItemProperty(item);
    CItemProperty& second = m_data.m_header.GetItemProperty(other);
    IQueltDocView* placed = form ? form : DocViewOf(FindCardView());
    if (placed && first.HasCustomRect() != second.HasCustomRect()) {
        const int i = first.HasCustomRect() ? other : item;
        CItemProperty& prop = first.HasCustomRect() ? second : first;
        prop.SetLabelRect(placed->GetLabelRectInForm(i));
        prop.SetValueRect(placed->GetValueRectInForm(i));
    }
    m_data.SwapItems(item, other, TRUE);
    for (CView* view : FindViewsOfKind(IQueltDocView::kCardForm)) {
        DocViewOf(view)->RebuildControls();
        DocViewOf(view)->ShowItemNames();
        if (step < 0) DocViewOf(view)->ShowCardValues();
    }
    SetModifiedFlag(TRUE);
    WidthsItemsExchanged(item, other);
    CView* listView = FindGridView();
    UpdateAllViews(listView, kHintItemsChanged);
    if (form) form->FocusItem(other);
    if (IQueltDocView* list = DocViewOf(listView)) {
        // The list goes to the moved column's first row when the move came from it; from a card
        // form it stays on the current card, which the form goes on writing into.
        const bool fromList = InOneWindow(listView, noted);
        list->ItemsExchanged(item, other, other, fromList ? 0 : m_nCurrentCard);
        if (InOneWindow(listView, noted)) list->TakeFocus();
    }
    // From the card form the focus stays on the moved item's value, at its caret.
    if (form && DocViewOf(noted) == form) {
        if (caret)
            form->FocusItemAtCaret(other, start, end);
        else
            form->FocusItem(other);
        change.KeepFocus();
    }
}

void CQueltDoc::OnItemUp() { ExchangeCurrentItem(-1); }
void CQueltDoc::OnItemDown() { ExchangeCurrentItem(1); }

void CQueltDoc::OnItemEdit() {
    CDataChange change(*this);
    CItemDlg dlg(&m_data, AfxGetMainWnd());
    // The snapshot comes before the dialog's first change; the width table follows each.
    dlg.m_beforeChange = [&] { change.Snapshot(); };
    dlg.m_afterChange = [&](CItemDlg::Change what, int a, int b) {
        switch (what) {
            case CItemDlg::kInserted:
                WidthsItemInserted(a);
                break;
            case CItemDlg::kDeleted:
                WidthsItemsDeleted({a});
                break;
            case CItemDlg::kRenamed:
                WidthsItemMeasured(a);
                break;
            case CItemDlg::kExchanged:
                WidthsItemsExchanged(a, b);
                break;
        }
    };
    dlg.DoModal();
    if (!dlg.HasChanged()) return;
    RebuildCardForms();
    change.Commit(kHintItemsChanged);
}
