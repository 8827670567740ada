// MyCug: keys and typing, editing in place with the write-back into the card, the next cell,
// drop lists and check boxes in cells, the key table, the incremental search's lookup.
#include <QWidget>
#include <cctype>
#include <cstring>
#include <string_view>
#include <utility>

#include "Codec932.h"
#include "CommandIds.h"
#include "Edit.h"
#include "IncreSearchDlg.h"
#include "InputMethod.h"
#include "ItemCard.h"
#include "ListViewHost.h"
#include "Mbcs.h"
#include "MyCug.h"
#include "QueltData.h"
#include "QueltDoc.h"
#include "QueltDocView.h"
#include "QueltGridView.h"
#include "QueltHints.h"
#include "UGEdit.h"
#include "UGGrid.h"
#include "UGGridInfo.h"
#include "UGSelectionList.h"
#include "View.h"
#include "VirtualKeys.h"
#include "WinApp.h"

// ---------------------------------------------------------------------------------------------
// Keys and characters.

namespace {
constexpr UINT kKeyF2 = 0x71;
}  // namespace

void MyCug::OnKeyDown(UINT* key, BOOL) {
    IListViewHost& host = GetListViewHost();
    const int listEnter = host.GetListEnter();
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if (*key == VK_RETURN && m_enterPaste && listEnter != 0) {
        m_enterPaste = 0;
        if (m_view) m_view->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
        return;
    }
    if ((*key == VK_RETURN && listEnter != 2) || *key == kKeyF2) {
        BeginEditCurrent();
    } else if (*key == VK_RETURN) {
        if (GetListViewHost().GetListDirect() == 0) MoveToColumn(CurrentColumn() + 1);
        else MoveToRow(CurrentRow() + 1);
        return;
    } else if ((*key == VK_HOME || *key == VK_END) && ctrl) {
        DropSelection();
    }
    // Shift with Up or Down from a whole selected row goes on selecting whole rows.
    if (shift && (*key == VK_UP || *key == VK_DOWN) && IsRowFullySelected(CurrentRow()))
        m_GI->m_selection->StartBlock(ColumnCount() - 1, CurrentRow());
}

void MyCug::OnCharDown(UINT* character, BOOL processed) {
    if (*character == '\r' || *character == '\t') return;
    if (IsIncrementalSearchOn()) {
        SearchTyped(*character);
        return;
    }
    if (processed) return;
    if (m_editing && m_editWindow && m_editWindow->m_hWnd) m_editWindow->SendMessage(WM_CHAR, *character, 1);
    else BeginEditWithKey(*character);
}

// ---------------------------------------------------------------------------------------------
// Editing in place.

int MyCug::QueryEditStart(int column, int row, CWnd**) {
    if (column < 0 || row < 0 || !m_data || column >= m_data->GetItemCount()) return 0;
    CItemProperty& prop = m_data->m_header.GetItemProperty(column);
    if (prop.IsComputed()) return 0;
    m_editingCard = 1;
    const int ime = prop.GetImeMode();
    if (ime == 1 || ime == 2) {
        HIMC context = ImmGetContext(m_hWnd);
        ImmSetOpenStatus(context, ime == 1);
        ImmReleaseContext(m_hWnd, context);
    }
    return 1;
}

int MyCug::NotifyEditEnded(int column, int row, CWnd* editor, LPCTSTR text, BOOL cancelled) {
    m_editingCard = 0;
    auto* edit = dynamic_cast<CEdit*>(editor);
    // Esc discards; an editor whose text was never changed writes nothing.
    if (cancelled || !edit || !edit->GetModify() || !m_data || !m_doc) return 1;
    if (column < 0 || column >= m_data->GetItemCount() || row < 0 || row >= m_data->DisplayCardCount()) return 1;
    edit->SetModify(FALSE);

    // The texts are looked at where they lie, the typed one and the card's: a value of megabytes
    // is not copied on its way into the card.
    const std::string_view typed(text ? text : "");
    const Quelt* card = m_data->CardAt(row);
    const bool inCard = column < card->GetCount();
    const bool hadLineBreak =
        inCard && card->ValueView(column).find('\n') != std::string_view::npos;
    CItemProperty& prop = m_data->m_header.GetItemProperty(column);
    CString grouped;  // the typed text with its thousands separators, when they change it
    if (prop.HasDigitGrouping()) {
        grouped = CQueltData::InsertThousandsSeparators(CString(typed));
        if (grouped.View() != typed) {
            // The grid stores the typed text after this returns; the posted command then shows
            // the grouped text from the card.
            m_pendingColumn = column;
            m_pendingRow = row;
            PostMessage(WM_COMMAND, ID_GRID_REFRESH_PENDING_CELL, 0);
        } else {
            grouped.Empty();
        }
    }
    const std::string_view newText = grouped.IsEmpty() ? typed : grouped.View();
    // The card's own text again: nothing changes, no snapshot.
    if (inCard && newText == card->ValueView(column)) return 1;

    m_doc->SaveUndo();
    // The snapshot shares the card: the change goes into a copy of the data's own.
    m_data->WritableCardAt(row)->SetValue(column, newText.data());  // zero-terminated either way
    m_data->NoteChanged();
    // The text stored, as the grid holds it: the cell shares it.
    const CString* ending = EndingEditText();
    if (ending && ending->GetString() != text) ending = nullptr;
    SetCellFromCard(column, row, grouped.IsEmpty() ? ending : &grouped);
    RefreshComputedCells(row);
    SetModified();
    if (newText.find('\n') != std::string_view::npos && !hadLineBreak)
        SetCellTypeStyleAt(column, row, UG_STYLE_MULTILINE);
    ShowCardInOtherViews();
    CommandToItemList(ID_ITEM_LIST_REDRAW_ROW);
    return 1;
}

void MyCug::OnRefreshPendingCell() {
    SetCellFromCard(m_pendingColumn, m_pendingRow);
    RepaintCell(m_pendingColumn, m_pendingRow);
    RepaintCell(m_pendingColumn, m_pendingRow);
}

void MyCug::AddCardAtEnd(int repaint) {
    m_data->NewCard(-1);
    AppendCardRow(repaint);
}

int MyCug::QueryEditNextCell(int column, int row, int* nextColumn, int* nextRow) {
    if (!m_data || !m_doc) return 1;
    const int lastRow = m_data->DisplayCardCount() - 1;
    const int lastColumn = ColumnCount() - 1;
    if (*nextRow == row - 1) {
        m_doc->MoveToCard(*nextRow);
        return 1;
    }
    if (GetListViewHost().GetListDirect() == 0) {
        if (*nextRow == row + 1) {
            m_doc->MoveToCard(*nextRow);
            return 1;
        }
        *nextRow = row;
        if (column < lastColumn) {
            *nextColumn = column + 1;
            return 1;
        }
        if (row >= lastRow) {
            AddCardAtEnd(1);
            CommandToItemList(ID_ITEM_LIST_CARD_APPENDED);
        }
        *nextColumn = 0;
        *nextRow = row + 1;
        m_doc->MoveToCard(*nextRow);
        return 1;
    }
    if (row >= lastRow) {
        AddCardAtEnd(1);
        CommandToItemList(ID_ITEM_LIST_CARD_APPENDED);
    }
    *nextColumn = column;
    *nextRow = row + 1;
    m_doc->MoveToCard(*nextRow);
    if (m_doc->FindItemListView()) m_doc->UpdateAllViews(m_view, kHintListCurrentRow);
    return 1;
}

void MyCug::ShowCardInOtherViews() {
    if (m_doc) m_doc->ShowEditedCard(m_view);
}

void MyCug::CommandToItemList(UINT id) {
    if (!m_doc) return;
    for (CView* pane : m_doc->FindViewsOfKind(IQueltDocView::kItemList))
        if (pane->m_hWnd) pane->SendMessage(WM_COMMAND, id, 0);
}

void MyCug::FinishEdit() {
    if (!m_editing || !m_editWindow || !m_editWindow->m_hWnd) return;
    // The end comes from a command, not from the editor's keys: a composition still open in
    // the editor is part of the text stored.
    if (auto* editor = dynamic_cast<CUGEdit*>(m_editWindow)) editor->CompleteComposition();
    if (!m_editing || !m_editWindow || !m_editWindow->m_hWnd) return;
    CString text;
    m_editWindow->GetWindowText(text);
    EndEdit(std::move(text), FALSE, FALSE, m_editColumn, m_editRow);
}

// ---------------------------------------------------------------------------------------------
// Drop lists and check boxes in cells: stored at once, without an undo snapshot.

void MyCug::StoreFromCellEvent(int column, int row, LPCTSTR text) {
    m_data->WritableCardAt(row)->SetValue(column, text);
    m_data->NoteChanged();
    PutCellText(column, row, text);
    RepaintCell(column, row);
}

int MyCug::NotifyCellTypeEvent(int typeIndex, int column, int row, int code, intptr_t param) {
    if (!m_data || column < 0 || column >= m_data->GetItemCount() || row < 0 ||
        row >= m_data->DisplayCardCount())
        return 0;
    CItemProperty& prop = m_data->m_header.GetItemProperty(column);
    if (typeIndex == UG_CT_DROPLIST && code == UG_CT_EVENT_LISTCHOSEN && prop.m_type == CItemProperty::kTypeChoice) {
        // The list hands over the address of the chosen text.
        const auto* chosen = reinterpret_cast<const CString*>(param);
        StoreFromCellEvent(column, row, chosen ? static_cast<LPCTSTR>(*chosen) : "");
        RefreshLinkedItems(column, row);
    } else if (typeIndex == UG_CT_CHECKBOX && code == UG_CT_EVENT_CHECKED && prop.m_type == CItemProperty::kTypeCheck) {
        CString state;
        state.Format("%ld", static_cast<long>(param));
        StoreFromCellEvent(column, row, state);
    } else {
        return 0;
    }
    SetModified();
    if (m_doc) m_doc->UpdateAllViews(m_view, kHintFormValuesAndList);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The key table.

BOOL MyCug::IsEditorKey(UINT key, int alt, int shift, int ctrl) {
    if (!alt && !ctrl && (key <= 0x0F || (key >= 0x20 && key <= 0x6F))) return TRUE;
    if (key == VK_ESCAPE && !alt && !shift && !ctrl) return TRUE;
    if (ctrl && (key == 'A' || key == 'C' || key == 'I' || key == 'J' || key == 'M' || key == 'V' || key == 'X' ||
                 key == 'Z' || key == VK_INSERT))
        return TRUE;
    if (shift && (key == VK_INSERT || key == VK_DELETE)) return TRUE;
    if (key == VK_HOME || key == VK_END) return TRUE;
    if ((key == VK_PRIOR || key == VK_NEXT) && !ctrl) return TRUE;
    return FALSE;
}

BOOL MyCug::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        const UINT key = static_cast<UINT>(msg->wParam);
        const int alt = (HIWORD(msg->lParam) & 0x2000) ? 1 : 0;
        int shift = 0, ctrl = 0;
        IListViewHost& host = GetListViewHost();
        host.GetModifierState(&shift, &ctrl);
        if (m_editing && IsEditorKey(key, alt, shift, ctrl)) return CUGCtrl::PreTranslateMessage(msg);
        const UINT command = host.FindKeyCommand(key, alt, shift, ctrl);
        if (command != 0) {
            const bool gridMove = ctrl && ((key == VK_HOME && command == ID_CARD_FIRST) || (key == VK_END && command == ID_CARD_LAST));
            if (!gridMove) {
                // The command acts on cards: an open edit is stored first.
                FinishEdit();
                if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, command, 0);
                return TRUE;
            }
        }
    }
    return CUGCtrl::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------------------------------------
// The incremental search's lookup.

namespace {
// The text with ASCII letters in lower case, double-byte characters untouched.
CString LowerAscii(LPCTSTR text) {
    CString out(text ? text : "");
    const int n = out.GetLength();
    char* p = out.GetBuffer(n);
    for (int i = 0; i < n;) {
        const int len = CharLen932(p + i, n - i);
        if (len == 1) p[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(p[i])));
        i += len > 0 ? len : 1;
    }
    out.ReleaseBuffer(n);
    return out;
}
}  // namespace

int MyCug::FindRowByPrefix(int anchor, LPCTSTR text) {
    const CString wanted = LowerAscii(text);
    const int length = wanted.GetLength();
    const int column = CurrentColumn();
    if (column < 0) return -1;
    const int rows = RowCount();
    for (int r = anchor + 1 < 0 ? 0 : anchor + 1; r < rows; ++r) {
        const CString cell = LowerAscii(FetchCellText(column, r));
        if (cell.GetLength() >= length && memcmp(cell.GetString(), wanted.GetString(), static_cast<size_t>(length)) == 0)
            return r;
    }
    return -1;
}

LRESULT MyCug::OnSearchMessage(WPARAM code, LPARAM text) { return OnSearchText(code, text); }

LRESULT MyCug::OnSearchText(WPARAM code, LPARAM text) {
    const auto* wanted = reinterpret_cast<LPCTSTR>(text);
    if (code == 1) m_searchAnchor = CurrentRow();
    else if (!wanted || !*wanted) m_searchAnchor = -1;
    const int row = FindRowByPrefix(m_searchAnchor, wanted);
    if (row >= 0) {
        DropSelection();
        MoveToRow(row);
        if (m_doc) {
            m_doc->MoveToCard(row);
            m_doc->UpdateAllViews(m_view, kHintMarks);
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The incremental search bar.

BOOL MyCug::IsIncrementalSearchOn() const {
    const auto* list = dynamic_cast<const CQueltGridView*>(m_view);
    return list && list->m_increSearch;
}

void MyCug::SearchTyped(UINT character) {
    const auto byte = static_cast<unsigned char>(character);
    // Control characters (Escape, Backspace) are no search text.
    if (m_searchBytes[0] == 0 && (byte < 0x20 || byte == 0x7F)) return;
    if (m_searchBytes[0] == 0) {
        m_searchBytes[0] = static_cast<char>(byte);
        if (IsLeadByte932(byte)) return;  // the trail byte comes next
    } else {
        m_searchBytes[1] = static_cast<char>(byte);
    }
    const CString text(m_searchBytes);
    m_searchBytes[0] = m_searchBytes[1] = 0;
    // A bar that closed itself whose close has not arrived yet is done with.
    if (m_searchDialog && !m_searchDialog->m_hWnd) CloseSearchDialog();
    if (m_searchDialog) {
        m_searchDialog->SetText(text);
        return;
    }
    m_searchDialog = new CIncreSearchDlg;
    if (!m_searchDialog->Start(this, text)) CloseSearchDialog();
}

void MyCug::OpenSearchDialog() {
    if (m_searchDialog && !m_searchDialog->m_hWnd) CloseSearchDialog();
    if (m_searchDialog) return;
    m_searchDialog = new CIncreSearchDlg;
    if (!m_searchDialog->Start(this, CString())) CloseSearchDialog();
}

void MyCug::CloseSearchDialog() {
    delete m_searchDialog;
    m_searchDialog = nullptr;
}

void MyCug::OnSearchClosed() {
    // A bar still open is a newer one than the bar that closed (typing went on before the close
    // arrived): it stays, with the focus.
    if (m_searchDialog && m_searchDialog->m_hWnd) return;
    CloseSearchDialog();
    if (!m_cellArea || !m_cellArea->m_hWnd) return;
    if (QWidget* w = m_cellArea->GetWidget()) w->activateWindow();
    m_cellArea->SetFocus();
}

LRESULT MyCug::OnImeNotify(WPARAM code, LPARAM) {
    CWnd* focus = GetFocus();
    const bool focused = focus && (focus == this || IsChild(focus));
    if (focused && code == IMN_GUIDELINE && !m_searchDialog && IsIncrementalSearchOn()) OpenSearchDialog();
    return Default();
}

void MyCug::OnDestroy() {
    CloseSearchDialog();
    CUGCtrl::OnDestroy();
}
