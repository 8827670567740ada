/*
 * Draws the column heading's rows -n (top) to -1, maps points to heading cells and resizes columns
 * and heading rows by dragging their edges. Heading row heights sit in the sheet's list with index
 * 0 for row -1, next to the cells, and columns follow screen order: frozen ones first, then those
 * from the left column on. Unlike the row heading, every paint redraws all heading cells, and a
 * move invalidates the whole window only when the left column changed.
 */
#include "UGTopHdg.h"

#include <algorithm>

#include "Dc.h"
#include "UGCellType.h"
#include "UGCtrl.h"
#include "UGGrid.h"

IMPLEMENT_DYNAMIC(CUGTopHdg, CUGHeading)

namespace {
// An edge is hit within 2 pixels on either side.
}  // namespace

CUGTopHdg::~CUGTopHdg() = default;

BOOL CUGTopHdg::PreCreateWindow(CREATESTRUCT& cs) {
    // Child and sibling windows are clipped out of this window's painting.
    cs.style |= static_cast<LONG>(WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    return CUGHeading::PreCreateWindow(cs);
}

int CUGTopHdg::Section() const { return UG_SECTION_TOPHEADING; }

void CUGTopHdg::Update() {
    CUGGridInfo* gi = m_GI;
    const int n = static_cast<int>(gi->m_topHeadingRowHeights.size());
    if (n > 0) {
        int others = 0;
        for (int i = 0; i < n - 1; ++i) others += gi->m_topHeadingRowHeights[static_cast<size_t>(i)];
        // The topmost heading row (index n-1) takes the height the others leave, never below 0;
        // e.g. a total of 40 with row -1 at 18 and n = 2 gives 22.
        m_ctrl->SetTopHeadingRowHeight(n - 1, std::max(gi->m_topHeadingHeight - others, 0));
    }
    if (!m_hWnd) return;
    Invalidate(TRUE);
    CUGCtrl::UpdateNow(this);
}

void CUGTopHdg::RedrawAfterMove() {
    // Only horizontal scrolling changes this heading.
    if (!m_hWnd || m_GI->m_leftColumn == m_GI->m_prevLeftColumn) return;
    Invalidate(TRUE);
    CUGCtrl::UpdateNow(this);
}

int CUGTopHdg::HeadingRowHeight(int row) const {
    // Row -1 maps to index 0; rows 0 and above give 0.
    const int index = -row - 1;
    if (index < 0 || index >= static_cast<int>(m_GI->m_topHeadingRowHeights.size())) return 0;
    return m_GI->m_topHeadingRowHeights[static_cast<size_t>(index)];
}

int CUGTopHdg::CellRect(int column, int row, RECT* rect) {
    const CUGGridInfo* gi = m_GI;
    int startColumn = column, startRow = row, endColumn = column, endRow = row;
    if (m_ctrl->JoinRange(&startColumn, &startRow, &endColumn, &endRow) != 0) {
        startColumn = endColumn = column;
        startRow = endRow = row;
    }
    *rect = RECT{0, 0, 0, gi->m_topHeadingHeight};
    // Columns in screen order: the frozen ones, then from the left column on.
    if (startColumn >= gi->m_frozenColumns) rect->left = rect->right = gi->m_frozenWidth;
    long long x = 0;
    bool started = false;
    for (int c = 0; c < gi->m_columnCount; ++c) {
        if (c == gi->m_frozenColumns && gi->m_leftColumn > c) c = gi->m_leftColumn;
        if (c >= gi->m_columnCount) break;
        if (c == startColumn) {
            rect->left = static_cast<LONG>(x);
            started = true;
        }
        x += gi->ColumnWidth(c);
        if (started) rect->right = static_cast<LONG>(x);
        // Stops at the join's last column, so right ends at that column.
        if (c >= endColumn) break;
    }
    if (!started || rect->right < rect->left) rect->right = rect->left;
    long long y = 0;
    const int n = static_cast<int>(gi->m_topHeadingRowHeights.size());
    // Heading rows stack top to bottom from -n.
    for (int r = -n; r <= -1; ++r) {
        if (r == startRow) rect->top = static_cast<LONG>(y);
        y += HeadingRowHeight(r);
        if (r == endRow) rect->bottom = static_cast<LONG>(y);
    }
    return 0;
}

int CUGTopHdg::CellFromPoint(CPoint point, int* column, int* row, RECT* rect) {
    const CUGGridInfo* gi = m_GI;
    *column = *row = -1;
    long long x = 0;
    int found = -1;
    long long left = 0;
    // The walk stops once columns start right of the point.
    for (int c = 0; c < gi->m_columnCount && x <= point.x; ++c) {
        if (c == gi->m_frozenColumns && gi->m_leftColumn > c) c = gi->m_leftColumn;
        if (c >= gi->m_columnCount) break;
        const long long right = x + gi->ColumnWidth(c);
        if (right > point.x) {
            found = c;
            left = x;
            x = right;
            break;
        }
        x = right;
    }
    // A negative x or a point right of the last column hits nothing.
    if (found < 0 || point.x < 0) return 1;
    long long y = 0;
    const int n = static_cast<int>(gi->m_topHeadingRowHeights.size());
    for (int r = -n; r <= -1; ++r) {
        const long long bottom = y + HeadingRowHeight(r);
        // Example: row -2 of height 20 above row -1 of height 18: y 25 falls in row -1, with the
        // rectangle spanning y 20 to 38.
        if (bottom > point.y && point.y >= 0) {
            *column = found;
            *row = r;
            *rect = RECT{static_cast<LONG>(left), static_cast<LONG>(y), static_cast<LONG>(x), static_cast<LONG>(bottom)};
            // A joined heading cell answers for its whole block.
            int c = found, hr = r;
            if (m_ctrl->JoinStart(&c, &hr) == 0) {
                *column = c;
                *row = hr;
                CellRect(c, hr, rect);
            }
            return 0;
        }
        y = bottom;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void CUGTopHdg::Paint(CDC* dc) {
    // Every paint covers columns 0..columnCount and all heading rows.
    m_redraw.Clear();
    m_redraw.AddRange(0, -static_cast<int>(m_GI->m_topHeadingRowHeights.size()), m_GI->m_columnCount, 0);
    DrawHeading(dc);
    m_redraw.Clear();
}

void CUGTopHdg::DrawHeading(CDC* dc) {
    CUGGridInfo* gi = m_GI;
    m_ctrl->NotifyPaintDCPrepared(dc, nullptr, UG_SECTION_TOPHEADING);
    if (gi->m_sheetFont) dc->SelectObject(gi->m_sheetFont);
    const int n = static_cast<int>(gi->m_topHeadingRowHeights.size());
    long long widest = 0;
    CUGCell cell;
    for (int row = -n; row <= -1; ++row) {
        long long x = 0;
        for (int column = 0; column < gi->m_columnCount; ++column) {
            if (column == gi->m_frozenColumns && gi->m_leftColumn > column) column = gi->m_leftColumn;
            if (column >= gi->m_columnCount) break;
            // x is the column's right end here, so widest marks how far the heading reaches.
            x += gi->ColumnWidth(column);
            if (m_redraw.IsCellInRanges(column, row)) {
                CRect rect;
                CellRect(column, row, &rect);
                m_ctrl->GetCellMerged(column, row, &cell);
                int c = column, r = row;
                bool skip = false;
                if (gi->m_joinsHonoured && cell.IsPropertySet(UGCELL_JOIN) && m_ctrl->JoinStart(&c, &r) == 0) {
                    // A join met again later in the walk was already drawn from its start cell.
                    if (m_redraw.IsCellInList(c, r)) skip = true;
                    else m_redraw.AddCell(c, r);
                    if (!skip && (c != column || r != row)) m_ctrl->GetCellMerged(c, r, &cell);
                }
                if (!skip && !rect.IsRectEmpty()) {
                    // SaveDC and RestoreDC keep a cell type's changes to the DC from reaching the
                    // next cell.
                    const int saved = dc->SaveDC();
                    m_ctrl->CellTypeByIndex(cell.IsPropertySet(UGCELL_CELLTYPE) ? cell.GetCellType() : 0)
                        ->Draw(dc, &rect, c, r, &cell, 0, 0);
                    dc->RestoreDC(saved);
                    ++m_cellsDrawn;
                }
            }
            widest = std::max(widest, x);
            // Columns starting past the cell area are not walked.
            if (x > gi->m_cellAreaWidth) break;
        }
    }
    // The part right of the last column is filled with the heading's default background.
    if (widest < gi->m_cellAreaWidth) {
        const CRect rest(static_cast<int>(widest), 0, gi->m_cellAreaWidth, gi->m_topHeadingHeight);
        dc->SetBkColor(gi->m_headingDefaultCell.GetBackColor());
        dc->ExtTextOut(rest.left, 0, ETO_OPAQUE, &rest, "", 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Sizing.

void CUGTopHdg::FindSizingEdge(CPoint point) {
    CUGGridInfo* gi = m_GI;
    const bool wasArmed = m_sizingArmed != 0;
    m_sizingArmed = 0;
    // Column edges, in screen order.
    long long x = 0;
    for (int c = 0; c < gi->m_columnCount; ++c) {
        if (c == gi->m_frozenColumns && gi->m_leftColumn > c) c = gi->m_leftColumn;
        if (c >= gi->m_columnCount) break;
        x += gi->ColumnWidth(c);
        if (x > gi->m_cellAreaWidth + UG_EDGE_REACH) break;
        if (std::abs(static_cast<long long>(point.x) - x) < UG_EDGE_REACH) {
            int sized = c;
            // A hidden column right of the edge is pulled open again.
            if (c + 1 < gi->m_columnCount && gi->ColumnWidth(c + 1) == 0) sized = c + 1;
            if (!m_ctrl->QueryColumnResize(sized)) return;
            ArmEdge(0, sized, gi->ColumnWidth(sized), point);
            return;
        }
    }
    // Heading-row edges, from the heading's bottom edge up.
    long long y = gi->m_topHeadingHeight;
    const int n = static_cast<int>(gi->m_topHeadingRowHeights.size());
    // Index 0 is row -1, whose bottom is the heading's bottom; each step up subtracts that row's
    // height.
    for (int i = 0; i < n; ++i) {
        if (std::abs(static_cast<long long>(point.y) - y) < UG_EDGE_REACH) {
            if (!m_ctrl->QueryTopHeadingResize()) return;
            ArmEdge(1, i, gi->m_topHeadingRowHeights[static_cast<size_t>(i)], point, gi->m_topHeadingHeight);
            return;
        }
        y -= gi->m_topHeadingRowHeights[static_cast<size_t>(i)];
    }
    // Leaving an armed edge restores the arrow cursor.
    if (wasArmed) SetCursor(gi->m_arrowCursor);
}

void CUGTopHdg::Drag(CPoint point) {
    CUGGridInfo* gi = m_GI;
    if (m_sizingKind == 0) {
        int width = std::max(m_startSize + (point.x - m_startPosition), 0);
        m_ctrl->NotifyColumnResizing(m_sizingIndex, &width);
        m_ctrl->SetColumnWidthAt(m_sizingIndex, width);
        Update();
        // The line shows in the cell area where the column now ends.
        const int x = m_startPosition + (width - m_startSize);
        // Example: started at x 100 with width 50, pointer at 130: width 80; if the control lowers
        // it to 70, the line sits at 120.
        m_dragLine = CRect(x - 1, 0, x + 1, gi->m_cellAreaHeight);
        m_ctrl->m_cellArea->SetSizingLine(m_dragLine);
        return;
    }
    const int dy = point.y - m_startPosition;
    // The dragged row and the heading's total height move together; the total, after the control
    // may change it, is clamped to 0..1024.
    gi->m_topHeadingRowHeights[static_cast<size_t>(m_sizingIndex)] = std::max(m_startSize + dy, 0);
    int total = std::max(m_startHeadingSize + dy, 0);
    m_ctrl->NotifyTopHeadingResizing(&total);
    gi->m_topHeadingHeight = std::clamp(total, 0, 1024);
    m_ctrl->AdjustLayout();
}

bool CUGTopHdg::EndSizing() {
    CUGGridInfo* gi = m_GI;
    if (m_sizingKind == 0) {
        int width = gi->ColumnWidth(m_sizingIndex);
        const int before = width;
        m_ctrl->NotifyColumnResized(m_sizingIndex, &width);
        // The width is set again only when the control changed it.
        if (width != before) m_ctrl->SetColumnWidthAt(m_sizingIndex, width);
    } else {
        m_ctrl->NotifyTopHeadingResized(&gi->m_topHeadingHeight);
    }
    m_sizingActive = 0;
    m_dragLine = CRect(-1, -1, -1, -1);
    m_ctrl->m_cellArea->SetSizingLine(CRect(0, 0, 0, 0));
    m_ctrl->AdjustLayout();
    ReleaseCapture();
    return false;
}

bool CUGTopHdg::DoubleClickEdge(CPoint point) {
    if (m_sizingKind == 0) {
        // Asks the control for FitColumnsToText on the armed column, then finds the edge under the
        // pointer again, since the edge has moved.
        m_ctrl->FitColumnsToText(m_sizingIndex, m_sizingIndex, 20, 1);
        FindSizingEdge(point);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The buttons.

void CUGTopHdg::Button(CPoint point, BOOL down) {
    int column, row;
    CRect rect;
    // On a press, the column is kept for a move when the control allows one, else -1; the base
    // class then handles the press.
    if (down && CellFromPoint(point, &column, &row, &rect) == 0)
        m_movingColumn = m_ctrl->QueryColumnMoveStart(column) ? column : -1;
    CUGHeading::Button(point, down);
}

void CUGTopHdg::NotifyButton(int column, int row, BOOL down, RECT* rect, POINT* point, int handled) {
    // Clicks go straight to the control's top-heading handlers.
    m_ctrl->NotifyTopHeadingButton(column, row, down, rect, point, handled);
}

void CUGTopHdg::NotifyDoubleClick(int column, int row, RECT* rect, POINT* point, int handled) {
    m_ctrl->NotifyTopHeadingDoubleClick(column, row, rect, point, handled);
}

void CUGTopHdg::NotifyRightButton(int column, int row, BOOL down, RECT* rect, POINT* point, int handled) {
    m_ctrl->NotifyTopHeadingRightButton(column, row, down, rect, point, handled);
}
