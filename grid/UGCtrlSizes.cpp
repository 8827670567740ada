// CUGCtrl: row and column counts, column insertion and removal, uniform row heights, frozen
// rows and columns, the highest top row and left column, cell rectangles.
#include <algorithm>
#include <climits>
#include <new>

#include "UGCtrl.h"
#include "UGDataSource.h"

namespace {
// The highest first shown index that still fills the space: going from the last item upwards,
// the item after the first one where the space runs out, at most the last, at least frozen.
template <class SizeOf>
int HighestFirst(int count, int frozen, long long space, SizeOf sizeOf) {
    int highest = frozen;
    for (int i = count - 1; i >= frozen; --i) {
        space -= sizeOf(i);
        if (space < 0) {
            highest = std::min(i + 1, count - 1);
            break;
        }
    }
    return std::max(highest, frozen);
}
}  // namespace

int CUGCtrl::SetRowTotal(int count, int repaint) {
    if (count < 0) return 1;
    CUGGridInfo* gi = m_GI;
    if (gi->m_frozenRows >= count && count > 0) FreezeTopRows(count - 1);
    if (count > 64000 && !gi->m_uniformRowHeight) SetAllRowsSameHeight(1);
    if (!gi->m_uniformRowHeight) {
        try {
            gi->m_rowHeights.resize(static_cast<size_t>(count), gi->m_standardRowHeight);
        } catch (const std::bad_alloc&) {
            return UG_ERR_MEMORY;
        }
    }
    gi->m_rowCount = count;
    const int oldTop = gi->m_topRow;
    RecalcMaxTopRow();
    if (gi->m_topRow != oldTop) CommitMove();
    if (gi->m_currentRow >= count) gi->m_currentRow = gi->m_prevCurrentRow = gi->m_targetRow = count - 1;
    if (gi->m_targetRow >= count) gi->m_targetRow = count - 1;
    RecalcFrozenHeight();
    if (gi->m_currentRow < 0 && count > 0) MoveToRow(0);
    if (repaint) RepaintAll();
    return 0;
}

int CUGCtrl::SetColumnTotal(int count, int repaint) {
    if (count < 0 || count > 32000) return 1;
    CUGGridInfo* gi = m_GI;
    if (gi->m_frozenColumns >= count && count > 0) FreezeLeftColumns(count - 1);
    const int old = gi->m_columnCount;
    try {
        if (count > old) {
            // New records are made before any is added, so that a failure changes nothing.
            std::vector<CUGColumnInfo> added(static_cast<size_t>(count - old));
            for (int i = old; i < count; ++i) {
                CUGColumnInfo& info = added[static_cast<size_t>(i - old)];
                info.width = gi->m_standardColumnWidth;
                info.dataSource = gi->m_dataSource;
                info.defaultCell = std::make_unique<CUGCell>(gi->m_gridDefaultCell);
                info.dataSourceColumn = i;
            }
            gi->m_columns.reserve(static_cast<size_t>(count));
            for (CUGColumnInfo& info : added) gi->m_columns.push_back(std::move(info));
        } else {
            gi->m_columns.resize(static_cast<size_t>(count));
        }
    } catch (const std::bad_alloc&) {
        return UG_ERR_MEMORY;
    }
    gi->m_columnCount = count;
    RecalcMaxLeftColumn();
    if (gi->m_currentColumn >= count) gi->m_currentColumn = gi->m_targetColumn = count - 1;
    RecalcFrozenWidth();
    if (gi->m_currentColumn < 0 && count > 0) MoveToColumn(0);
    if (repaint) RepaintAll();
    return 0;
}

int CUGCtrl::AddRowAtEnd() {
    const int answer = m_GI->m_dataSource ? m_GI->m_dataSource->AppendRow() : -1;
    if (answer == 0) SetRowTotal(m_GI->m_rowCount + 1, TRUE);
    return answer;
}

int CUGCtrl::InsertColumnAt(int column) {
    if (column < 0) return 1;
    CUGGridInfo* gi = m_GI;
    const int old = gi->m_columnCount;
    int dsColumn = column;
    CUGDataSource* ds = gi->m_dataSource;
    if (column < old) ds = DataSourceFor(column, &dsColumn);
    if (!ds) return 1;
    const int answer = ds->InsertColumn(dsColumn);
    if (answer != 0) return answer;
    const int grown = SetColumnTotal(old + 1, TRUE);
    if (grown != 0) return grown;
    // The new last record moves to the place asked for; past the end it stays last and
    // shows the source's new column.
    const int place = std::min(column, old);
    std::rotate(gi->m_columns.begin() + place, gi->m_columns.end() - 1, gi->m_columns.end());
    gi->m_columns[static_cast<size_t>(place)].dataSourceColumn = column;
    return 0;
}

int CUGCtrl::RemoveColumnAt(int column) {
    CUGGridInfo* gi = m_GI;
    if (gi->m_columnCount == 0 || column < 0 || column >= gi->m_columnCount) return 1;
    int dsColumn = 0;
    CUGDataSource* ds = DataSourceFor(column, &dsColumn);
    if (!ds) return 1;
    const int answer = ds->DeleteColumn(dsColumn);
    if (answer != 0) return answer;
    // The removed record goes last, where the smaller count deletes it.
    std::rotate(gi->m_columns.begin() + column, gi->m_columns.begin() + column + 1, gi->m_columns.end());
    SetColumnTotal(gi->m_columnCount - 1, TRUE);
    return 0;
}

int CUGCtrl::SetAllRowsSameHeight(int flag) {
    CUGGridInfo* gi = m_GI;
    if (flag) {
        std::vector<int>().swap(gi->m_rowHeights);
        gi->m_uniformRowHeight = 1;
        return 0;
    }
    if (gi->m_rowHeights.empty() && gi->m_uniformRowHeight && gi->m_rowCount > 0) {
        try {
            gi->m_rowHeights.assign(static_cast<size_t>(gi->m_rowCount), gi->m_standardRowHeight);
        } catch (const std::bad_alloc&) {
            return UG_ERR_MEMORY;
        }
    }
    gi->m_uniformRowHeight = 0;
    return 0;
}

int CUGCtrl::FreezeLeftColumns(int count) {
    CUGGridInfo* gi = m_GI;
    if (count < 0 || count > gi->m_columnCount) return 1;
    if (count == gi->m_frozenColumns) return 0;
    gi->m_frozenColumns = count;
    RecalcFrozenWidth();
    gi->m_leftColumn = gi->m_prevLeftColumn = count;
    RecalcMaxLeftColumn();
    return 0;
}

int CUGCtrl::FreezeTopRows(int count) {
    CUGGridInfo* gi = m_GI;
    if (count < 0 || count > gi->m_rowCount) return 1;
    if (count == gi->m_frozenRows) return 0;
    gi->m_frozenRows = count;
    RecalcFrozenHeight();
    gi->m_topRow = gi->m_prevTopRow = count;
    RecalcMaxTopRow();
    return 0;
}

int CUGCtrl::RecalcMaxTopRow() {
    CUGGridInfo* gi = m_GI;
    const int old = gi->m_maxTopRow;
    const int count = gi->m_rowCount;
    const int frozen = gi->m_frozenRows;
    const long long space = static_cast<long long>(gi->m_cellAreaHeight) - gi->m_frozenHeight;
    int highest = frozen;
    if (gi->m_uniformRowHeight) {
        // With one height the walk from the bottom is a division: it ends after k rows.
        const int h = gi->m_standardRowHeight;
        long long k = LLONG_MAX;
        if (space < 0) k = 1;
        else if (h > 0) k = space / h + 1;
        if (k <= static_cast<long long>(count) - frozen)
            highest = static_cast<int>(std::min<long long>(count - k + 1, count - 1));
        highest = std::max(highest, frozen);
    } else {
        highest = HighestFirst(count, frozen, space, [gi](int r) { return gi->RowHeight(r); });
    }
    gi->m_maxTopRow = highest;
    if (gi->m_topRow < frozen) gi->m_topRow = frozen;
    if (gi->m_topRow > highest) gi->m_topRow = highest;
    // The vertical bar comes or goes.
    if ((old == 0) != (highest == 0) && m_hWnd) AdjustLayout();
    return 0;
}

int CUGCtrl::RecalcMaxLeftColumn() {
    CUGGridInfo* gi = m_GI;
    const int frozen = gi->m_frozenColumns;
    const long long space = static_cast<long long>(gi->m_cellAreaWidth) - gi->m_frozenWidth;
    const int highest = HighestFirst(gi->m_columnCount, frozen, space, [gi](int c) { return gi->ColumnWidth(c); });
    gi->m_maxLeftColumn = highest;
    if (gi->m_leftColumn < frozen) gi->m_leftColumn = frozen;
    if (gi->m_leftColumn > highest) gi->m_leftColumn = highest;
    return 0;
}

int CUGCtrl::RecalcFrozenWidth() {
    CUGGridInfo* gi = m_GI;
    // Without frozen columns there is no frozen strip: its width is 0, not what it was.
    int width = 0;
    for (int c = 0; c < gi->m_frozenColumns; ++c) width += gi->ColumnWidth(c);
    gi->m_frozenWidth = width;
    return 0;
}

int CUGCtrl::RecalcFrozenHeight() {
    CUGGridInfo* gi = m_GI;
    int height = 0;
    if (gi->m_uniformRowHeight)
        height = std::min(gi->m_frozenRows, gi->m_rowCount) * gi->m_standardRowHeight;
    else
        for (int r = 0; r < gi->m_frozenRows; ++r) height += gi->RowHeight(r);
    gi->m_frozenHeight = height;
    return 0;
}

// Along one axis: where an item starts on the screen. Frozen items from 0, the others from the
// frozen size at the first shown; an item scrolled out before the first shown starts (and ends)
// at the frozen size.
namespace {
struct Axis {
    int frozen;
    int first;
    int frozenSize;
    int uniform;  // the one size of every item, or 0
    const CUGGridInfo* gi;
    bool rows;
    int SizeOf(int i) const { return rows ? gi->RowHeight(i) : gi->ColumnWidth(i); }
    long long Sum(int from, int to) const {
        if (uniform) return static_cast<long long>(std::max(to - from, 0)) * uniform;
        long long s = 0;
        for (int i = from; i < to; ++i) s += SizeOf(i);
        return s;
    }
    bool Hidden(int i) const { return i >= frozen && i < first; }
    long long Start(int i) const {
        if (i < frozen) return Sum(0, i);
        if (i < first) return frozenSize;
        return frozenSize + Sum(first, i);
    }
    long long End(int i) const { return Hidden(i) ? frozenSize : Start(i) + SizeOf(i); }
};

LONG Clip(long long v) { return static_cast<LONG>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2)); }
}  // namespace

int CUGCtrl::JoinedRect(int* column, int* row, RECT* rect) {
    const CUGGridInfo* gi = m_GI;
    int startColumn = *column, startRow = *row, endColumn = *column, endRow = *row;
    if (JoinRange(&startColumn, &startRow, &endColumn, &endRow) != 0) {
        startColumn = endColumn = *column;
        startRow = endRow = *row;
    }
    const Axis columns{gi->m_frozenColumns, gi->m_leftColumn, gi->m_frozenWidth, 0, gi, false};
    const Axis rows{gi->m_frozenRows, gi->m_topRow, gi->m_frozenHeight,
                    gi->m_uniformRowHeight ? gi->m_standardRowHeight : 0, gi, true};
    rect->left = Clip(columns.Start(startColumn));
    rect->right = std::max(rect->left, Clip(columns.End(endColumn)));
    rect->top = Clip(rows.Start(startRow));
    rect->bottom = std::max(rect->top, Clip(rows.End(endRow)));
    *column = startColumn;
    *row = startRow;
    return 0;
}

int CUGCtrl::JoinRange(int* column, int* row, int* lastColumn, int* lastRow) {
    if (!m_GI->m_joinsHonoured) return 1;
    BOOL origin = FALSE;
    int rowOffset = 0, columnOffset = 0;
    GetCellMerged(*column, *row, &m_joinCell);
    if (m_joinCell.GetJoin(&origin, &rowOffset, &columnOffset) != 0) return 2;
    // The first cell of a block carries the offsets to its last cell; every other cell of the
    // block the offsets back to the first.
    int startColumn = *column, startRow = *row;
    if (!origin) {
        startColumn += columnOffset;
        startRow += rowOffset;
        GetCellMerged(startColumn, startRow, &m_joinCell);
        if (m_joinCell.GetJoin(&origin, &rowOffset, &columnOffset) != 0 || !origin) return 2;
    }
    const int endColumn = startColumn + std::max(columnOffset, 0);
    const int endRow = startRow + std::max(rowOffset, 0);
    // A block that does not hold the cell asked about is none.
    if (*column < startColumn || *column > endColumn || *row < startRow || *row > endRow) return 2;
    *column = startColumn;
    *row = startRow;
    if (lastColumn) *lastColumn = endColumn;
    if (lastRow) *lastRow = endRow;
    return 0;
}

int CUGCtrl::JoinStart(int* column, int* row) { return JoinRange(column, row, nullptr, nullptr); }
