#pragma once
// The list editing the selector dialogs share: a list box showing the texts of an array's
// entries, with delete (asked first), up and down.
#include "CString.h"
#include "Codec932.h"
#include "HostServices.h"
#include "ListBox.h"
#include "QueltDocHost.h"
#include "VirtualKeys.h"
#include "Wnd.h"

namespace style_lists {

// Empties the list, adds one line per entry and selects the row.
template <class Array, class TextOf>
void Fill(CListBox* list, const Array& items, int row, TextOf textOf) {
    if (!list) return;
    list->SetRedraw(FALSE);
    list->ResetContent();
    for (int i = 0; i < items.GetSize(); ++i) list->AddString(textOf(items[i]));
    list->SetCurSel(row);
    list->SetRedraw(TRUE);
}

// The selected row, -1 for none.
inline int Selected(CListBox* list) { return list ? list->GetCurSel() : -1; }

// Asks "<text>を削除しますか？" and removes the entry; FALSE when nothing was removed. The row to
// select next is the same one, or the one before when the last was removed.
template <class Array>
BOOL Delete(Array& items, int row, const CString& text, int& next) {
    if (row < 0 || row >= items.GetSize()) return FALSE;
    if (AfxMessageBox(text + SJ("を削除しますか？"), MB_OKCANCEL) != IDOK) return FALSE;
    items.RemoveAt(row);
    next = row < items.GetSize() ? row : items.GetSize() - 1;
    return TRUE;
}

// Exchanges the entry with its neighbour (-1 up, +1 down); the moved entry's new row, or -1 when
// it cannot move.
template <class Array>
int Move(Array& items, int row, int step) {
    const int other = row + step;
    if (row < 0 || row >= items.GetSize() || other < 0 || other >= items.GetSize()) return -1;
    auto entry = items[row];
    items[row] = items[other];
    items[other] = entry;
    return other;
}

// F1 opens the dialog's help topic.
inline BOOL IsHelpKey(const MSG* pMsg) {
    return pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F1;
}

}  // namespace style_lists
