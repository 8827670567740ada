// CUGCtrl: column widths and row heights, the heading sizes with their scaling, fitting columns
// to their text, and the cell under a point.
#include <algorithm>
#include <vector>

#include "Dc.h"
#include "UGCellType.h"
#include "UGCtrl.h"
#include "UGGrid.h"

// An out-of-range column answers 1 instead of an error code, and that includes every side-heading
// column, since those are negative.
int CUGCtrl::ColumnWidthOf(int column) {
    if (column < 0 || column >= m_GI->m_columnCount) return 1;
    return m_GI->ColumnWidth(column);
}

// Answers 0 after writing the width. It answers 1 for a column out of range or a null pointer, and
// then *width is left as it was.
int CUGCtrl::GetColumnWidthInto(int column, int* width) {
    if (column < 0 || column >= m_GI->m_columnCount || !width) return 1;
    *width = m_GI->ColumnWidth(column);
    return 0;
}

int CUGCtrl::SetColumnWidthAt(int column, int width) {
    CUGGridInfo* gi = m_GI;
    // Negative columns are side-heading columns. SetSideHeadingColumnWidth maps -1 to its first
    // entry and -2 to its second; this returns 1 after the call.
    if (column < 0) {
        SetSideHeadingColumnWidth(column, width);
        return 1;
    }
    if (column >= gi->m_columnCount) return 1;
    // A width below 0 would run the columns backwards: it is a hidden column.
    gi->m_columns[static_cast<size_t>(column)].width = std::max(width, 0);
    // The frozen total is recomputed only when the changed column lies inside the frozen part,
    // because no other column adds to it.
    if (column < gi->m_frozenColumns) RecalcFrozenWidth();
    return 0;
}

int CUGCtrl::SetStandardRowHeight(int height) {
    // Heights outside 1..1024 answer 1 and leave the standard height unchanged.
    if (height < 1 || height > 1024) return 1;
    m_GI->m_standardRowHeight = height;
    return 0;
}

// Out of range answers 0, unlike ColumnWidthOf, which answers 1.
int CUGCtrl::RowHeightOf(int row) {
    if (row < 0 || row >= m_GI->m_rowCount) return 0;
    return m_GI->RowHeight(row);
}

int CUGCtrl::GetRowHeightInto(int row, int* height) {
    if (row < 0 || row >= m_GI->m_rowCount || !height) return 1;
    *height = m_GI->RowHeight(row);
    return 0;
}

int CUGCtrl::SetRowHeightAt(int row, int height) {
    CUGGridInfo* gi = m_GI;
    if (row < 0 || row >= gi->m_rowCount) return 0;
    // With uniform heights, any valid row sets the single height shared by all rows. Otherwise
    // only that row's entry changes, and a row past the end of m_rowHeights is skipped without an
    // error.
    if (gi->m_uniformRowHeight) {
        // The one height of every row is never 0: the walks divide by it.
        gi->m_standardRowHeight = std::clamp(height, 1, 1024);
    } else if (static_cast<size_t>(row) < gi->m_rowHeights.size()) {
        gi->m_rowHeights[static_cast<size_t>(row)] = std::max(height, 0);
    }
    // Called on every valid row, because a change to a frozen row or to the shared height moves
    // the frozen total.
    RecalcFrozenHeight();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Headings.

namespace {
// Scales the sizes to a new total, each rounded; sizes that add up to 0 give it all to the first.
void ScaleSizes(std::vector<int>& sizes, int total) {
    if (sizes.empty()) return;
    long long sum = 0;
    for (const int s : sizes) sum += s;
    // Sizes that sum to 0 or less cannot be scaled in proportion. For example {0,0} with total 30
    // becomes {30,0}.
    if (sum <= 0) {
        std::fill(sizes.begin(), sizes.end(), 0);
        sizes.front() = total;
        return;
    }
    // Each size gets its share of total, rounded half up. For example {10,30} to 60 gives 15 and
    // 45. The rounded results need not add up to total exactly: {1,1,1} to 10 gives 3 each, which
    // is 9.
    for (int& s : sizes) s = static_cast<int>(static_cast<double>(s) * total / static_cast<double>(sum) + 0.5);
}
}  // namespace

int CUGCtrl::SetTopHeadingHeight(int height) {
    if (height < 0 || height > 1024) return 1;
    m_GI->m_topHeadingHeight = height;
    // The heading rows are rescaled in proportion to fill the new height, and then the layout
    // follows.
    ScaleSizes(m_GI->m_topHeadingRowHeights, height);
    AdjustLayout();
    return 0;
}

int CUGCtrl::SetSideHeadingWidth(int width) {
    if (width < 0 || width > 1024) return 1;
    m_GI->m_sideHeadingWidth = width;
    ScaleSizes(m_GI->m_sideHeadingColumnWidths, width);
    AdjustLayout();
    return 0;
}

int CUGCtrl::SetTopHeadingRowHeight(int index, int height) {
    CUGGridInfo* gi = m_GI;
    if (index < 0 || index >= static_cast<int>(gi->m_topHeadingRowHeights.size())) return 1;
    if (height < 0 || height > 1024) return 2;
    // Only this entry changes. m_topHeadingHeight is not recomputed and no layout pass runs.
    gi->m_topHeadingRowHeights[static_cast<size_t>(index)] = height;
    return 0;
}

int CUGCtrl::SetSideHeadingColumnWidth(int column, int width) {
    CUGGridInfo* gi = m_GI;
    // Column -1 maps to index 0 and -2 to index 1, so positive columns fall below 0 and answer 1.
    const int index = -column - 1;
    if (index < 0 || index >= static_cast<int>(gi->m_sideHeadingColumnWidths.size())) return 1;
    if (width < 0 || width > 1024) return 2;
    int& stored = gi->m_sideHeadingColumnWidths[static_cast<size_t>(index)];
    if (stored != width) {
        stored = width;
        // With a single side-heading column, the whole side-heading width follows it. ScaleSizes
        // then hands that same width back to the one entry.
        if (gi->m_sideHeadingColumnWidths.size() == 1) SetSideHeadingWidth(width);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Fitting columns to their text.

int CUGCtrl::FitColumnsToText(int firstColumn, int lastColumn, int rows, int flags) {
    CUGGridInfo* gi = m_GI;
    // Answers 1 when firstColumn lies left of the leftmost side-heading column, 2 when lastColumn
    // is past the end, and 3 when the range is reversed.
    if (firstColumn < -static_cast<int>(gi->m_sideHeadingColumnWidths.size())) return 1;
    if (lastColumn >= gi->m_columnCount) return 2;
    if (lastColumn < firstColumn) return 3;

    CDC* dc = GetDC();
    // Each column starts at 3 pixels, so it never fits narrower than that.
    std::vector<int> widest(static_cast<size_t>(lastColumn - firstColumn + 1), 3);
    CUGCell cell;
    auto measureRow = [&](int row) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            GetCellMerged(c, row, &cell);
            // When joins are honoured, joined cells are skipped so a join's text does not widen a
            // single column.
            if (m_GI->m_joinsHonoured && cell.IsPropertySet(UGCELL_JOIN)) continue;
            SIZE size{0, 0};
            // Cells without their own cell type are measured by type index 0.
            CellTypeByIndex(cell.IsPropertySet(UGCELL_CELLTYPE) ? cell.GetCellType() : 0)->MeasureCell(dc, &size, &cell);
            int& w = widest[static_cast<size_t>(c - firstColumn)];
            w = std::max(w, static_cast<int>(size.cx));
        }
    };
    // Bit 1 of flags adds the top heading rows, which are measured as rows -count to -1.
    const int headingRows = (flags & 1) ? static_cast<int>(gi->m_topHeadingRowHeights.size()) : 0;
    if (rows <= 0 || rows >= gi->m_rowCount) {
        // Every row, once, from the first: rows scrolled out above count as much as the others.
        for (int r = -headingRows; r < 0; ++r) measureRow(r);
        for (int r = 0; r < gi->m_rowCount; ++r) measureRow(r);
    } else {
        // The rows in the order shown: headings, frozen rows, then from the top row on.
        int visited = 0;
        // Example: rows 5, two heading rows, one frozen row and top row 10 measure rows -2, -1, 0,
        // 10 and 11.
        for (int r = -headingRows; r < 0 && visited < rows; ++r, ++visited) measureRow(r);
        for (int r = 0; r < gi->m_frozenRows && r < gi->m_rowCount && visited < rows; ++r, ++visited) measureRow(r);
        // Starting at the larger of the top row and the frozen-row count keeps frozen rows from
        // being measured twice.
        for (int r = std::max(gi->m_topRow, gi->m_frozenRows); r < gi->m_rowCount && visited < rows; ++r, ++visited)
            measureRow(r);
    }
    CRect area;
    // Before the cell-area window exists, the stored area size stands in for its client rectangle.
    if (m_cellArea->m_hWnd) m_cellArea->GetClientRect(&area);
    else area = CRect(0, 0, gi->m_cellAreaWidth, gi->m_cellAreaHeight);
    // A column is capped so it fits beside the vertical scroll bar, but never below 3 pixels.
    const int widestAllowed = std::max(static_cast<int>(area.Width()) - gi->m_vScrollWidth, 3);
    for (int c = firstColumn; c <= lastColumn; ++c)
        SetColumnWidthAt(c, std::min(widest[static_cast<size_t>(c - firstColumn)], widestAllowed));
    ReleaseDC(dc);
    AdjustLayout();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The cell under a point.

int CUGCtrl::CellFromPoint(int x, int y, int* column, int* row) {
    RECT rect;
    // The cell's rectangle is computed but thrown away here.
    return CellAndRectFromPoint(x, y, column, row, &rect);
}

int CUGCtrl::CellAndRectFromPoint(int x, int y, int* column, int* row, RECT* rect) {
    const CUGGridInfo* gi = m_GI;
    // x and y are relative to the cell area. A point exactly on the right or bottom edge still
    // passes this test.
    if (x < 0 || x > gi->m_cellAreaWidth || y < 0 || y > gi->m_cellAreaHeight) return 1;
    int foundColumn = -1;
    long long sum = 0;
    auto tryColumn = [&](int c) {
        const long long right = sum + gi->ColumnWidth(c);
        if (right > x) {
            foundColumn = c;
            rect->left = static_cast<LONG>(sum);
            rect->right = static_cast<LONG>(right);
            return true;
        }
        sum = right;
        return false;
    };
    // Frozen columns are walked first from column 0, then scrolling resumes at m_leftColumn; sum
    // holds the left edge of the column being tried. Example: frozen column 0 of width 50 and
    // column 5 of width 80 at x = 100 give column 5 with a rect from 50 to 130.
    for (int c = 0; c < gi->m_frozenColumns && c < gi->m_columnCount && foundColumn < 0; ++c) tryColumn(c);
    for (int c = gi->m_leftColumn; c < gi->m_columnCount && foundColumn < 0 && sum <= x; ++c) tryColumn(c);
    if (foundColumn < 0) return 1;

    int foundRow = -1;
    if (gi->m_uniformRowHeight) {
        const int h = std::max(gi->m_standardRowHeight, 1);
        const int frozen = std::min(gi->m_frozenRows, gi->m_rowCount);
        long long r;
        long long top;
        // Example: height 20, 2 frozen rows, top row 10, y = 75. Since 75 is at least 40, below is
        // 35, the row is 11, and the rect runs from 60 to 80.
        if (y < static_cast<long long>(frozen) * h) {
            r = y / h;
            top = r * h;
        } else {
            const long long below = y - static_cast<long long>(frozen) * h;
            r = gi->m_topRow + below / h;
            top = static_cast<long long>(frozen) * h + (below / h) * h;
        }
        // Points below the last row answer 1, and the outputs stay untouched.
        if (r >= gi->m_rowCount) return 1;
        foundRow = static_cast<int>(r);
        rect->top = static_cast<LONG>(top);
        rect->bottom = static_cast<LONG>(top + h);
    } else {
        sum = 0;
        auto tryRow = [&](int r) {
            const long long bottom = sum + gi->RowHeight(r);
            if (bottom > y) {
                foundRow = r;
                rect->top = static_cast<LONG>(sum);
                rect->bottom = static_cast<LONG>(bottom);
                return true;
            }
            sum = bottom;
            return false;
        };
        for (int r = 0; r < gi->m_frozenRows && r < gi->m_rowCount && foundRow < 0; ++r) tryRow(r);
        for (int r = gi->m_topRow; r < gi->m_rowCount && foundRow < 0 && sum <= y; ++r) tryRow(r);
        if (foundRow < 0) return 1;
    }
    *column = foundColumn;
    *row = foundRow;
    if (m_GI->m_joinsHonoured) {
        int c = foundColumn, r = foundRow, lastColumn = 0, lastRow = 0;
        // When JoinRange answers 0 for the found cell, JoinedRect gets the caller's own column,
        // row and rect pointers. The local copies c and r are used only for the JoinRange query.
        if (JoinRange(&c, &r, &lastColumn, &lastRow) == 0) JoinedRect(column, row, rect);
    }
    return 0;
}
