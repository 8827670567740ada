/*
 * Keeps a sheet's selection as a list of rectangular blocks and turns mouse, keyboard and drag
 * input into starting, extending or replacing the open block. Each block stores its anchor and
 * moving corner plus a normalised left, top, right and bottom, which IsSelected, the box and the
 * scan read. An extension queues only the stripes it changes into the cell area's redraw regions,
 * while replacing the selection first queues the old box. FirstSelected fixes a scan box and
 * NextSelected walks on through Scan, so NextSelected yields cells only after a FirstSelected that
 * found one.
 */
#include "UGSelectionList.h"

#include <algorithm>
#include <climits>

#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGRedrawRegions.h"
#include "VirtualKeys.h"

CUGSelectionList::~CUGSelectionList() {
    // Going away repaints nothing.
    m_count = 0;
    ClearAll();
}

void CUGSelectionList::SetControl(CUGCtrl* ctrl, CUGGridInfo* sheet) {
    m_ctrl = ctrl;
    m_sheet = sheet;
}

CUGRedrawRegions* CUGSelectionList::CellAreaRegions() const {
    // Null when no control or cell area is attached; callers then queue nothing.
    return m_ctrl && m_ctrl->m_cellArea ? &m_ctrl->m_cellArea->m_redraw : nullptr;
}

// The edges come from the two corners, so dragging past the anchor in either direction still gives
// left <= right and top <= bottom.
void CUGSelectionList::Normalise(Block& b) const {
    b.left = std::min(b.anchorColumn, b.movingColumn);
    b.right = std::max(b.anchorColumn, b.movingColumn);
    b.top = std::min(b.anchorRow, b.movingRow);
    b.bottom = std::max(b.anchorRow, b.movingRow);
    if (m_mode == 2) {
        // Whole rows: every block spans all columns.
        b.left = 0;
        b.right = (m_sheet ? m_sheet->m_columnCount : 1) - 1;
    }
}

int CUGSelectionList::SetMode(int mode) {
    // Blocks normalised under the old mode would keep the old shape, so they go before the mode
    // changes.
    ClearAll();
    m_mode = mode;
    return 0;
}

int CUGSelectionList::ClearAll() {
    m_open = false;
    m_blocks.clear();
    // A block that was only started counts 1, so clearing it repaints nothing here; the replacing
    // callers queue the old box first. Once a block has been extended the count is at least 2, and
    // the whole control repaints.
    if (m_count > 1 && m_ctrl) m_ctrl->RepaintAll();
    m_enumerating = false;
    m_count = 0;
    m_pending = false;
    m_lastPressedColumn = m_lastPressedRow = -1;
    return 0;
}

int CUGSelectionList::StartBlock(int column, int row) {
    m_anchorColumn = column;
    m_anchorRow = row;
    m_open = true;
    Block b{column, column, row, row, 0, 0, 0, 0};
    Normalise(b);
    m_blocks.push_back(b);
    // The first extension of this block adds its second count.
    m_pending = true;
    ++m_count;
    return 0;
}

int CUGSelectionList::ExtendBlock(int column, int row) {
    // Returns 1 when no block was started, for example right after ClearAll.
    if (!m_open || m_blocks.empty()) return 1;
    Block& b = m_blocks.back();
    const Block old = b;
    b.movingColumn = column;
    b.movingRow = row;
    Normalise(b);
    if (m_pending) {
        m_pending = false;
        ++m_count;
    }
    // Only the stripes between the old and the new moving corner change, spanning the union of
    // both blocks. Example: anchor (2,2), moving corner (4,5) moved to (4,7) queues columns 2 to 4
    // over rows 5 to 7, and no column stripe.
    const int uLeft = std::min(old.left, b.left), uRight = std::max(old.right, b.right);
    const int uTop = std::min(old.top, b.top), uBottom = std::max(old.bottom, b.bottom);
    if (CUGRedrawRegions* regions = CellAreaRegions()) {
        if (old.movingRow != row)
            regions->AddRange(uLeft, std::min(old.movingRow, row), uRight, std::max(old.movingRow, row));
        if (old.movingColumn != column)
            regions->AddRange(std::min(old.movingColumn, column), uTop, std::max(old.movingColumn, column), uBottom);
    }
    return 0;
}

int CUGSelectionList::GetAnchor(int* column, int* row) const {
    if (!m_open) return 1;
    if (column) *column = m_anchorColumn;
    if (row) *row = m_anchorRow;
    return 0;
}

BOOL CUGSelectionList::IsSelected(int column, int row, int* block) const {
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        const Block& b = m_blocks[i];
        // When blocks overlap, the first in creation order is reported.
        if (column >= b.left && column <= b.right && row >= b.top && row <= b.bottom) {
            if (block) *block = static_cast<int>(i);
            return TRUE;
        }
    }
    return FALSE;
}

int CUGSelectionList::GetSelectionBox(int* left, int* top, int* right, int* bottom) const {
    if (m_blocks.empty()) return 2;
    // Starting from the extreme ints lets the first block set every edge.
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, btm = INT_MIN;
    for (const Block& b : m_blocks) {
        l = std::min(l, b.left);
        t = std::min(t, b.top);
        r = std::max(r, b.right);
        btm = std::max(btm, b.bottom);
    }
    if (left) *left = l;
    if (top) *top = t;
    if (right) *right = r;
    if (bottom) *bottom = btm;
    return 0;
}

int CUGSelectionList::QueueRepaint(CUGRedrawRegions* regions) const {
    int l, t, r, b;
    if (!regions || GetSelectionBox(&l, &t, &r, &b) != 0) return 1;
    regions->AddRange(l, t, r, b);
    return 0;
}

int CUGSelectionList::PressSelect(int column, int row, UINT keys) {
    // A press on the same cell as the last one changes nothing and returns 1.
    if (column == m_lastPressedColumn && row == m_lastPressedRow) return 1;
    m_lastPressedColumn = column;
    m_lastPressedRow = row;
    // Ctrl adds a new block beside the existing ones and is tested before Shift; Shift grows the
    // open block from its anchor.
    if (keys & MK_CONTROL) return StartBlock(column, row);
    if (keys & MK_SHIFT) return ExtendBlock(column, row);
    // A plain press queues the old box first, because ClearAll repaints nothing for a single
    // count.
    QueueRepaint(CellAreaRegions());
    ClearAll();
    return StartBlock(column, row);
}

int CUGSelectionList::KeySelect(int column, int row) {
    if (column == m_lastPressedColumn && row == m_lastPressedRow) return 1;
    // GetKeyState is negative while the key is held; Shift is tested before Ctrl here, the reverse
    // of PressSelect.
    if (GetKeyState(VK_SHIFT) < 0) return ExtendBlock(column, row);
    if (GetKeyState(VK_CONTROL) < 0) return StartBlock(column, row);
    QueueRepaint(CellAreaRegions());
    ClearAll();
    return StartBlock(column, row);
}

int CUGSelectionList::SelectIfNotSelected(int column, int row) {
    // A cell already in a block leaves the selection unchanged and returns 1.
    if (IsSelected(column, row)) return 1;
    QueueRepaint(CellAreaRegions());
    ClearAll();
    return StartBlock(column, row);
}

int CUGSelectionList::DragTo(int column, int row) {
    if (column == m_lastPressedColumn && row == m_lastPressedRow) return 1;
    return ExtendBlock(column, row);
}

// ---------------------------------------------------------------------------------------------
// Enumeration: the box is scanned row by row, left to right, but rows and runs of columns that
// no block covers are stepped over at once, so a long selection costs its cells, not its box.

int CUGSelectionList::FirstSelected(int* column, int* row) {
    // Without blocks the current cell is reported as the one selected cell, and enumeration stays
    // off so NextSelected returns 1 at once.
    if (m_blocks.empty()) {
        m_enumerating = false;
        if (column) *column = m_sheet ? m_sheet->m_currentColumn : -1;
        if (row) *row = m_sheet ? m_sheet->m_currentRow : -1;
        return 0;
    }
    // The box also takes in the current cell, but Scan returns only cells that some block covers.
    GetSelectionBox(&m_boxLeft, &m_boxTop, &m_boxRight, &m_boxBottom);
    if (m_sheet) {
        m_boxLeft = std::min(m_boxLeft, m_sheet->m_currentColumn);
        m_boxTop = std::min(m_boxTop, m_sheet->m_currentRow);
        m_boxRight = std::max(m_boxRight, m_sheet->m_currentColumn);
        m_boxBottom = std::max(m_boxBottom, m_sheet->m_currentRow);
    }
    m_nextColumn = m_boxLeft;
    m_nextRow = m_boxTop;
    if (Scan(column, row) != 0) return 1;
    m_enumerating = true;
    return 0;
}

int CUGSelectionList::NextSelected(int* column, int* row) {
    if (!m_enumerating) return 1;
    return Scan(column, row);
}

int CUGSelectionList::Scan(int* column, int* row) {
    int c = m_nextColumn, r = m_nextRow;
    while (r <= m_boxBottom) {
        // The first column at or after c that a block covers in this row.
        int best = INT_MAX;
        // Example: blocks at columns 2-4 of row 1 and columns 6-7 of row 3 give the box 2..7 by
        // 1..3; the scan yields (2,1), (3,1), (4,1), finds nothing from column 5 of row 1, jumps
        // to row 3 and yields (6,3), then (7,3).
        for (const Block& b : m_blocks)
            if (r >= b.top && r <= b.bottom && b.right >= c) best = std::min(best, std::max(c, b.left));
        if (best <= m_boxRight) {
            if (column) *column = best;
            if (row) *row = r;
            // At the box's right edge the next scan starts at the left of the following row.
            if (best >= m_boxRight) {
                m_nextColumn = m_boxLeft;
                m_nextRow = r + 1;
            } else {
                m_nextColumn = best + 1;
                m_nextRow = r;
            }
            return 0;
        }
        // The next row that a block covers.
        int next = INT_MAX;
        // Only blocks ending below r can cover a later row; the nearest such row is the greater of
        // r + 1 and the block's top.
        for (const Block& b : m_blocks)
            if (b.bottom > r) next = std::min(next, std::max(r + 1, b.top));
        // No such row means every selected cell has been returned.
        if (next == INT_MAX) break;
        r = next;
        c = m_boxLeft;
    }
    // Parking the position below the box makes later NextSelected calls return 1 as well.
    m_nextColumn = m_boxLeft;
    m_nextRow = m_boxBottom + 1;
    return 1;
}
