/*
 * Collects cell ranges and single cells to redraw, and answers whether a given cell is among them.
 * Ranges include all four of their edges, and a bounding box over every range lets IsCellInRanges
 * reject most cells without looping.
 */
#include "UGRedrawRegions.h"

#include <algorithm>

void CUGRedrawRegions::AddRange(int left, int top, int right, int bottom) {
    // The box is reset from the first range added after the list is emptied, so Clear need not
    // reset it.
    if (m_ranges.empty()) {
        m_box = Range{left, top, right, bottom};
    } else {
        m_box.left = std::min(m_box.left, left);
        m_box.top = std::min(m_box.top, top);
        m_box.right = std::max(m_box.right, right);
        m_box.bottom = std::max(m_box.bottom, bottom);
    }
    m_ranges.push_back(Range{left, top, right, bottom});
}

void CUGRedrawRegions::ExtendFirstRange(int left, int top, int right, int bottom) {
    if (m_ranges.empty()) {
        AddRange(left, top, right, bottom);
        return;
    }
    // Grows the first range to cover the new one and widens the box to match; no range is added.
    Range& f = m_ranges.front();
    f.left = std::min(f.left, left);
    f.top = std::min(f.top, top);
    f.right = std::max(f.right, right);
    f.bottom = std::max(f.bottom, bottom);
    m_box.left = std::min(m_box.left, f.left);
    m_box.top = std::min(m_box.top, f.top);
    m_box.right = std::max(m_box.right, f.right);
    m_box.bottom = std::max(m_box.bottom, f.bottom);
}

void CUGRedrawRegions::AddCell(int column, int row) { m_cells.push_back(Cell{column, row}); }

BOOL CUGRedrawRegions::IsCellInRanges(int column, int row) const {
    if (m_ranges.empty()) return FALSE;
    // Example: ranges (0,0)-(2,2) and (5,5)-(6,6) give the box (0,0)-(6,6); cell (9,1) is rejected
    // here, while cell (3,3) passes the box and then fails each range.
    if (column < m_box.left || column > m_box.right || row < m_box.top || row > m_box.bottom) return FALSE;
    for (const Range& r : m_ranges)
        if (column >= r.left && column <= r.right && row >= r.top && row <= r.bottom) return TRUE;
    return FALSE;
}

BOOL CUGRedrawRegions::IsCellInList(int column, int row) const {
    // A linear search; a cell added twice is kept twice.
    for (const Cell& c : m_cells)
        if (c.column == column && c.row == row) return TRUE;
    return FALSE;
}

void CUGRedrawRegions::Clear() {
    m_ranges.clear();
    m_cells.clear();
}
