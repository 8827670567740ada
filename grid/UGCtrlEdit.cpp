// CUGCtrl: editing a cell in place, from opening the editor over it to storing the text and
// going on to the next cell; the popup menu.
#include "Font.h"
#include "Menu.h"
#include "UGCellType.h"
#include "UGCtrl.h"
#include "UGDataSource.h"
#include "UGGrid.h"
#include "UGSelectionList.h"
#include "UGSideHdg.h"
#include "UGTopHdg.h"

// Opens the editor on the current cell with no key to forward; BeginEditWithKey below does the
// same but passes its key on to the editor.
int CUGCtrl::BeginEditCurrent() { return BeginEditAt(m_GI->m_currentColumn, m_GI->m_currentRow, 0); }

int CUGCtrl::BeginEditWithKey(UINT key) { return BeginEditAt(m_GI->m_currentColumn, m_GI->m_currentRow, key); }

// Returns 0 once the editor is shown, 2 when the move to the cell is refused, and 1 in every other
// refusal. m_editing is set before the move, so the CommitMove inside MoveToCell sets the current
// cell straight from the target instead of applying the selection mode.
int CUGCtrl::BeginEditAt(int column, int row, UINT key) {
    CUGGridInfo* gi = m_GI;
    m_editing = 1;

    int left = 0, top = 0, right = 0, bottom = 0;
    // GetSelectionBox returns 0 when a box exists. After the selection is dropped, that range is
    // repainted unless it was just the cell being edited.
    const bool hadBlocks = gi->m_selection->GetSelectionBox(&left, &top, &right, &bottom) == 0;
    DropSelection();
    if (hadBlocks && !(left == column && right == column && top == row && bottom == row))
        RepaintCellRange(left, top, right, bottom);

    // A refused move ends the attempt with 2. m_editColumn and m_editRow then take the column and
    // row as asked.
    if (column != gi->m_currentColumn || row != gi->m_currentRow) {
        if (MoveToCell(column, row) != 0) {
            m_editing = 0;
            return 2;
        }
    }
    m_editColumn = column;
    m_editRow = row;
    // Cleared first, so properties from the previous edit cell do not carry over into the merge.
    m_editCell.ClearAll();
    GetCellMerged(column, row, &m_editCell);

    // A cell with no cell type property uses the type at index 0.
    CUGCellType* type = CellTypeByIndex(m_editCell.IsPropertySet(UGCELL_CELLTYPE) ? m_editCell.GetCellType() : 0);
    if (!type->CanEdit()) {
        m_editing = 0;
        return 1;
    }

    CRect rect;
    CWnd* owner = nullptr;
    // A negative column places the cell in the side heading and a negative row in the top heading.
    // The corner, where both are negative, cannot be edited.
    if (column >= 0 && row >= 0) {
        int c = column, r = row;
        // Copies are passed because JoinedRect rewrites them to the start of a joined block, while
        // the rectangle grows to cover the whole block.
        JoinedRect(&c, &r, &rect);
        owner = m_cellArea;
    } else if (column < 0 && row >= 0) {
        m_sideHeading->CellRect(column, row, &rect);
        owner = m_sideHeading;
    } else if (column >= 0 && row < 0) {
        m_topHeading->CellRect(column, row, &rect);
        owner = m_topHeading;
    } else {
        m_editing = 0;
        return 1;
    }
    rect.right -= 1;
    rect.bottom -= 1;
    type->AdjustEditRect(&rect);

    if (m_editCell.GetReadOnly()) {
        m_editing = 0;
        return 1;
    }

    CString text(m_editCell.GetTextString());
    // The grid-wide editor is used when one is set, otherwise the control's own.
    CWnd* editor = gi->m_editor ? gi->m_editor : &m_editor;
    // The editor is given the cell text before the queries run. Either query may swap the editor
    // through the pointer, so the text is set again below on whatever editor they leave.
    if (editor->m_hWnd) editor->SetWindowText(text);
    // The data source is asked first, and a 0 from it skips the control's own query. An editor
    // that ends up null or without a window also refuses.
    if ((gi->m_dataSource && gi->m_dataSource->QueryEditStart(column, row, &editor) == 0) ||
        QueryEditStart(column, row, &editor) == 0 || !editor || !editor->m_hWnd) {
        m_editing = 0;
        return 1;
    }

    m_editing = 1;
    m_editWindow = editor;
    m_editOwner = owner;
    editor->SetWindowText(text);
    // The editor holds the text now: the edit cell's copy (megabytes, for a large value) goes
    // before the cell is drawn again under the editor.
    text.Empty();
    m_editCell.SetText(CString());
    // The cell's font wins, then the sheet font. With neither, the editor keeps its current font.
    if (CFont* font = m_editCell.GetFont()) editor->SetFont(font, TRUE);
    else if (gi->m_sheetFont) editor->SetFont(gi->m_sheetFont, TRUE);
    // The rectangle is in the owner's coordinates, so the editor is made its child before it is
    // placed.
    if (editor->GetParent() != owner) editor->SetParent(owner);
    editor->SetWindowPos(&wndTop, rect.left, rect.top, rect.Width(), rect.Height(), 0);
    editor->ShowWindow(SW_SHOW);
    editor->SetFocus();
    // A key that started the edit reaches the editor as a typed character, with a repeat count of
    // 1.
    if (key > 0) editor->SendMessage(WM_CHAR, key, 1);
    return 0;
}

int CUGCtrl::EndEdit(LPCTSTR text, BOOL cancelled, BOOL continueEditing, int nextColumn, int nextRow) {
    // The text may live in the editor's own buffer: taken before anything changes it.
    return EndEdit(CString(text ? text : ""), cancelled, continueEditing, nextColumn, nextRow);
}

// Returns 0 when a handler refused while editing is still on, so the editor stays open, and 1
// otherwise.
int CUGCtrl::EndEdit(CString value, BOOL cancelled, BOOL continueEditing, int nextColumn,
                     int nextRow) {
    CUGGridInfo* gi = m_GI;
    // Ending marks an edit as ending for the length of the call and puts the previous flag back on
    // every return path.
    struct Ending {
        int& flag;
        int was;
        explicit Ending(int& f) : flag(f), was(f) { flag = 1; }
        ~Ending() { flag = was; }
        Ending(const Ending&) = delete;
        Ending& operator=(const Ending&) = delete;
    } ending(m_endingEdit);
    // Ending while not editing counts as a cancel: the handlers are still asked, but nothing is
    // stored.
    if (!m_editing) cancelled = TRUE;
    {
        // Handlers can read the value through m_endingText. Told resets it to null when the block
        // is left, on early returns too.
        m_endingText = &value;
        struct Told {
            const CString*& text;
            ~Told() { text = nullptr; }
        } told{m_endingText};
        // The data source must answer exactly 1; any other answer stops here.
        if (gi->m_dataSource && gi->m_dataSource->QueryEditEnd(m_editColumn, m_editRow,
                                                               m_editWindow, value, cancelled) != 1)
            return m_editing ? 0 : 1;
        if (!NotifyEditEnded(m_editColumn, m_editRow, m_editWindow, value, cancelled))
            return m_editing ? 0 : 1;
    }

    if (m_editWindow && m_editWindow->m_hWnd) m_editWindow->ShowWindow(SW_HIDE);
    // A cancelled edit leaves the cell text as it was.
    if (!cancelled) PutCellText(m_editColumn, m_editRow, value);
    // Stored: the text of megabytes need not live on while the next cell opens.
    value.Empty();

    // Going on to the next cell happens only for edits inside the cell area, not in the headings.
    if (continueEditing && m_editOwner == m_cellArea) {
        int startColumn = nextColumn, startRow = nextRow, endColumn = 0, endRow = 0;
        if (gi->m_columnCount > 0 && gi->m_rowCount > 0 &&
            JoinRange(&startColumn, &startRow, &endColumn, &endRow) == 0) {
            // Example: the edit was at column 3, the start of a block over columns 3..5, and
            // nextColumn is 4. The block holds 4 and starts at the edited column, so nextColumn
            // becomes 4 + 2 = 6, past the block. A next cell inside any other block snaps to that
            // block's start.
            if (m_editColumn == startColumn && nextColumn > startColumn && nextColumn <= endColumn)
                nextColumn += endColumn - startColumn;
            else if (nextColumn != startColumn)
                nextColumn = startColumn;
            if (m_editRow == startRow && nextRow > startRow && nextRow <= endRow)
                nextRow += endRow - startRow;
            else if (nextRow != startRow)
                nextRow = startRow;
        }
        // The next cell wraps: before the first column goes to the last, and past the last goes to
        // 0. Rows wrap the same way.
        if (nextColumn < 0) nextColumn = gi->m_columnCount - 1;
        else if (nextColumn >= gi->m_columnCount) nextColumn = 0;
        if (nextRow < 0) nextRow = gi->m_rowCount - 1;
        else if (nextRow >= gi->m_rowCount) nextRow = 0;
        // Both the data source (which must answer 1) and the control (nonzero) may rewrite the
        // next cell through the pointers.
        const bool allowed =
            (!gi->m_dataSource || gi->m_dataSource->QueryEditNextCell(m_editColumn, m_editRow, &nextColumn, &nextRow) == 1) &&
            QueryEditNextCell(m_editColumn, m_editRow, &nextColumn, &nextRow) != 0;
        if (allowed) {
            // The next edit is ended on its own.
            m_endingEdit = 0;
            // The result of the next BeginEditAt is not looked at; this edit has ended either way.
            BeginEditAt(nextColumn, nextRow, 0);
            return 1;
        }
    }
    m_editing = 0;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The popup menu.

int CUGCtrl::ClearPopupMenuItems() {
    // Deletes position 0 until DeleteMenu fails, which leaves the menu empty.
    while (m_popupMenu->DeleteMenu(0, MF_BYPOSITION)) {
    }
    return 0;
}

int CUGCtrl::EnablePopupMenus(int flag) {
    m_GI->m_popupMenusEnabled = flag ? 1 : 0;
    return 0;
}

// Returns 1 when popup menus are disabled, 2 when QueryPopupMenu refuses, 3 when the menu has no
// handle, and 0 after tracking. The cell is first moved to the start of its joined block.
int CUGCtrl::ShowPopupMenu(int column, int row, POINT screenPoint, int section) {
    if (!m_GI->m_popupMenusEnabled) return 1;
    JoinStart(&column, &row);
    if (!QueryPopupMenu(column, row, section)) return 2;
    m_popupColumn = column;
    m_popupRow = row;
    m_popupSection = section;
    // Choosing nothing is no failure; a menu that does not exist cannot be tracked.
    if (!m_popupMenu->m_hMenu) return 3;
    // With this window as the owner, the menu's commands are sent to the control.
    m_popupMenu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
    return 0;
}
