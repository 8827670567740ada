// CUGCtrl: moving the current cell, paging, scrolling the top row and left column, and the
// commit that ends every move with the selection change, the notifications and the repaints.
#include <algorithm>

#include "UGCellType.h"
#include "UGCtrl.h"
#include "UGDataSource.h"
#include "UGGrid.h"
#include "UGHScroll.h"
#include "UGSelectionList.h"
#include "UGSideHdg.h"
#include "UGTopHdg.h"
#include "UGVScroll.h"
#include "VirtualKeys.h"

namespace {
// GetKeyState sets the high bit, which makes the value negative, while the key is down.
bool ShiftOrCtrlDown() { return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0; }
}  // namespace

// A keyboard move without Shift or Ctrl goes on from the anchor of the open block.
static void ReturnToAnchor(CUGGridInfo* gi) {
    // Applies only in move mode 0 with no modifier held. The current cell returns to the selection
    // anchor when GetAnchor reports one by returning 0.
    if (gi->m_nextMoveMode != 0 || ShiftOrCtrlDown()) return;
    int column = 0, row = 0;
    if (gi->m_selection->GetAnchor(&column, &row) == 0) {
        gi->m_currentColumn = column;
        gi->m_currentRow = row;
    }
}

// Returns 1 when a move past the last row leaves the row count at target + 1, and 0 with *row
// adjusted otherwise. Example: 10 rows, target 9, asked for 10. Both handlers hear (10, 1), and if
// the count is still 10 the move is declined.
int CUGCtrl::CheckRowPastEnd(int* row) {
    CUGGridInfo* gi = m_GI;
    int r = *row;
    if (r >= gi->m_rowCount) {
        int answer = 0;
        const int n = gi->m_rowCount;
        if (gi->m_dataSource) gi->m_dataSource->NotifyPastLastRow(n, r - n + 1, &answer);
        // Read again because the data source's handler may have changed the row count.
        const int m = gi->m_rowCount;
        NotifyMovedPastLastRow(m, r - m + 1, answer);
        if (gi->m_rowCount == gi->m_targetRow + 1) return 1;
        r = gi->m_rowCount - 1;
    }
    if (r < 0) r = 0;
    // Joined blocks: in move mode 0, moving down from row 4 onto a block over rows 5..7 lands on
    // 5. Moving down from 5 lands on 8, past the block. Moving up from inside it lands on startRow
    // - 1, but only when that is above 0. Other modes take the block's start row.
    int startColumn = gi->m_targetColumn, startRow = r, endColumn = 0, endRow = 0;
    if (gi->m_rowCount > 0 && JoinRange(&startColumn, &startRow, &endColumn, &endRow) == 0) {
        if (gi->m_nextMoveMode != 0) {
            r = startRow;
        } else if (r > gi->m_targetRow) {
            if (gi->m_targetRow < startRow) r = startRow;
            else if (endRow + 1 < gi->m_rowCount) r = endRow + 1;
        } else if (gi->m_targetRow <= endRow && startRow - 1 > 0) {
            r = startRow - 1;
        }
    }
    *row = r;
    return 0;
}

// Mirrors CheckRowPastEnd for columns, with no past-end notification. It returns 1 only when the
// target is already the last column and a column at or past the count is asked for.
int CUGCtrl::AdjustColumnForMove(int* column) {
    CUGGridInfo* gi = m_GI;
    int c = *column;
    const int n = gi->m_columnCount;
    if (c >= n) {
        if (n == gi->m_targetColumn + 1) return 1;
        c = n - 1;
    }
    // No move left after clamping: the join adjustment is skipped.
    if (c == gi->m_targetColumn) {
        *column = c;
        return 0;
    }
    if (c < 0) c = 0;
    int startColumn = c, startRow = gi->m_targetRow, endColumn = 0, endRow = 0;
    if (n > 0 && JoinRange(&startColumn, &startRow, &endColumn, &endRow) == 0) {
        if (gi->m_nextMoveMode != 0) {
            c = startColumn;
        } else if (c > gi->m_targetColumn) {
            if (gi->m_targetColumn < startColumn) c = startColumn;
            else if (endColumn + 1 < n) c = endColumn + 1;
        } else if (gi->m_targetColumn <= endColumn && startColumn >= 2) {
            c = startColumn - 1;
        }
    }
    *column = c;
    return 0;
}

// Returns 0 when the row moved or nothing changed, 1 when the move past the end was declined, and
// 2 when QueryCurrentCellMove refused. Unlike MoveToColumn, the data source is not asked.
int CUGCtrl::MoveToRow(int row) {
    CUGGridInfo* gi = m_GI;
    ReturnToAnchor(gi);
    if (row == gi->m_targetRow) return 0;
    if (CheckRowPastEnd(&row) == 1) return 1;
    // Checked again because the adjustment may land back on the target.
    if (row == gi->m_targetRow) return 0;
    if (!QueryCurrentCellMove(gi->m_targetColumn, gi->m_targetRow, gi->m_targetColumn, row)) return 2;
    gi->m_targetRow = row;
    KeepTargetRowVisible();
    CommitMove();
    return 0;
}

int CUGCtrl::MoveToColumn(int column) {
    CUGGridInfo* gi = m_GI;
    ReturnToAnchor(gi);
    if (column == gi->m_targetColumn) return 0;
    if (AdjustColumnForMove(&column) == 1) return 1;
    if (column == gi->m_targetColumn) return 0;
    if (gi->m_dataSource &&
        gi->m_dataSource->QueryCellMove(gi->m_targetColumn, gi->m_targetRow, column, gi->m_targetRow) != 1)
        return 2;
    if (!QueryCurrentCellMove(gi->m_targetColumn, gi->m_targetRow, column, gi->m_targetRow)) return 2;
    gi->m_targetColumn = column;
    KeepTargetColumnVisible();
    CommitMove();
    return 0;
}

// The queries here compare against the current cell rather than the target. The target is then set
// to the start of the cell's joined block.
int CUGCtrl::MoveToCell(int column, int row) {
    CUGGridInfo* gi = m_GI;
    if (column == gi->m_targetColumn && row == gi->m_targetRow) return 0;
    if (CheckRowPastEnd(&row) == 1) return 1;
    JoinStart(&column, &row);
    if (gi->m_dataSource &&
        gi->m_dataSource->QueryCellMove(gi->m_currentColumn, gi->m_currentRow, column, row) != 1)
        return 2;
    if (!QueryCurrentCellMove(gi->m_currentColumn, gi->m_currentRow, column, row)) return 2;
    gi->m_targetColumn = column;
    gi->m_targetRow = row;
    KeepTargetColumnVisible();
    KeepTargetRowVisible();
    CommitMove();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Keeping the target in view.

int CUGCtrl::KeepTargetRowVisible() {
    // Changes only the top row; each caller commits afterwards. Uniform example: height 20, 100
    // free pixels, target 30, top 10. Top becomes max(10, 30 - 5 + 1) = 26, so rows 26..30 fill
    // the space.
    CUGGridInfo* gi = m_GI;
    int top = gi->m_topRow;
    const int target = gi->m_targetRow;
    // A target above the top row becomes the top, but the top never goes below the first unfrozen
    // row, since frozen rows are shown anyway.
    if (target < top) top = target < gi->m_frozenRows ? gi->m_frozenRows : target;
    if (top != target) {
        long long space = static_cast<long long>(gi->m_cellAreaHeight) - gi->m_frozenHeight;
        if (gi->m_uniformRowHeight) {
            const int h = std::max(gi->m_standardRowHeight, 1);
            top = static_cast<int>(std::max<long long>(top, target - space / h + 1));
        } else {
            // Walks up from the target. The row after the first one that overflows the space
            // becomes the top; if nothing overflows, the top stays.
            for (int i = target; i >= top; --i) {
                space -= gi->RowHeight(i);
                if (space < 0) {
                    top = i + 1;
                    break;
                }
            }
        }
        // In a cell area lower than the target row, the row is shown from its top.
        if (target >= gi->m_frozenRows) top = std::min(top, target);
    }
    gi->m_topRow = top;
    return 0;
}

int CUGCtrl::KeepTargetColumnVisible() {
    CUGGridInfo* gi = m_GI;
    int left = gi->m_leftColumn;
    const int target = gi->m_targetColumn;
    if (target < left) left = target < gi->m_frozenColumns ? gi->m_frozenColumns : target;
    if (left != target) {
        long long space = static_cast<long long>(gi->m_cellAreaWidth) - gi->m_frozenWidth;
        // The left column moves only when the overflow happens at a column below the highest left
        // column.
        for (int i = target; i >= left; --i) {
            space -= gi->ColumnWidth(i);
            if (space < 0 && i < gi->m_maxLeftColumn) {
                left = i + 1;
                break;
            }
        }
        // A column wider than the cell area is shown from its left edge.
        if (target >= gi->m_frozenColumns) left = std::min(left, target);
    }
    gi->m_leftColumn = left;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Scrolling.

int CUGCtrl::ClampTopRow(int row) const {
    // The minimum is taken first, so the frozen count wins if the highest top row lies below it.
    row = std::min(row, m_GI->m_maxTopRow);
    return std::max(row, m_GI->m_frozenRows);
}

int CUGCtrl::ClampLeftColumn(int column) const {
    column = std::min(column, m_GI->m_maxLeftColumn);
    return std::max(column, m_GI->m_frozenColumns);
}

int CUGCtrl::SetTopRow(int row) {
    CUGGridInfo* gi = m_GI;
    // Compared before clamping, so an out-of-range request that clamps back to the current top
    // still queries and commits.
    if (row == gi->m_topRow) return 0;
    row = ClampTopRow(row);
    if (!QueryTopLeftMove(gi->m_leftColumn, gi->m_topRow, gi->m_leftColumn, row)) return 2;
    gi->m_topRow = row;
    CommitMove();
    return 0;
}

int CUGCtrl::SetLeftColumn(int column) {
    CUGGridInfo* gi = m_GI;
    if (column == gi->m_leftColumn) return 0;
    column = ClampLeftColumn(column);
    if (!QueryTopLeftMove(gi->m_leftColumn, gi->m_topRow, column, gi->m_topRow)) return 2;
    // Unlike SetTopRow, this commits only when the clamped column differs.
    if (gi->m_leftColumn != column) {
        gi->m_leftColumn = column;
        CommitMove();
    }
    return 0;
}

// Paging walks one screen of rows or columns, whatever the count.
int CUGCtrl::PageUpFrom(int row) const {
    // Example: rows 20 high, 100 free pixels, from row 10. The space falls to 80, 60, 40, 20, 0
    // while n reaches 5; 0 is less than 20, so the result is 5, five rows up. Rows below 0 count
    // the standard height.
    const CUGGridInfo* gi = m_GI;
    long long space = static_cast<long long>(gi->m_cellAreaHeight) - gi->m_frozenHeight;
    const int standard = std::max(gi->m_standardRowHeight, 1);
    int n = row;
    do {
        space -= n < 0 ? standard : gi->RowHeight(n);
        --n;
    } while (space >= gi->RowHeight(n));
    return n;
}

// Same example downwards from 10: the space ends at 0 with i at 15, which is returned. Rows at or
// past the limit count the standard height, and the limit is the highest top row when scrolling.
int CUGCtrl::PageDownFrom(int row, bool scrolling) const {
    const CUGGridInfo* gi = m_GI;
    long long space = static_cast<long long>(gi->m_cellAreaHeight) - gi->m_frozenHeight;
    const int standard = std::max(gi->m_standardRowHeight, 1);
    const int limit = scrolling ? gi->m_maxTopRow : gi->m_rowCount;
    int i = row;
    while (space >= 0) {
        space -= i < limit ? gi->RowHeight(i) : standard;
        ++i;
        if (space < gi->RowHeight(i)) break;
    }
    return i;
}

// Goes on until the space is negative. With 20-pixel columns and 100 free pixels from column 10,
// it returns 4.
int CUGCtrl::PageLeftFrom(int column) const {
    const CUGGridInfo* gi = m_GI;
    long long space = static_cast<long long>(gi->m_cellAreaWidth) - gi->m_frozenWidth;
    const int standard = std::max(gi->m_standardColumnWidth, 1);
    int n = column;
    while (space >= 0) {
        space -= n < 0 ? standard : gi->ColumnWidth(n);
        --n;
    }
    return n;
}

// With the same numbers from column 10, it returns 16.
int CUGCtrl::PageRightFrom(int column) const {
    const CUGGridInfo* gi = m_GI;
    long long space = static_cast<long long>(gi->m_cellAreaWidth) - gi->m_frozenWidth;
    const int standard = std::max(gi->m_standardColumnWidth, 1);
    int i = column;
    // Past the last column the standard width counts, so the walk always ends.
    while (space >= 0) {
        space -= (i < 0 || i >= gi->m_columnCount) ? standard : gi->ColumnWidth(i);
        ++i;
    }
    return i;
}

// Action codes: 0 up one, 1 down one, 2 page up, 3 page down, 4 first row, 5 last row. Any other
// code does nothing and returns 0.
int CUGCtrl::NavigateRow(int action) {
    CUGGridInfo* gi = m_GI;
    switch (action) {
    case 0: return MoveToRow(gi->m_targetRow - 1);
    case 1: return MoveToRow(gi->m_targetRow + 1);
    case 2: return MoveToRow(PageUpFrom(gi->m_targetRow));
    case 3: return MoveToRow(PageDownFrom(gi->m_targetRow, false));
    case 4: return MoveToRow(0);
    case 5: return MoveToRow(gi->m_rowCount - 1);
    default: return 0;
    }
}

// Same codes as NavigateRow, applied to the target column.
int CUGCtrl::NavigateColumn(int action) {
    CUGGridInfo* gi = m_GI;
    switch (action) {
    case 0: return MoveToColumn(gi->m_targetColumn - 1);
    case 1: return MoveToColumn(gi->m_targetColumn + 1);
    case 2: return MoveToColumn(PageLeftFrom(gi->m_targetColumn));
    case 3: return MoveToColumn(PageRightFrom(gi->m_targetColumn));
    case 4: return MoveToColumn(0);
    case 5: return MoveToColumn(gi->m_columnCount - 1);
    default: return 0;
    }
}

// Same codes applied to the top row. SetTopRow clamps, so code 5 ends at the highest top row.
int CUGCtrl::ScrollRows(int action) {
    CUGGridInfo* gi = m_GI;
    switch (action) {
    case 0: return SetTopRow(gi->m_topRow - 1);
    case 1: return SetTopRow(gi->m_topRow + 1);
    case 2: return SetTopRow(PageUpFrom(gi->m_topRow));
    case 3: return SetTopRow(PageDownFrom(gi->m_topRow, true));
    case 4: return SetTopRow(0);
    case 5: return SetTopRow(gi->m_rowCount - 1);
    default: return 0;
    }
}

int CUGCtrl::ScrollColumns(int action) {
    CUGGridInfo* gi = m_GI;
    switch (action) {
    case 0: return SetLeftColumn(gi->m_leftColumn - 1);
    case 1: return SetLeftColumn(gi->m_leftColumn + 1);
    case 2: return SetLeftColumn(PageLeftFrom(gi->m_leftColumn));
    case 3: return SetLeftColumn(PageRightFrom(gi->m_leftColumn));
    case 4: return SetLeftColumn(0);
    case 5: return SetLeftColumn(gi->m_columnCount - 1);
    default: return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// The commit.

void CUGCtrl::ApplySelectionMode() {
    // Move mode 0 is a key selection. Mode 1 selects on press, or reports a re-selection when the
    // cell is already selected. Mode 2 adds the cell only if it is not selected, and mode 3 drags
    // the block. Other modes change nothing.
    CUGGridInfo* gi = m_GI;
    CUGSelectionList* list = gi->m_selection.get();
    const int column = gi->m_targetColumn, row = gi->m_targetRow;
    switch (gi->m_nextMoveMode) {
    case 0:
        list->KeySelect(column, row);
        break;
    case 1:
        if (list->IsSelected(column, row))
            NotifyReselectedCell(column, row);
        else
            list->PressSelect(column, row, gi->m_nextMoveKeys);
        break;
    case 2:
        list->SelectIfNotSelected(column, row);
        break;
    case 3:
        list->DragTo(column, row);
        break;
    default:
        break;
    }
}

int CUGCtrl::CommitMove() {
    CUGGridInfo* gi = m_GI;
    // With single selection, or during an edit, the current cell is the target. Otherwise the
    // selection list is updated and the current cell becomes its anchor.
    if (!gi->m_multiSelection || m_editing) {
        gi->m_currentColumn = gi->m_targetColumn;
        gi->m_currentRow = gi->m_targetRow;
    } else {
        ApplySelectionMode();
        int column = 0, row = 0;
        if (gi->m_selection->GetAnchor(&column, &row) == 0) {
            gi->m_currentColumn = column;
            gi->m_currentRow = row;
        }
    }
    // The prev fields hold the state of the last commit. They are written only at the end, so
    // every notification below compares against that commit.
    const int oldColumn = gi->m_prevCurrentColumn, oldRow = gi->m_prevCurrentRow;
    const int newColumn = gi->m_currentColumn, newRow = gi->m_currentRow;
    if (newColumn != oldColumn) {
        // The data source hears each change before the control does.
        if (gi->m_dataSource) gi->m_dataSource->NotifyColumnChanged(oldColumn, newColumn);
        NotifyColumnChanged(oldColumn, newColumn);
    }
    if (newRow != oldRow) {
        if (gi->m_dataSource) gi->m_dataSource->NotifyRowChanged(oldRow, newRow);
        NotifyRowChanged(oldRow, newRow);
    }
    // One OnCellChange call covers a change of column, of row or of both.
    if (newColumn != oldColumn || newRow != oldRow) OnCellChange(oldColumn, newColumn, oldRow, newRow);
    if (gi->m_leftColumn != gi->m_prevLeftColumn) NotifyLeftColumnChanged(gi->m_prevLeftColumn, gi->m_leftColumn);
    if (gi->m_topRow != gi->m_prevTopRow) NotifyTopRowChanged(gi->m_prevTopRow, gi->m_topRow);

    CUGCell cell;
    // The cell types of the old and new current cells are both told, even when the cell did not
    // change.
    GetCellMerged(oldColumn, oldRow, &cell);
    CellTypeByIndex(cell.IsPropertySet(UGCELL_CELLTYPE) ? cell.GetCellType() : 0)->OnLostCurrent(oldColumn, oldRow, &cell);
    GetCellMerged(gi->m_currentColumn, gi->m_currentRow, &cell);
    CellTypeByIndex(cell.IsPropertySet(UGCELL_CELLTYPE) ? cell.GetCellType() : 0)
        ->OnBecameCurrent(gi->m_currentColumn, gi->m_currentRow, &cell);

    m_cellArea->RedrawAfterMove();
    m_sideHeading->RedrawAfterMove();
    m_topHeading->RedrawAfterMove();
    m_vScroll->Update();
    m_hScroll->Update();

    gi->m_prevTopRow = gi->m_topRow;
    gi->m_prevCurrentRow = gi->m_currentRow;
    gi->m_prevLeftColumn = gi->m_leftColumn;
    gi->m_prevCurrentColumn = gi->m_currentColumn;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The selection.

int CUGCtrl::SetSelectionMode(int mode) {
    m_GI->m_multiSelection = mode;
    // Mode 0 gives list mode 0. Any other mode gives 2 with whole-row selection on, else 1.
    m_GI->m_selection->SetMode(mode == 0 ? 0 : (m_GI->m_wholeRowSelection ? 2 : 1));
    return 0;
}

int CUGCtrl::SetWholeRowSelection(int flag) {
    CUGGridInfo* gi = m_GI;
    gi->m_wholeRowSelection = flag ? 1 : 0;
    const int mode = gi->m_selection->GetMode();
    // Turning whole rows on clears bit 0 and sets bit 1; turning them off does the reverse.
    // Example: mode 1 becomes 2 and back to 1.
    gi->m_selection->SetMode(flag ? ((mode & ~1) | 2) : ((mode & ~2) | 1));
    return 0;
}

// The target returns to the current cell, so the next move starts from there.
int CUGCtrl::DropSelection() {
    m_GI->m_selection->ClearAll();
    m_GI->m_targetColumn = m_GI->m_currentColumn;
    m_GI->m_targetRow = m_GI->m_currentRow;
    return 0;
}

int CUGCtrl::SelectOneCell(int column, int row) {
    m_GI->m_selection->StartBlock(column, row);
    m_GI->m_selection->ExtendBlock(column, row);
    RepaintCell(column, row);
    return 0;
}

int CUGCtrl::SelectBlock(int startColumn, int startRow, int endColumn, int endRow) {
    // The block is recorded only when bit 0 or bit 1 of the multi-selection mode is set, but the
    // range is repainted either way.
    if (m_GI->m_multiSelection & 3) {
        m_GI->m_selection->StartBlock(startColumn, startRow);
        m_GI->m_selection->ExtendBlock(endColumn, endRow);
    }
    RepaintCellRange(startColumn, startRow, endColumn, endRow);
    return 0;
}

// FirstSelectedCell and NextSelectedCell walk the selection list and return its answers unchanged.
int CUGCtrl::FirstSelectedCell(int* column, int* row) { return m_GI->m_selection->FirstSelected(column, row); }

int CUGCtrl::NextSelectedCell(int* column, int* row) { return m_GI->m_selection->NextSelected(column, row); }
