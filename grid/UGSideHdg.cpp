/*
 * Draws the row heading's columns -m (leftmost) to -1, maps points to heading cells, repaints
 * after moves and resizes rows and heading columns by dragging their edges. Widths sit in the
 * sheet's list with index 0 for column -1, and rows are laid out in screen order: frozen rows
 * first, then rows from the top row on, an order that RowStart, CellFromPoint, RowsRect,
 * DrawHeading and FindSizingEdge all repeat. RedrawAfterMove scrolls the window and records
 * rectangles in m_requested and row ranges in m_redraw. Paint draws only those ranges when
 * PaintRegionWithin accepts the requested rectangles, otherwise every row, and then empties both.
 */
#include "UGSideHdg.h"

#include <algorithm>
#include <climits>

#include "Dc.h"
#include "PaintRegion.h"
#include "UGCellType.h"
#include "UGCtrl.h"
#include "UGGrid.h"

IMPLEMENT_DYNAMIC(CUGSideHdg, CUGHeading)

namespace {

// The top of a row in the heading (and the cell area): frozen rows from 0, the others from the
// frozen height at the top row; a row scrolled out above starts at the frozen height.
long long RowStart(const CUGGridInfo* gi, int row) {
    // With one shared height the top is computed directly; otherwise the heights of the rows
    // before it on screen are summed. Example: height 20, 2 frozen rows (frozen height 40), top
    // row 10: row 1 starts at 20, row 5 at 40, row 12 at 80.
    if (gi->m_uniformRowHeight) {
        const long long h = gi->m_standardRowHeight;
        if (row < gi->m_frozenRows) return row * h;
        if (row < gi->m_topRow) return gi->m_frozenHeight;
        return gi->m_frozenHeight + static_cast<long long>(row - gi->m_topRow) * h;
    }
    long long y = 0;
    if (row < gi->m_frozenRows) {
        for (int r = 0; r < row; ++r) y += gi->RowHeight(r);
        return y;
    }
    y = gi->m_frozenHeight;
    for (int r = gi->m_topRow; r < row; ++r) y += gi->RowHeight(r);
    return y;
}
}  // namespace

CUGSideHdg::~CUGSideHdg() = default;

int CUGSideHdg::HeadingColumnWidth(int column) const {
    // Column -1 maps to index 0 and -m to index m-1; column 0 and above fall outside the list and
    // give 0.
    const int index = -column - 1;
    if (index < 0 || index >= static_cast<int>(m_GI->m_sideHeadingColumnWidths.size())) return 0;
    return m_GI->m_sideHeadingColumnWidths[static_cast<size_t>(index)];
}

void CUGSideHdg::Update() {
    CUGGridInfo* gi = m_GI;
    const int m = static_cast<int>(gi->m_sideHeadingColumnWidths.size());
    if (m > 0) {
        int others = 0;
        // Sums every column but the leftmost (index m-1), which takes the rest clamped to 0..1024;
        // e.g. a heading width of 60 with column -1 at 20 and m = 2 gives the leftmost 40.
        for (int i = 0; i < m - 1; ++i) others += gi->m_sideHeadingColumnWidths[static_cast<size_t>(i)];
        const int rest = std::min(std::max(gi->m_sideHeadingWidth - others, 0), 1024);
        // Stored straight: with one heading column the width asked for is the heading's own.
        gi->m_sideHeadingColumnWidths[static_cast<size_t>(m - 1)] = rest;
    }
    // A full repaint follows, so pending partial requests are dropped.
    m_requested.clear();
    m_redraw.Clear();
    if (!m_hWnd) return;
    Invalidate(TRUE);
    CUGCtrl::UpdateNow(this);
}

int CUGSideHdg::CellRect(int column, int row, RECT* rect) {
    const CUGGridInfo* gi = m_GI;
    int startColumn = column, startRow = row, endColumn = column, endRow = row;
    // A cell outside any join, or a failed lookup, is treated as a range of its own.
    if (m_ctrl->JoinRange(&startColumn, &startRow, &endColumn, &endRow) != 0) {
        startColumn = endColumn = column;
        startRow = endRow = row;
    }
    const int m = static_cast<int>(gi->m_sideHeadingColumnWidths.size());
    long long x = 0;
    *rect = RECT{0, 0, 0, 0};
    // Columns run left to right from -m, so column -m starts at x 0.
    for (int c = -m; c <= -1; ++c) {
        if (c == startColumn) rect->left = static_cast<LONG>(x);
        x += HeadingColumnWidth(c);
        if (c == endColumn) rect->right = static_cast<LONG>(x);
    }
    // A row scrolled out between the frozen rows and the top row gets an empty rectangle at the
    // frozen height.
    const bool hidden = startRow >= gi->m_frozenRows && startRow < gi->m_topRow;
    rect->top = static_cast<LONG>(RowStart(gi, startRow));
    rect->bottom = hidden ? rect->top : static_cast<LONG>(RowStart(gi, endRow) + gi->RowHeight(endRow));
    // Keeps the height at zero or more when the end row lies above the start row on screen.
    if (rect->bottom < rect->top) rect->bottom = rect->top;
    return 0;
}

int CUGSideHdg::CellFromPoint(CPoint point, int* column, int* row, RECT* rect) {
    const CUGGridInfo* gi = m_GI;
    *column = *row = -1;
    if (point.x < 0 || point.y < 0) return 1;
    const int m = static_cast<int>(gi->m_sideHeadingColumnWidths.size());
    long long x = 0;
    // 0 serves as "not found", since heading columns are negative.
    int foundColumn = 0;
    for (int c = -m; c <= -1 && !foundColumn; ++c) {
        if (x + HeadingColumnWidth(c) > point.x) foundColumn = c;
        else x += HeadingColumnWidth(c);
    }
    if (!foundColumn) return 1;
    int foundRow = -1;
    // Points below the cell area hit no row.
    if (point.y > gi->m_cellAreaHeight) return 1;
    if (gi->m_uniformRowHeight) {
        const long long h = std::max(gi->m_standardRowHeight, 1);
        const long long frozenHeight = std::min(gi->m_frozenRows, gi->m_rowCount) * h;
        // Example: height 20, one frozen row, top row 10, y 45: past the 20 frozen pixels, so row
        // 10 + 25 / 20 = 11.
        const long long r = point.y < frozenHeight ? point.y / h : gi->m_topRow + (point.y - frozenHeight) / h;
        if (r < gi->m_rowCount) foundRow = static_cast<int>(r);
    } else {
        long long y = 0;
        for (int r = 0; r < gi->m_rowCount && foundRow < 0 && y <= point.y; ++r) {
            // After the frozen rows the walk jumps to the top row, skipping the rows scrolled out.
            if (r == gi->m_frozenRows && gi->m_topRow > r) r = gi->m_topRow;
            if (r >= gi->m_rowCount) break;
            if (y + gi->RowHeight(r) > point.y) foundRow = r;
            y += gi->RowHeight(r);
        }
    }
    if (foundRow < 0) return 1;
    *column = foundColumn;
    *row = foundRow;
    int c = foundColumn, r = foundRow;
    // A point in a joined cell reports the join's start cell and the whole join's rectangle.
    if (m_ctrl->JoinStart(&c, &r) == 0) {
        *column = c;
        *row = r;
    }
    CellRect(*column, *row, rect);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Drawing.

CRect CUGSideHdg::RowsRect(int top, int bottom) const {
    const CUGGridInfo* gi = m_GI;
    // y0 stays -1 until a shown row of the range is met.
    long long y0 = -1, y1 = -1, y = 0;
    for (int r = 0; r < gi->m_rowCount; ++r) {
        if (r == gi->m_frozenRows && gi->m_topRow > r) r = gi->m_topRow;
        if (r >= gi->m_rowCount || y >= gi->m_cellAreaHeight) break;
        const int h = gi->RowHeight(r);
        // Zero-height rows add nothing and cannot start the extent.
        if (r >= top && r <= bottom && h > 0) {
            if (y0 < 0) y0 = y;
            y1 = y + h;
        }
        // Rows are walked in increasing order, so past bottom no more of the range can show.
        if (r > bottom) break;
        y += h;
    }
    // Empty when no row of the range shows or it starts below the window; the bottom is clipped to
    // the cell area.
    if (y0 < 0 || y0 >= gi->m_cellAreaHeight) return CRect(0, 0, 0, 0);
    return CRect(0, static_cast<int>(y0), gi->m_sideHeadingWidth,
                 static_cast<int>(std::min<long long>(y1, gi->m_cellAreaHeight)));
}

void CUGSideHdg::RedrawAfterMove() {
    CUGGridInfo* gi = m_GI;
    // Neither the top row nor the current row moved, so nothing needs repainting.
    if (gi->m_topRow == gi->m_prevTopRow && gi->m_currentRow == gi->m_prevCurrentRow) return;
    // For a hidden window the partial state is dropped and a later full paint redraws everything.
    if (!m_hWnd || !IsWindowVisible()) {
        m_redraw.Clear();
        m_requested.clear();
        if (m_hWnd) Invalidate(FALSE);
        return;
    }
    CRect pending;
    // With a paint already pending, everything is repainted now instead; Paint with no requests
    // draws all rows.
    if (GetUpdateRect(&pending)) {
        m_redraw.Clear();
        m_requested.clear();
        CUGCtrl::UpdateNow(this);
        return;
    }
    const int m = static_cast<int>(gi->m_sideHeadingColumnWidths.size());
    const int height = gi->m_cellAreaHeight;
    long long shift = 0;
    // shift becomes the pixel height of the rows between the old and the new top row, e.g. height
    // 20 and top row 10 to 13 give 60.
    if (gi->m_topRow != gi->m_prevTopRow) {
        const int lo = std::min(gi->m_topRow, gi->m_prevTopRow), hi = std::max(gi->m_topRow, gi->m_prevTopRow);
        if (gi->m_uniformRowHeight) {
            shift = static_cast<long long>(std::max(0, std::min(hi, gi->m_rowCount) - std::max(lo, 0))) *
                    gi->m_standardRowHeight;
        } else {
            // Summing stops once past the window height, which already means a full redraw.
            for (int r = lo; r < hi && shift <= height; ++r) shift += gi->RowHeight(r);
        }
        // Moving more than a window's height leaves nothing to reuse, so there is no scroll and
        // all rows redraw.
        if (shift > height) {
            shift = 0;
            m_redraw.ExtendFirstRange(-m, 0, -1, gi->m_rowCount);
        } else if (gi->m_topRow < gi->m_prevTopRow) {
            // Negative when scrolling back up, so the contents move down.
            shift = -shift;
        }
    }
    if (shift != 0) {
        CRect area;
        GetClientRect(&area);
        // Only the part below the frozen rows scrolls; the frozen rows stay in place.
        area.top = std::min<LONG>(gi->m_frozenHeight, area.bottom);
        ScrollWindow(0, static_cast<int>(-shift), &area, &area);
        CRect strip = area;
        // Scrolling down exposes a strip at the bottom and scrolling up one at the top, as high as
        // the shift and clipped to the area.
        if (shift > 0) strip.top = std::max<LONG>(area.bottom - static_cast<LONG>(shift), area.top);
        else strip.bottom = std::min<LONG>(area.top - static_cast<LONG>(shift), area.bottom);
        if (!strip.IsRectEmpty()) m_requested.push_back(strip);
        // Down: the rows from m_lastDrawnRow, the first row the last draw did not reach, to the
        // end; up: every row before the old top row.
        if (shift > 0) m_redraw.ExtendFirstRange(-m, m_lastDrawnRow, -1, gi->m_rowCount);
        else m_redraw.ExtendFirstRange(-m, 0, -1, gi->m_prevTopRow - 1);
    }
    // ExtendFirstRange grows one range, so the rows in between redraw too; e.g. a previous row 3
    // and a current row 8 give rows 3 to 8.
    m_redraw.ExtendFirstRange(-m, gi->m_prevCurrentRow, -1, gi->m_prevCurrentRow);
    m_redraw.ExtendFirstRange(-m, gi->m_currentRow, -1, gi->m_currentRow);
    CRect client;
    GetClientRect(&client);
    for (const CUGRedrawRegions::Range& r : m_redraw.Ranges()) {
        CRect rect = RowsRect(r.top, r.bottom);
        if (rect.IsRectEmpty()) continue;
        // Reaching the last row, the blank below it is filled again too.
        if (r.bottom >= gi->m_rowCount - 1) rect.bottom = std::max(rect.bottom, client.bottom);
        // Each rectangle is invalidated without erasing and remembered so that Paint can judge the
        // update against it.
        InvalidateRect(&rect, FALSE);
        m_requested.push_back(rect);
    }
    // With nothing requested the next paint is a full one, so the recorded ranges are dropped.
    if (m_requested.empty()) m_redraw.Clear();
    CUGCtrl::UpdateNow(this);
}

int CUGSideHdg::Section() const { return UG_SECTION_SIDEHEADING; }

void CUGSideHdg::Paint(CDC* dc) {
    // Drawing only m_redraw's ranges needs requested rectangles, at least one range and
    // PaintRegionWithin's approval.
    const bool partial = !m_requested.empty() && !m_redraw.Ranges().empty() &&
                         PaintRegionWithin(this, m_requested.data(), static_cast<int>(m_requested.size()));
    if (!partial) {
        m_redraw.Clear();
        // A full paint covers columns -m..0 and rows 0..rowCount, every heading cell.
        m_redraw.AddRange(-static_cast<int>(m_GI->m_sideHeadingColumnWidths.size()), 0, 0, m_GI->m_rowCount);
    }
    m_requested.clear();
    DrawHeading(dc);
    // Emptying the ranges and the list of drawn joins lets the next paint start fresh.
    m_redraw.Clear();
}

void CUGSideHdg::DrawHeading(CDC* dc) {
    CUGGridInfo* gi = m_GI;
    // Stays at rowCount when no row stops the walk early.
    m_lastDrawnRow = gi->m_rowCount;
    m_ctrl->NotifyPaintDCPrepared(dc, nullptr, UG_SECTION_SIDEHEADING);
    if (gi->m_sheetFont) dc->SelectObject(gi->m_sheetFont);
    const int m = static_cast<int>(gi->m_sideHeadingColumnWidths.size());
    const int height = gi->m_cellAreaHeight;
    CUGCell cell;
    long long y = 0;
    int row = 0;
    for (; row < gi->m_rowCount; ++row) {
        if (row == gi->m_frozenRows && gi->m_topRow > row) row = gi->m_topRow;
        if (row >= gi->m_rowCount) break;
        const int h = gi->RowHeight(row);
        if (h <= 0) continue;
        // A row that starts below the window is walked, not drawn.
        if (y >= height) break;
        long long x = 0;
        for (int column = -m; column <= -1; ++column) {
            const int w = HeadingColumnWidth(column);
            CRect rect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w), static_cast<int>(y + h));
            x += w;
            // x has already advanced, so cells after a skipped one keep their place.
            if (!m_redraw.IsCellInRanges(column, row)) continue;
            m_ctrl->GetCellMerged(column, row, &cell);
            int c = column, r = row;
            if (gi->m_joinsHonoured && cell.IsPropertySet(UGCELL_JOIN) && m_ctrl->JoinStart(&c, &r) == 0) {
                // Each join draws once, from its start cell and over its whole rectangle, however
                // many of its cells the walk meets.
                if (m_redraw.IsCellInList(c, r)) continue;
                m_redraw.AddCell(c, r);
                CellRect(c, r, &rect);
                if (c != column || r != row) m_ctrl->GetCellMerged(c, r, &cell);
            }
            if (rect.IsRectEmpty()) continue;
            // SaveDC and RestoreDC keep a cell type's changes to the DC from reaching the next
            // cell; cells without a cell type use type 0.
            const int saved = dc->SaveDC();
            m_ctrl->CellTypeByIndex(cell.IsPropertySet(UGCELL_CELLTYPE) ? cell.GetCellType() : 0)
                ->Draw(dc, &rect, c, r, &cell, 0, 0);
            dc->RestoreDC(saved);
            ++m_cellsDrawn;
        }
        y += h;
        if (y > height) break;
    }
    // RedrawAfterMove redraws from this row after a downward scroll.
    m_lastDrawnRow = std::min(row, gi->m_rowCount);
    // The band below the last row is filled with the heading's default background; ExtTextOut with
    // ETO_OPAQUE and no text just fills the rectangle.
    if (y < height) {
        const CRect rest(0, static_cast<int>(y), gi->m_sideHeadingWidth, height);
        dc->SetBkColor(gi->m_headingDefaultCell.GetBackColor());
        dc->ExtTextOut(0, rest.top, ETO_OPAQUE, &rest, "", 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Sizing.

void CUGSideHdg::FindSizingEdge(CPoint point) {
    CUGGridInfo* gi = m_GI;
    const bool wasArmed = m_sizingArmed != 0;
    m_sizingArmed = 0;
    // Heading-column edges, from the heading's right edge leftwards.
    long long x = gi->m_sideHeadingWidth;
    const int m = static_cast<int>(gi->m_sideHeadingColumnWidths.size());
    // Index 0 is column -1, whose right edge is the heading's right edge; each step left subtracts
    // that column's width.
    for (int i = 0; i < m; ++i) {
        if (std::abs(static_cast<long long>(point.x) - x) < UG_EDGE_REACH) {
            // When the control refuses, nothing is armed.
            if (!m_ctrl->QuerySideHeadingResize()) return;
            ArmEdge(0, i, gi->m_sideHeadingColumnWidths[static_cast<size_t>(i)], point, gi->m_sideHeadingWidth);
            return;
        }
        x -= gi->m_sideHeadingColumnWidths[static_cast<size_t>(i)];
    }
    // Row edges, in screen order.
    long long y = 0;
    for (int r = 0; r < gi->m_rowCount; ++r) {
        if (r == gi->m_frozenRows && gi->m_topRow > r) r = gi->m_topRow;
        if (r >= gi->m_rowCount) break;
        y += gi->RowHeight(r);
        // Edges well below the cell area cannot be hit.
        if (y > gi->m_cellAreaHeight + UG_EDGE_REACH) break;
        if (std::abs(static_cast<long long>(point.y) - y) < UG_EDGE_REACH) {
            int sized = r;
            // A hidden row below the edge is pulled open again.
            if (r + 1 < gi->m_rowCount && gi->RowHeight(r + 1) == 0) sized = r + 1;
            if (!m_ctrl->QueryRowResize(sized)) return;
            ArmEdge(1, sized, gi->RowHeight(sized), point);
            // With one shared height Drag divides the pointer's y by the rows above; e.g. height
            // 20 and an edge at y 60 give 3, and dragging to y 75 sets height 25.
            if (gi->m_uniformRowHeight) m_rowsAbove = point.y / std::max(gi->m_standardRowHeight, 1);
            return;
        }
    }
    // Leaving an armed edge restores the arrow cursor.
    if (wasArmed) SetCursor(gi->m_arrowCursor);
}

void CUGSideHdg::Drag(CPoint point) {
    CUGGridInfo* gi = m_GI;
    if (m_sizingKind == 0) {
        // dx moves both this column's width and the heading's total width, each clamped to
        // 0..1024; the control may change the total before it is clamped.
        const int dx = point.x - m_startPosition;
        gi->m_sideHeadingColumnWidths[static_cast<size_t>(m_sizingIndex)] = std::clamp(m_startSize + dx, 0, 1024);
        int total = std::max(m_startHeadingSize + dx, 0);
        m_ctrl->NotifySideHeadingResizing(&total);
        gi->m_sideHeadingWidth = std::clamp(total, 0, 1024);
        m_ctrl->AdjustLayout();
        return;
    }
    int height;
    if (gi->m_uniformRowHeight) {
        const int y = std::max(static_cast<int>(point.y), 1);
        // With no rows above, the pointer's y itself is the height.
        height = m_rowsAbove > 0 ? y / m_rowsAbove : y;
    } else {
        height = m_startSize + (point.y - m_startPosition);
    }
    height = std::max(height, 0);
    m_ctrl->NotifyRowResizing(m_sizingIndex, &height);
    m_ctrl->SetRowHeightAt(m_sizingIndex, height);
    Update();
    const int y = std::max(static_cast<int>(point.y), 0);
    // The sizing line crosses the cell area at the pointer's y.
    m_dragLine = CRect(0, y - 1, gi->m_cellAreaWidth, y + 1);
    m_ctrl->m_cellArea->SetSizingLine(m_dragLine);
}

bool CUGSideHdg::EndSizing() {
    CUGGridInfo* gi = m_GI;
    m_sizingActive = 0;
    m_dragLine = CRect(-1, -1, -1, -1);
    m_ctrl->m_cellArea->SetSizingLine(CRect(0, 0, 0, 0));
    ReleaseCapture();
    // The control gets the final size; for a row, the height it returns is applied again.
    if (m_sizingKind == 0) {
        m_ctrl->NotifySideHeadingResized(&gi->m_sideHeadingWidth);
    } else {
        int height = gi->RowHeight(m_sizingIndex);
        m_ctrl->NotifyRowResized(m_sizingIndex, &height);
        m_ctrl->SetRowHeightAt(m_sizingIndex, height);
    }
    m_ctrl->AdjustLayout();
    return false;
}

// ---------------------------------------------------------------------------------------------
// The buttons.

void CUGSideHdg::NotifyButton(int column, int row, BOOL down, RECT* rect, POINT* point, int handled) {
    // Clicks go straight to the control's side-heading handlers.
    m_ctrl->NotifySideHeadingButton(column, row, down, rect, point, handled);
}

void CUGSideHdg::NotifyDoubleClick(int column, int row, RECT* rect, POINT* point, int handled) {
    m_ctrl->NotifySideHeadingDoubleClick(column, row, rect, point, handled);
}

void CUGSideHdg::NotifyRightButton(int column, int row, BOOL down, RECT* rect, POINT* point, int handled) {
    m_ctrl->NotifySideHeadingRightButton(column, row, down, rect, point, handled);
}
