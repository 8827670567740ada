/*
 * The cell area of the grid: it draws the cells and passes keys, characters, mouse, wheel and
 * input-method messages to the current cell's type and then to the control, with the shared grid
 * state in m_GI. A repaint starts as ranges added to m_redraw. RedrawAfterMove scrolls the
 * existing image by the change of left column or top row and queues the uncovered cells and the
 * old and new current cells. PaintQueued turns the ranges into rectangles, which it invalidates
 * and records in m_requested. OnPaint draws only the queued cells when the paint stays within
 * those rectangles, and every cell otherwise. A press arms a drag that moves the current cell, and
 * a timer keeps stepping while the pointer rests outside the cells.
 */
#include "UGGrid.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "Dc.h"
#include "Font.h"
#include "ImeComposition.h"
#include "InputMethod.h"
#include "PaintDC.h"
#include "PaintRegion.h"
#include "UGCellType.h"
#include "UGCtrl.h"
#include "UGSelectionList.h"
#include "VirtualKeys.h"

IMPLEMENT_DYNAMIC(CUGGrid, CWnd)

BEGIN_MESSAGE_MAP(CUGGrid, CWnd)
ON_WM_PAINT()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEWHEEL()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_SETCURSOR()
ON_WM_GETDLGCODE()
ON_WM_TIMER()
ON_WM_CAPTURECHANGED()
ON_WM_DESTROY()
ON_MESSAGE(WM_IME_STARTCOMPOSITION, OnImeComposition)
ON_MESSAGE(WM_IME_COMPOSITION, OnImeComposition)
ON_MESSAGE(WM_IME_ENDCOMPOSITION, OnImeComposition)
ON_MESSAGE(WM_IME_NOTIFY, OnImeNotify)
END_MESSAGE_MAP()

namespace {
// The drag selection steps on by a timer while the pointer rests outside the cells.
constexpr UINT_PTR kDragTimer = 0x5547;
// Interval of the drag timer: one step every 50 ms, about twenty a second.
constexpr UINT kDragStepMs = 50;
// Wheel delta of one notch; OnMouseWheel scrolls three rows for each whole notch.
constexpr int kWheelDelta = 120;

// Walks the shown items of one axis (the frozen ones, then from the first shown on), skipping
// items of size 0: visit(index, start, end) until it answers false or the items end.
template <class SizeOf, class Visit>
void WalkShown(int count, int frozen, int first, SizeOf sizeOf, Visit visit) {
    // Positions are sums of sizes from the area's left or top edge, with frozen items first. They
    // are kept in 64 bits so that many large items cannot overflow.
    long long at = 0;
    for (int i = 0; i < count; ++i) {
        // Once the frozen items are passed, the walk jumps to the first scrolled item shown. With
        // frozen 2 and first 10 it visits 0, 1, 10, 11 and so on; when first is not past the
        // frozen count, nothing is skipped.
        if (i == frozen && first > i) i = first;
        // The jump can land past the end when first is at or beyond count.
        if (i >= count) break;
        const int size = sizeOf(i);
        // Hidden items take no room: they are neither visited nor added to the position.
        if (size <= 0) continue;
        if (!visit(i, at, at + size)) return;
        at += size;
    }
}
}  // namespace

CUGGrid::~CUGGrid() = default;

BOOL CUGGrid::PreCreateWindow(CREATESTRUCT& cs) {
    // With clipping, the grid's painting leaves child windows and sibling windows untouched.
    cs.style |= static_cast<LONG>(WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    return CWnd::PreCreateWindow(cs);
}

// ---------------------------------------------------------------------------------------------
// Repaint requests.

void CUGGrid::RedrawCell(int column, int row) {
    // Every redraw request only queues a range; RedrawAfterMove then decides between a scroll, a
    // partial paint and a full one.
    m_redraw.AddCellAsRange(column, row);
    RedrawAfterMove();
}

void CUGGrid::RedrawRow(int row) {
    m_redraw.AddRange(0, row, m_GI->m_columnCount - 1, row);
    RedrawAfterMove();
}

void CUGGrid::RedrawColumn(int column) {
    m_redraw.AddRange(column, 0, column, m_GI->m_rowCount - 1);
    RedrawAfterMove();
}

void CUGGrid::RedrawRange(int startColumn, int startRow, int endColumn, int endRow) {
    // Corners are put in order, so a range given right to left or bottom to top is stored with
    // left <= right and top <= bottom.
    m_redraw.AddRange(std::min(startColumn, endColumn), std::min(startRow, endRow), std::max(startColumn, endColumn),
                      std::max(startRow, endRow));
    RedrawAfterMove();
}

void CUGGrid::RedrawAll() {
    // Nothing is left queued or requested, so the paint this brings finds no partial request and
    // draws every cell.
    m_redraw.Clear();
    m_requested.clear();
    if (!m_hWnd) return;
    Invalidate(TRUE);
    CUGCtrl::UpdateNow(this);
}

// Uses the counts, one past the last index, as right and bottom. The range therefore covers every
// cell, and PaintQueued also takes the blank area beyond the last row and column.
void CUGGrid::QueueAll() { m_redraw.AddRange(0, 0, m_GI->m_columnCount, m_GI->m_rowCount); }

void CUGGrid::SetSizingLine(const RECT& line) {
    // The line is stored before the repaint because DrawCells draws it last, over the cells.
    m_sizingLine = line;
    if (m_hWnd) {
        // The widths changed with the line: every cell is drawn again under it.
        RedrawAll();
    }
}

// Client rectangle of the shown part of a cell range, clipped to the cell area; an empty rectangle
// when none of it shows. Frozen items come first, so a range spanning frozen and scrolled columns
// gives one rectangle over both.
CRect CUGGrid::RangeRect(int left, int top, int right, int bottom) const {
    const CUGGridInfo* gi = m_GI;
    const int width = gi->m_cellAreaWidth, height = gi->m_cellAreaHeight;
    long long x0 = -1, x1 = -1, y0 = -1, y1 = -1;
    WalkShown(gi->m_columnCount, gi->m_frozenColumns, gi->m_leftColumn, [gi](int c) { return gi->ColumnWidth(c); },
              [&](int c, long long a, long long b) {
                  // The walk stops at the first column that starts beyond the area.
                  if (a >= width) return false;
                  if (c >= left && c <= right) {
                      if (x0 < 0) x0 = a;
                      x1 = b;
                  }
                  return true;
              });
    if (x0 < 0) return CRect(0, 0, 0, 0);
    // With one row height, positions come from arithmetic, with no walk over possibly millions of
    // rows.
    if (gi->m_uniformRowHeight) {
        // One height: the shown rows of the range are found by division.
        const long long h = std::max(gi->m_standardRowHeight, 1);
        const int frozen = std::min(gi->m_frozenRows, gi->m_rowCount);
        const int lastFrozen = std::min(bottom, frozen - 1);
        // Frozen part: rows from top to min(bottom, frozen - 1), each one h high. With h 20, two
        // frozen rows and range rows 1..5, y0 is 20 and y1 is 40.
        if (std::max(top, 0) <= lastFrozen) {
            y0 = std::max(top, 0) * h;
            y1 = (lastFrozen + 1) * h;
        }
        const long long base = frozen * h;
        // First scrolled row shown: the top row, but never inside the frozen rows.
        const int first = std::max(gi->m_topRow, frozen);
        if (height > base) {
            // Rows that fit below the frozen ones, rounded up so a partly shown row counts. With
            // height 100, base 40 and h 20, shown is 3.
            const long long shown = (height - base + h - 1) / h;
            const int lo = std::max(top, first);
            // The last row is limited by the range, the grid and the last row shown. Continuing
            // with top row 10 and range 5..50: lo is 10 and hi is 12, so y1 is 40 + 3 * 20 = 100.
            const long long hi = std::min<long long>({bottom, gi->m_rowCount - 1LL, first + shown - 1});
            if (lo <= hi) {
                // y0 comes from here only when the frozen part set none.
                if (y0 < 0) y0 = base + (lo - first) * h;
                y1 = base + (hi - first + 1) * h;
            }
        }
    } else {
        WalkShown(gi->m_rowCount, gi->m_frozenRows, gi->m_topRow, [gi](int r) { return gi->RowHeight(r); },
                  [&](int r, long long a, long long b) {
                      if (a >= height) return false;
                      if (r >= top && r <= bottom) {
                          if (y0 < 0) y0 = a;
                          y1 = b;
                      }
                      return true;
                  });
    }
    // A range wholly hidden or starting past the area gives an empty rectangle. Otherwise its
    // right and bottom are clipped to the area.
    if (y0 < 0 || y0 >= height || x0 >= width) return CRect(0, 0, 0, 0);
    return CRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(std::min<long long>(x1, width)),
                 static_cast<int>(std::min<long long>(y1, height)));
}

void CUGGrid::PaintQueued() {
    const CUGGridInfo* gi = m_GI;
    CRect client;
    GetClientRect(&client);
    // Each queued range becomes one rectangle.
    for (const CUGRedrawRegions::Range& r : m_redraw.Ranges()) {
        CRect rect = RangeRect(r.left, r.top, r.right, r.bottom);
        if (rect.IsRectEmpty()) continue;
        // A range that reaches the last row (column) takes the blank beyond it too, which the
        // pass fills: otherwise it keeps whatever was shown there before.
        if (r.bottom >= gi->m_rowCount - 1) rect.bottom = std::max(rect.bottom, client.bottom);
        if (r.right >= gi->m_columnCount - 1) rect.right = std::max(rect.right, client.right);
        // The background is not erased; the pass draws over it.
        InvalidateRect(&rect, FALSE);
        // Recorded so that OnPaint can tell whether the paint it receives covers only these
        // rectangles.
        m_requested.push_back(rect);
    }
    // Nothing of it shows: nothing waits for a paint.
    if (m_requested.empty()) m_redraw.Clear();
    CUGCtrl::UpdateNow(this);
}

// Runs after each redraw request and change of position. m_prevLeftColumn, m_prevTopRow and the
// previous current cell say what the screen shows now.
void CUGGrid::RedrawAfterMove() {
    CUGGridInfo* gi = m_GI;
    if (!m_hWnd || !IsWindowVisible()) {
        // Whatever shows the window later paints all of it.
        m_redraw.Clear();
        m_requested.clear();
        if (m_hWnd) Invalidate(FALSE);
        return;
    }
    CRect pending;
    // A region is already invalid. The queue is dropped so that the coming paint, finding no
    // request, draws everything.
    if (GetUpdateRect(&pending)) {
        // A paint is due anyway and draws everything.
        m_redraw.Clear();
        m_requested.clear();
        CUGCtrl::UpdateNow(this);
        return;
    }
    // The composition window follows the current cell, which may have moved.
    if (m_hasFocus) PlaceComposition();

    const int width = gi->m_cellAreaWidth, height = gi->m_cellAreaHeight;
    // The shift of the image: the sizes between the previous and the new left column (top row).
    auto shift = [](int from, int to, int limit, auto sizeOf, int uniform, int count) -> long long {
        if (from == to) return 0;
        const int lo = std::min(from, to), hi = std::max(from, to);
        long long sum = 0;
        if (uniform > 0) {
            // Uniform size: the indexes between lo and hi, clamped to 0..count, times the size.
            sum = static_cast<long long>(std::max(0, std::min(hi, count) - std::max(lo, 0))) * uniform;
        } else {
            for (int i = lo; i < hi && sum <= limit; ++i) sum += sizeOf(i);
        }
        if (sum > limit) return LLONG_MAX;
        return to > from ? sum : -sum;
    };
    // Column widths are always summed; no uniform width is passed.
    long long dx = shift(gi->m_prevLeftColumn, gi->m_leftColumn, width, [gi](int c) { return gi->ColumnWidth(c); }, 0,
                         gi->m_columnCount);
    long long dy = shift(gi->m_prevTopRow, gi->m_topRow, height, [gi](int r) { return gi->RowHeight(r); },
                         gi->m_uniformRowHeight ? std::max(gi->m_standardRowHeight, 1) : 0, gi->m_rowCount);
    // Too far to scroll, or both ways at once: every cell is drawn.
    if (dx == LLONG_MAX || dy == LLONG_MAX || (dx != 0 && dy != 0)) {
        dx = dy = 0;
        QueueAll();
    }
    if (dx != 0 || dy != 0) {
        CRect area;
        GetClientRect(&area);
        // Frozen rows and columns stay put; only the area beyond them moves. With frozenHeight 40,
        // the scrolled area starts at y 40.
        if (dy != 0) area.top = std::min<LONG>(gi->m_frozenHeight, area.bottom);
        if (dx != 0) area.left = std::min<LONG>(gi->m_frozenWidth, area.right);
        // The image moves against the index: scrolling forward 60 pixels moves the pixels up 60.
        const int sx = static_cast<int>(-dx), sy = static_cast<int>(-dy);
        ScrollWindow(sx, sy, &area, &area);
        // The strip the image left uncovered.
        CRect strip = area;
        // The strip on the side the image left. With area 40..200 and sy -60, the strip is
        // 140..200.
        if (sy < 0) strip.top = std::max<LONG>(area.bottom + sy, area.top);
        if (sy > 0) strip.bottom = std::min<LONG>(area.top + sy, area.bottom);
        if (sx < 0) strip.left = std::max<LONG>(area.right + sx, area.left);
        if (sx > 0) strip.right = std::min<LONG>(area.left + sx, area.right);
        // ScrollWindow invalidates that strip, so it is recorded too; the paint it brings then
        // still counts as one that was requested.
        if (!strip.IsRectEmpty()) m_requested.push_back(strip);
        // Scrolled forwards: from the last column (row) drawn, which may have shown only in part;
        // backwards: the columns (rows) before the previous left column (top row).
        if (dx > 0) m_redraw.AddRange(gi->m_rightColumn, 0, gi->m_columnCount, gi->m_rowCount);
        if (dx < 0) m_redraw.AddRange(0, 0, gi->m_prevLeftColumn - 1, gi->m_rowCount);
        if (dy > 0) m_redraw.AddRange(0, gi->m_bottomRow, gi->m_columnCount, gi->m_rowCount);
        if (dy < 0) m_redraw.AddRange(0, 0, gi->m_columnCount, gi->m_prevTopRow - 1);
    }
    // The current marker moved: the old and new current cells (or whole rows) are always queued.
    if (gi->m_wholeRowSelection) {
        m_redraw.AddRange(0, gi->m_prevCurrentRow, gi->m_columnCount - 1, gi->m_prevCurrentRow);
        m_redraw.AddRange(0, gi->m_currentRow, gi->m_columnCount - 1, gi->m_currentRow);
    } else {
        m_redraw.AddCellAsRange(gi->m_prevCurrentColumn, gi->m_prevCurrentRow);
        m_redraw.AddCellAsRange(gi->m_currentColumn, gi->m_currentRow);
    }
    PaintQueued();
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void CUGGrid::OnPaint() {
    const CUGCtrl::PaintScope scope;
    CPaintDC dc(this);
    // Only what the grid queued itself is drawn when the toolkit asks for no more than that.
    const bool partial = !m_requested.empty() && !m_redraw.Ranges().empty() &&
                         PaintRegionWithin(this, m_requested.data(), static_cast<int>(m_requested.size()));
    // The paint covers more than was queued, so every cell is queued.
    if (!partial) {
        m_redraw.Clear();
        QueueAll();
    }
    // The requested rectangles belong to this paint alone.
    m_requested.clear();
    DrawCells(&dc);
}

// One drawing pass: rows, then columns, in shown order, drawing only queued cells. It records
// m_rightColumn and m_bottomRow, fills the blank beyond the cells, and then draws the focus frame,
// the composition and the sizing line over them.
void CUGGrid::DrawCells(CDC* dc) {
    CUGGridInfo* gi = m_GI;
    CUGCtrl* ctrl = m_ctrl;
    ++m_passes;
    ctrl->NotifyPaintDCPrepared(dc, nullptr, UG_SECTION_CELLS);
    if (gi->m_sheetFont) dc->SelectObject(gi->m_sheetFont);
    // Both start as "all shown" and become the first column or row cut off, or lying beyond the
    // area, when the walk stops early.
    gi->m_rightColumn = gi->m_columnCount;
    gi->m_bottomRow = gi->m_rowCount;
    const int width = gi->m_cellAreaWidth, height = gi->m_cellAreaHeight;
    // Stays at -1 unless the current cell is drawn in this pass; only then is the frame drawn.
    CRect frame(-1, -1, -1, -1);
    // Where the blank to the right of the last column or below the last row begins; -1 when the
    // cells fill the area.
    long long blankX = -1, blankY = -1, lastRight = 0;
    CUGCell cell;
    CUGSelectionList* selection = gi->m_selection.get();

    long long y = 0;
    for (int row = 0; row < gi->m_rowCount; ++row) {
        // Same skip from the frozen rows to the top row as in WalkShown.
        if (row == gi->m_frozenRows && gi->m_topRow > row) row = gi->m_topRow;
        if (row >= gi->m_rowCount) break;
        const int rowHeight = gi->RowHeight(row);
        if (rowHeight <= 0) continue;
        if (y >= height) {
            gi->m_bottomRow = row;
            break;
        }
        long long x = 0;
        for (int column = 0; column < gi->m_columnCount; ++column) {
            if (column == gi->m_frozenColumns && gi->m_leftColumn > column) column = gi->m_leftColumn;
            if (column >= gi->m_columnCount) break;
            const int columnWidth = gi->ColumnWidth(column);
            if (columnWidth <= 0) continue;
            if (x >= width) {
                gi->m_rightColumn = column;
                break;
            }
            CRect rect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + columnWidth),
                       static_cast<int>(y + rowHeight));
            x += columnWidth;
            // Cells outside the queue keep their pixels. x has already advanced, so later columns
            // stay in place.
            if (m_redraw.IsCellInRanges(column, row)) {
                ctrl->GetCellMerged(column, row, &cell);
                int c = column, r = row;
                bool skip = false;
                // A joined cell is drawn once, as its whole joined rectangle from its start cell.
                // The cell list in m_redraw remembers start cells drawn in this pass, so other
                // members of the join are skipped.
                if (gi->m_joinsHonoured && cell.IsPropertySet(UGCELL_JOIN)) {
                    int startColumn = column, startRow = row;
                    if (ctrl->JoinStart(&startColumn, &startRow) == 0) {
                        ctrl->JoinedRect(&c, &r, &rect);
                        if (m_redraw.IsCellInList(startColumn, startRow)) skip = true;
                        else m_redraw.AddCell(startColumn, startRow);
                        if (!skip && (startColumn != column || startRow != row)) ctrl->GetCellMerged(c, r, &cell);
                    }
                }
                if (!skip) {
                    CUGCellType* type = ctrl->CellTypeByIndex(cell.IsPropertySet(UGCELL_CELLTYPE) ? cell.GetCellType() : -1);
                    int selected = 0, current = 0;
                    const bool inCurrentRow = r == gi->m_currentRow;
                    int block = 0;
                    // The current cell, or in whole-row mode every cell of its row, is drawn as
                    // current. Otherwise selected is the selection block plus one, so 0 means not
                    // selected.
                    if (inCurrentRow && (c == gi->m_currentColumn || gi->m_wholeRowSelection)) {
                        current = 1;
                    } else if (selection->IsSelected(c, r, &block)) {
                        selected = block + 1;
                    }
                    // The cell type's changes to the DC (font, pen, colours) are undone before the
                    // next cell.
                    const int saved = dc->SaveDC();
                    type->Draw(dc, &rect, c, r, &cell, selected, current);
                    ++m_cellsDrawn;
                    // The black lines that fence off frozen columns and rows.
                    if (gi->m_frozenColumns > 0) {
                        // The line lies one pixel left of the first scrolled column and inside the
                        // last frozen column's right edge, so it shows even when one of the two is
                        // not drawn.
                        if (column == gi->m_leftColumn)
                            dc->FillSolidRect(rect.left - 1, rect.top, 1, rect.Height() + 1, RGB(0, 0, 0));
                        if (column == gi->m_frozenColumns - 1)
                            dc->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height() + 1, RGB(0, 0, 0));
                    }
                    if (gi->m_frozenRows > 0) {
                        if (row == gi->m_topRow)
                            dc->FillSolidRect(rect.left, rect.top - 1, rect.Width() + 1, 1, RGB(0, 0, 0));
                        if (row == gi->m_frozenRows - 1)
                            dc->FillSolidRect(rect.left, rect.bottom - 1, rect.Width() + 1, 1, RGB(0, 0, 0));
                    }
                    dc->RestoreDC(saved);
                    if (current) frame = rect;
                }
            }
            // Widest right edge reached, which sizes the frame in whole-row mode.
            lastRight = std::max<long long>(lastRight, rect.right);
            // A column that ends past the edge is the last one, shown only in part; m_rightColumn
            // becomes that column.
            if (x > width) {
                gi->m_rightColumn = column;
                break;
            }
        }
        // Set only when the walk ran out of columns before the area's width.
        if (x < width && gi->m_rightColumn == gi->m_columnCount) blankX = x;
        y += rowHeight;
        // A row cut off at the bottom is the last one drawn.
        if (y > height) {
            gi->m_bottomRow = row;
            break;
        }
        // The loop reads m_rowCount afresh, so rows added past the end are drawn in this same pass
        // once queued.
        if (row >= gi->m_rowCount - 1) {
            // Rows that the data source or the owner add at the end are drawn in this pass.
            const int before = gi->m_rowCount;
            int next = row + 1;
            ctrl->CheckRowPastEnd(&next);
            if (gi->m_rowCount > before) m_redraw.AddRange(0, before, gi->m_columnCount, gi->m_rowCount);
        }
    }
    // The queue is used up by this pass.
    m_redraw.Clear();
    if (y < height && gi->m_bottomRow == gi->m_rowCount) blankY = y;
    if (blankX >= 0 || blankY >= 0) {
        const COLORREF back = ctrl->GetBackgroundColor(UG_SECTION_CELLS);
        CRect client;
        GetClientRect(&client);
        if (blankX >= 0) dc->FillSolidRect(CRect(static_cast<int>(blankX), 0, client.right, client.bottom), back);
        if (blankY >= 0) dc->FillSolidRect(CRect(0, static_cast<int>(blankY), client.right, client.bottom), back);
    }
    // The frame needs the focus. In whole-row mode it spans from x 0 to the widest right edge,
    // clipped to the area.
    if (m_hasFocus && frame.left != -1) {
        if (gi->m_wholeRowSelection) {
            frame.left = 0;
            frame.right = static_cast<int>(std::min<long long>(lastRight, width));
        }
        ctrl->DrawCurrentCellFrame(dc, &frame);
    }
    // The composition shows over the current cell, as wide as its text needs.
    if (!m_preedit.IsEmpty()) {
        int c = gi->m_currentColumn, r = gi->m_currentRow;
        CRect rect;
        ctrl->JoinedRect(&c, &r, &rect);
        const CSize extent = dc->GetTextExtent(m_preedit);
        // The rectangle widens to the text plus a margin on each side. With margin 3 and text 100,
        // a 50-wide cell grows to 106.
        rect.right = std::max<LONG>(rect.right, rect.left + extent.cx + 2 * gi->m_textMargin);
        dc->FillSolidRect(&rect, RGB(255, 255, 255));
        dc->SetTextColor(RGB(0, 0, 0));
        // Where the cell's own text would start.
        const int textY = rect.top + 1;
        dc->ExtTextOut(rect.left + gi->m_textMargin, textY, ETO_CLIPPED, &rect, m_preedit);
        // One-pixel underline under the text, kept inside the rectangle.
        dc->FillSolidRect(rect.left + gi->m_textMargin, std::min<int>(textY + extent.cy, rect.bottom - 1), extent.cx, 1,
                          RGB(0, 0, 0));
    }
    // Drawn last, over the cells. DrawFocusRect inverts pixels, so the line stays visible on any
    // cell colour.
    if (!m_sizingLine.IsRectEmpty()) dc->DrawFocusRect(&m_sizingLine);
}

// ---------------------------------------------------------------------------------------------
// Keys and characters.

void CUGGrid::OnKeyDown(UINT key, UINT, UINT) {
    CUGGridInfo* gi = m_GI;
    // A move from a key uses mode 0; the mouse handlers set 1 to 4 before moving.
    gi->m_nextMoveMode = 0;
    const int column = gi->m_currentColumn, row = gi->m_currentRow;
    // The cell type sees the key first, then the control with the handled flag. Both get it by
    // pointer, so the switch acts on the key they leave; any other value moves nothing.
    const int handled = m_ctrl->CellTypeAt(column, row)->OnKeyDown(column, row, &key);
    m_ctrl->OnKeyDown(&key, handled);
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    // Steps count from the target column and row, not from the current one.
    case VK_LEFT: m_ctrl->MoveToColumn(m_GI->m_targetColumn - 1); break;
    case VK_RIGHT: m_ctrl->MoveToColumn(m_GI->m_targetColumn + 1); break;
    case VK_UP: m_ctrl->MoveToRow(m_GI->m_targetRow - 1); break;
    case VK_DOWN: m_ctrl->MoveToRow(m_GI->m_targetRow + 1); break;
    case VK_PRIOR: m_ctrl->NavigateRow(2); break;
    case VK_NEXT: m_ctrl->NavigateRow(3); break;
    case VK_HOME: ctrl ? m_ctrl->NavigateRow(4) : m_ctrl->NavigateColumn(4); break;
    case VK_END: ctrl ? m_ctrl->NavigateRow(5) : m_ctrl->NavigateColumn(5); break;
    default: break;
    }
}

void CUGGrid::OnChar(UINT character, UINT, UINT) {
    const int column = m_GI->m_currentColumn, row = m_GI->m_currentRow;
    // Same order as for keys: the cell type first, then the control.
    const int handled = m_ctrl->CellTypeAt(column, row)->OnCharacter(column, row, &character);
    m_ctrl->OnCharDown(&character, handled);
}

LRESULT CUGGrid::OnImeNotify(WPARAM code, LPARAM data) {
    // The grid control hears of the input method of its cell area.
    m_ctrl->SendMessage(WM_IME_NOTIFY, code, data);
    return Default();
}

LRESULT CUGGrid::OnImeComposition(WPARAM, LPARAM) {
    // One handler for three messages, told apart by the current message.
    const MSG* msg = GetCurrentMessage();
    CString text;
    // At the end of composition the text stays empty, which clears m_preedit.
    if (msg && msg->message != WM_IME_ENDCOMPOSITION) {
        HIMC context = ImmGetContext(m_hWnd);
        // A call with no buffer returns the length the composition needs.
        const LONG length = ImmGetCompositionString(context, GCS_COMPSTR, nullptr, 0);
        if (length > 0) {
            text = CString(' ', static_cast<int>(length));
            ImmGetCompositionString(context, GCS_COMPSTR, text.GetBuffer(static_cast<int>(length)),
                                    static_cast<DWORD>(length));
            text.ReleaseBuffer(static_cast<int>(length));
        }
        ImmReleaseContext(m_hWnd, context);
        if (msg->message == WM_IME_STARTCOMPOSITION) PlaceComposition();
    }
    // Unchanged text needs no redraw.
    if (text == m_preedit) return 0;
    m_preedit = text;
    // The current row from the current cell on lies under the composition.
    const CUGGridInfo* gi = m_GI;
    // The rest of the row is redrawn, since the composition can be wider than the cell.
    RedrawRange(std::max(gi->m_currentColumn, 0), gi->m_currentRow, std::max(gi->m_columnCount - 1, 0),
                gi->m_currentRow);
    return 0;
}

void CUGGrid::PlaceComposition() {
    int column = m_GI->m_currentColumn, row = m_GI->m_currentRow;
    // No current cell: the composition window is left where it is.
    if (column < 0 || row < 0) return;
    COMPOSITIONFORM form{CFS_RECT, POINT{0, 0}, RECT{0, 0, 0, 0}};
    m_ctrl->JoinedRect(&column, &row, &form.rcArea);
    HIMC context = ImmGetContext(m_hWnd);
    ImmSetCompositionWindow(context, &form);
    ImmReleaseContext(m_hWnd, context);
}

// ---------------------------------------------------------------------------------------------
// The mouse.

int CUGGrid::HitTest(CPoint point, int* column, int* row, RECT* rect) {
    // On a miss, column and row become -1 and the rectangle empty, so the notifications still get
    // defined values.
    if (m_ctrl->CellAndRectFromPoint(point.x, point.y, column, row, rect) == 0) return 0;
    *column = *row = -1;
    *rect = RECT{0, 0, 0, 0};
    return 1;
}

void CUGGrid::OnLButtonDown(UINT flags, CPoint point) {
    // While a cell is being edited, the grid ignores presses and moves.
    if (m_ctrl->IsEditing()) return;
    if (GetFocus() != this) SetFocus();
    // Capture keeps the release and the moves coming when the pointer leaves the window.
    SetCapture();
    CUGGridInfo* gi = m_GI;
    gi->m_nextMoveMode = 1;
    gi->m_nextMoveKeys = flags;
    int column, row;
    CRect rect;
    int handled = 0;
    if (HitTest(point, &column, &row, &rect) == 0) {
        m_ctrl->MoveToCell(column, row);
        handled = m_ctrl->CellTypeAt(column, row)->OnLeftButton(column, row, TRUE, &rect, &point);
        // From here on the cell type that took the press gets the moves (see OnMouseMove).
        if (handled) m_cellTypeOwnsMouse = 1;
    }
    // The control is told even of a miss, with column and row -1.
    m_ctrl->NotifyCellLeftButton(column, row, TRUE, &rect, &point, handled);
    m_GI->m_nextMoveMode = 0;
    // Armed only after a press here, so moves with the button held count as a drag only then.
    m_dragArmed = 1;
}

void CUGGrid::OnLButtonUp(UINT, CPoint point) {
    int column, row;
    CRect rect;
    int handled = 0;
    if (HitTest(point, &column, &row, &rect) == 0)
        handled = m_ctrl->CellTypeAt(column, row)->OnLeftButton(column, row, FALSE, &rect, &point);
    m_ctrl->NotifyCellLeftButton(column, row, FALSE, &rect, &point, handled);
    // The release ends any drag: no timer, no capture, no owner of the mouse.
    StopDragTimer();
    if (GetCapture() == this) ReleaseCapture();
    m_cellTypeOwnsMouse = 0;
    m_dragArmed = 0;
}

void CUGGrid::OnLButtonDblClk(UINT, CPoint point) {
    int column, row;
    CRect rect;
    int handled = 0;
    if (HitTest(point, &column, &row, &rect) == 0)
        handled = m_ctrl->CellTypeAt(column, row)->OnDoubleClick(column, row, &rect, &point);
    m_ctrl->NotifyCellDoubleClick(column, row, &rect, &point, handled);
}

void CUGGrid::OnRButtonDown(UINT flags, CPoint point) {
    if (m_ctrl->IsEditing()) return;
    if (GetFocus() != this) SetFocus();
    CUGGridInfo* gi = m_GI;
    gi->m_nextMoveMode = 2;
    gi->m_nextMoveKeys = flags;
    int column, row;
    CRect rect;
    int handled = 0;
    if (HitTest(point, &column, &row, &rect) == 0) {
        m_ctrl->MoveToCell(column, row);
        handled = m_ctrl->CellTypeAt(column, row)->OnRightButton(column, row, TRUE, &rect, &point);
    }
    m_ctrl->NotifyCellRightButton(column, row, TRUE, &rect, &point, handled);
    m_GI->m_nextMoveMode = 0;
    // The menu opens after the notifications, at the point in screen coordinates.
    if (m_GI->m_popupMenusEnabled) {
        CPoint screen = point;
        ClientToScreen(&screen);
        m_ctrl->ShowPopupMenu(column, row, screen, UG_SECTION_CELLS);
    }
}

void CUGGrid::OnRButtonUp(UINT, CPoint point) {
    int column, row;
    CRect rect;
    int handled = 0;
    if (HitTest(point, &column, &row, &rect) == 0)
        handled = m_ctrl->CellTypeAt(column, row)->OnRightButton(column, row, FALSE, &rect, &point);
    m_ctrl->NotifyCellRightButton(column, row, FALSE, &rect, &point, handled);
}

void CUGGrid::OnMouseMove(UINT flags, CPoint point) {
    if (m_ctrl->IsEditing()) return;
    CUGGridInfo* gi = m_GI;
    // Moves go to the current cell's type, not to the cell under the pointer, and no drag runs.
    if (m_cellTypeOwnsMouse) {
        const int column = gi->m_currentColumn, row = gi->m_currentRow;
        const int handled = m_ctrl->CellTypeAt(column, row)->OnMouseMove(column, row, &point, flags);
        m_ctrl->NotifyCellMouseMove(column, row, &point, flags, handled);
        return;
    }
    gi->m_nextMoveMode = 3;
    gi->m_nextMoveKeys = flags;
    int column, row;
    CRect rect;
    if (HitTest(point, &column, &row, &rect) == 0) {
        const int handled = m_ctrl->CellTypeAt(column, row)->OnMouseMove(column, row, &point, flags);
        m_ctrl->NotifyCellMouseMove(column, row, &point, flags, handled);
    }
    if ((flags & MK_LBUTTON) && m_dragArmed) {
        m_dragPoint = point;
        m_dragKeys = flags;
        DragStep(point);
        // While the pointer rests outside the cells (or over frozen ones) the selection goes on
        // growing, one step per tick, until the pointer moves or the button is released.
        const bool outside = point.x < 0 || point.x > m_GI->m_cellAreaWidth || point.y < 0 ||
                             point.y > m_GI->m_cellAreaHeight;
        const bool frozen = m_GI->m_frozenColumns > 0 || m_GI->m_frozenRows > 0;
        // The timer starts once; it stops when the pointer is back inside the cells with nothing
        // frozen.
        if ((outside || frozen) && !m_dragTimer) {
            SetTimer(kDragTimer, kDragStepMs);
            m_dragTimer = true;
        } else if (!outside && !frozen) {
            StopDragTimer();
        }
    }
    m_GI->m_nextMoveMode = 0;
}

// One drag step. Past an edge, a navigation step towards that side; otherwise the current cell
// moves to the cell under the pointer.
void CUGGrid::DragStep(CPoint point) {
    CUGGridInfo* gi = m_GI;
    bool moved = false;
    if (point.x < 0) {
        m_ctrl->NavigateColumn(0);
        moved = true;
    } else if (point.x > gi->m_cellAreaWidth) {
        m_ctrl->NavigateColumn(1);
        moved = true;
    }
    if (point.y < 0) {
        m_ctrl->NavigateRow(0);
        moved = true;
    } else if (point.y > gi->m_cellAreaHeight) {
        m_ctrl->NavigateRow(1);
        moved = true;
    }
    int column, row;
    // After an edge step, or off any cell, nothing more happens.
    if (moved || m_ctrl->CellFromPoint(point.x, point.y, &column, &row) != 0) return;
    if (gi->m_frozenColumns == 0 && gi->m_frozenRows == 0) {
        m_ctrl->MoveToCell(column, row);
        return;
    }
    // Over frozen cells the hidden columns and rows scroll back in one at a time.
    if (m_GI->m_targetColumn >= m_GI->m_frozenColumns && column < m_GI->m_frozenColumns)
        m_ctrl->NavigateColumn(0);
    else
        m_ctrl->MoveToColumn(column);
    if (m_GI->m_targetRow >= m_GI->m_frozenRows && row < m_GI->m_frozenRows)
        m_ctrl->NavigateRow(0);
    else
        m_ctrl->MoveToRow(row);
}

void CUGGrid::OnTimer(UINT_PTR id) {
    if (id != kDragTimer) return;
    // The timer stops once the drag is disarmed, the button is up (high bit clear) or an edit has
    // begun.
    if (!m_dragArmed || GetKeyState(VK_LBUTTON) >= 0 || m_ctrl->IsEditing()) {
        StopDragTimer();
        return;
    }
    // Each tick moves like a mouse move, with the keys of the last real move.
    m_GI->m_nextMoveMode = 3;
    m_GI->m_nextMoveKeys = m_dragKeys;
    DragStep(m_dragPoint);
    m_GI->m_nextMoveMode = 0;
}

void CUGGrid::StopDragTimer() {
    // The flag keeps KillTimer from being called with no timer; the window may already be gone.
    if (!m_dragTimer) return;
    m_dragTimer = false;
    if (m_hWnd) KillTimer(kDragTimer);
}

void CUGGrid::OnCaptureChanged(CWnd* wnd) {
    // Capture lost to another window ends the drag.
    if (wnd != this) {
        StopDragTimer();
        m_dragArmed = 0;
    }
}

void CUGGrid::OnDestroy() {
    // The timer is killed while the window still exists.
    StopDragTimer();
    CWnd::OnDestroy();
}

BOOL CUGGrid::OnMouseWheel(UINT flags, short delta, CPoint point) {
    CUGGridInfo* gi = m_GI;
    gi->m_nextMoveMode = 4;
    // Small deltas add up to whole notches; a turn of direction drops what was left.
    if ((m_wheelRest > 0 && delta < 0) || (m_wheelRest < 0 && delta > 0)) m_wheelRest = 0;
    m_wheelRest += delta;
    // Division truncates towards zero; the remainder keeps its sign for the next message.
    const int notches = m_wheelRest / kWheelDelta;
    m_wheelRest -= notches * kWheelDelta;
    // Three rows a notch; a positive delta moves the top row up.
    if (notches != 0) m_ctrl->SetTopRow(gi->m_topRow - 3 * notches);
    return CWnd::OnMouseWheel(flags, delta, point);
}

// ---------------------------------------------------------------------------------------------
// Focus and the rest.

// The toolkit's own focus handling would repaint the whole window; the current cell is enough.
void CUGGrid::OnSetFocus(CWnd*) {
    m_hasFocus = 1;
    // A new focus starts with no cell type owning the mouse.
    m_cellTypeOwnsMouse = 0;
    m_ctrl->OnSetFocus(UG_SECTION_CELLS);
    PlaceComposition();
    // Only the current cell is redrawn, which brings its frame back.
    RedrawCell(m_GI->m_currentColumn, m_GI->m_currentRow);
}

void CUGGrid::OnKillFocus(CWnd*) {
    m_hasFocus = 0;
    RedrawCell(m_GI->m_currentColumn, m_GI->m_currentRow);
    m_ctrl->NotifyGridFocusLost(UG_SECTION_CELLS);
}

BOOL CUGGrid::OnSetCursor(CWnd*, UINT, UINT) {
    SetCursor(m_GI->m_arrowCursor);
    return TRUE;
}

UINT CUGGrid::OnGetDlgCode() {
    CWnd* focus = GetFocus();
    // While a child such as the editor has the focus, all keys and arrows are asked for, so dialog
    // navigation does not take them.
    if (focus && focus != this && IsChild(focus)) return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    return CWnd::OnGetDlgCode() | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
}
