// Sizes: heading sizes and their scaling, widths and heights with their bounds, fitting columns
// to their text, the cell under a point with frozen columns, joined blocks, and the scroll bars'
// ranges, scaling and thumb.
#include <QScrollBar>

#include "Codec932.h"
#include "LiveGrid.h"
#include "UGHScroll.h"
#include "UGVScroll.h"

namespace gridtest {
namespace {

class Sizes : public LiveGridTest {};

TEST_F(Sizes, HeadingSizesScale) {
    LoggingGrid grid;
    Make(grid, 4, 20);
    CUGGridInfo* gi = grid.m_GI;
    struct Case {
        const char* name;
        std::vector<int> before;
        int total;
        std::vector<int> after;
    };
    const Case cases[] = {
        {"20 and 10 to 40", {20, 10}, 40, {27, 13}},
        {"one row", {20}, 33, {33}},
        {"sizes adding up to 0", {0, 0, 0}, 30, {30, 0, 0}},
        {"to 0", {15, 5}, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gi->m_topHeadingRowHeights = c.before;
        EXPECT_EQ(grid.SetTopHeadingHeight(c.total), 0);
        EXPECT_EQ(gi->m_topHeadingRowHeights, c.after);
        EXPECT_EQ(grid.TopHeadingHeight(), c.total);
        gi->m_sideHeadingColumnWidths = c.before;
        EXPECT_EQ(grid.SetSideHeadingWidth(c.total), 0);
        EXPECT_EQ(gi->m_sideHeadingColumnWidths, c.after);
        EXPECT_EQ(gi->m_cellAreaRect.left, c.total);
    }
    for (const int bad : {-1, 1025}) {
        EXPECT_EQ(grid.SetTopHeadingHeight(bad), 1);
        EXPECT_EQ(grid.SetSideHeadingWidth(bad), 1);
    }
    // Single heading rows and columns, by index: -1 is the first heading column.
    gi->m_topHeadingRowHeights = {20, 20};
    gi->m_sideHeadingColumnWidths = {30};
    EXPECT_EQ(grid.SetTopHeadingRowHeight(2, 5), 1);
    EXPECT_EQ(grid.SetTopHeadingRowHeight(1, 1025), 2);
    EXPECT_EQ(grid.SetTopHeadingRowHeight(1, 7), 0);
    EXPECT_EQ(gi->m_topHeadingRowHeights[1], 7);
    EXPECT_EQ(grid.SetSideHeadingColumnWidth(-2, 5), 1);
    EXPECT_EQ(grid.SetSideHeadingColumnWidth(-1, -1), 2);
    // With one heading column its width is the heading's; the column call answers 1 anyway.
    EXPECT_EQ(grid.SetColumnWidthAt(-1, 55), 1);
    EXPECT_EQ(gi->m_sideHeadingColumnWidths[0], 55);
    EXPECT_EQ(grid.SideHeadingWidth(), 55);
    EXPECT_EQ(gi->m_cellAreaRect.left, 55);
}

TEST_F(Sizes, WidthsAndHeightsWithTheirBounds) {
    LoggingGrid grid;
    Make(grid, 4, 20, false);
    CUGGridInfo* gi = grid.m_GI;
    EXPECT_EQ(grid.ColumnWidthOf(4), 1);
    EXPECT_EQ(grid.ColumnWidthOf(-1), 1);
    int value = 0;
    EXPECT_EQ(grid.GetColumnWidthInto(2, &value), 0);
    EXPECT_EQ(value, 75);
    EXPECT_EQ(grid.GetRowHeightInto(20, &value), 1);
    EXPECT_EQ(grid.RowHeightOf(-1), 0);
    EXPECT_EQ(grid.SetColumnWidthAt(4, 10), 1);
    EXPECT_EQ(grid.SetColumnWidthAt(1, -30), 0);
    EXPECT_EQ(grid.ColumnWidthOf(1), 0);
    // A frozen column's width is the frozen width's too.
    grid.FreezeLeftColumns(2);
    grid.SetColumnWidthAt(0, 40);
    EXPECT_EQ(gi->m_frozenWidth, 40);
    EXPECT_EQ(grid.FreezeLeftColumns(2), 0);
    // Own heights, then one height for all, which is never 0.
    EXPECT_EQ(grid.SetRowHeightAt(3, 33), 0);
    EXPECT_EQ(grid.RowHeightOf(3), 33);
    EXPECT_EQ(grid.RowHeightOf(4), 20);
    EXPECT_EQ(grid.SetRowHeightAt(99, 5), 0);
    grid.SetAllRowsSameHeight(1);
    for (const int bad : {0, 1025, -2}) EXPECT_EQ(grid.SetStandardRowHeight(bad), 1) << bad;
    EXPECT_EQ(grid.SetStandardRowHeight(1024), 0);
    grid.SetRowHeightAt(5, 0);
    EXPECT_EQ(gi->m_standardRowHeight, 1);
    EXPECT_EQ(grid.RowHeightOf(19), 1);
    grid.SetRowHeightAt(5, 2000);
    EXPECT_EQ(gi->m_standardRowHeight, 1024);
}

TEST_F(Sizes, FitColumnsToText) {
    LoggingGrid grid;
    Make(grid, 4, 100);
    CUGGridInfo* gi = grid.m_GI;
    EXPECT_EQ(grid.FitColumnsToText(-2, 1, 0, 0), 1);
    EXPECT_EQ(grid.FitColumnsToText(0, 4, 0, 0), 2);
    EXPECT_EQ(grid.FitColumnsToText(2, 1, 0, 0), 3);
    // Empty cells measure 9 pixels, one far too long the width of the window; with no row to
    // measure a column keeps its starting 3.
    for (int r = 0; r < 100; ++r) grid.PutCellText(1, r, "");
    grid.PutCellText(2, 50, CString('W', 300));
    grid.PutCellText(3, 2, SJ("とても長い値です"));
    ASSERT_EQ(grid.FitColumnsToText(1, 2, 0, 0), 0);
    EXPECT_EQ(grid.ColumnWidthOf(1), 9);
    CRect area;
    grid.m_cellArea->GetClientRect(&area);
    EXPECT_EQ(grid.ColumnWidthOf(2), area.Width() - gi->m_vScrollWidth);
    LoggingGrid empty;
    ASSERT_TRUE(empty.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 357, 237), &top, 11));
    empty.SetColumnTotal(2, FALSE);
    ASSERT_EQ(empty.FitColumnsToText(0, 1, 0, 0), 0);
    EXPECT_EQ(empty.ColumnWidthOf(0), 3);
    // All rows (0, or the row count or more) measure from row 0 whatever is scrolled out; a
    // number of rows below the count measures the rows shown, from the top row.
    grid.SetTopRow(40);
    ASSERT_EQ(grid.FitColumnsToText(3, 3, 20, 0), 0);
    const int shownOnly = grid.ColumnWidthOf(3);
    for (const int all : {0, 100, 500}) {
        SCOPED_TRACE(all);
        grid.SetColumnWidthAt(3, 75);
        ASSERT_EQ(grid.FitColumnsToText(3, 3, all, 0), 0);
        EXPECT_GT(grid.ColumnWidthOf(3), shownOnly);
    }
    // The heading counts with flag 1.
    grid.PutCellText(3, -1, CString('M', 40));
    grid.FitColumnsToText(3, 3, 20, 0);
    const int withoutHeading = grid.ColumnWidthOf(3);
    grid.FitColumnsToText(3, 3, 20, 1);
    EXPECT_GT(grid.ColumnWidthOf(3), withoutHeading);
}

TEST_F(Sizes, CellUnderAPointWithFrozenColumns) {
    LoggingGrid grid;
    Make(grid, 10, 100);
    grid.FreezeLeftColumns(2);
    grid.SetColumnWidthAt(1, 50);
    grid.AdjustLayout();
    grid.SetLeftColumn(5);
    grid.SetTopRow(30);
    // Shown: columns 0 (0-75), 1 (75-125), 5 (125-200), 6 (200-275), 7 (275-350).
    struct Case {
        int x, y;
        int result;
        int column, row;
        RECT rect;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 30, {0, 0, 75, 20}},
        {74, 19, 0, 0, 30, {0, 0, 75, 20}},
        {75, 20, 0, 1, 31, {75, 20, 125, 40}},
        {125, 199, 0, 5, 39, {125, 180, 200, 200}},
        {299, 100, 0, 7, 35, {275, 100, 350, 120}},
        {-1, 10, 1, -1, -1, {}},
        {301, 10, 1, -1, -1, {}},
        {10, 201, 1, -1, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        int column = -1, row = -1;
        CRect rect(0, 0, 0, 0);
        EXPECT_EQ(grid.CellAndRectFromPoint(c.x, c.y, &column, &row, &rect), c.result);
        if (c.result != 0) continue;
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(rect, CRect(c.rect));
        // The rectangle of the cell is the same one.
        int jc = column, jr = row;
        CRect joined;
        grid.JoinedRect(&jc, &jr, &joined);
        EXPECT_EQ(joined, CRect(c.rect));
    }
    // A column scrolled out left has an empty rectangle at the frozen width.
    int c = 3, r = 30;
    CRect hidden;
    grid.JoinedRect(&c, &r, &hidden);
    EXPECT_EQ(hidden, CRect(125, 0, 125, 20));
}

// A block of joined cells: columns 1 to 2 and rows 3 to 5, its first cell carrying the offsets
// to its last, the others the offsets back to the first.
class JoiningGrid : public LoggingGrid {
public:
    void NotifyCellFetched(int column, int row, CUGCell* cell) override {
        if (column < 1 || column > 2 || row < 3 || row > 5) return;
        if (column == 1 && row == 3) cell->SetJoinInfo(TRUE, 2, 1);
        else cell->SetJoinInfo(FALSE, 3 - row, 1 - column);
    }
};

TEST_F(Sizes, JoinedBlocks) {
    JoiningGrid grid;
    Make(grid, 6, 30);
    int c = 2, r = 5, lastColumn = 0, lastRow = 0;
    EXPECT_EQ(grid.JoinRange(&c, &r, &lastColumn, &lastRow), 0);
    EXPECT_EQ(std::vector<int>({c, r, lastColumn, lastRow}), std::vector<int>({1, 3, 2, 5}));
    c = 0;
    r = 0;
    EXPECT_EQ(grid.JoinStart(&c, &r), 2);
    grid.m_GI->m_joinsHonoured = 0;
    c = 2;
    r = 4;
    EXPECT_EQ(grid.JoinStart(&c, &r), 1);
    grid.m_GI->m_joinsHonoured = 1;
    // Rectangle and hit test give the whole block.
    CRect rect;
    EXPECT_EQ(grid.JoinedRect(&c, &r, &rect), 0);
    EXPECT_EQ(rect, CRect(75, 60, 225, 120));
    EXPECT_EQ(std::vector<int>({c, r}), std::vector<int>({1, 3}));
    int column = -1, row = -1;
    ASSERT_EQ(grid.CellAndRectFromPoint(200, 110, &column, &row, &rect), 0);
    EXPECT_EQ(std::vector<int>({column, row}), std::vector<int>({1, 3}));
    EXPECT_EQ(rect, CRect(75, 60, 225, 120));
    // A move into the block lands on its first cell; moving down from it leaves the block.
    EXPECT_EQ(grid.MoveToCell(2, 4), 0);
    EXPECT_EQ(std::vector<int>({grid.CurrentColumn(), grid.CurrentRow()}), std::vector<int>({1, 3}));
    Key(grid, VK_DOWN);
    EXPECT_EQ(grid.CurrentRow(), 6);
    // Coming up from below the move stops on the block's last row; the next one passes it.
    Key(grid, VK_UP);
    EXPECT_EQ(grid.CurrentRow(), 5);
    Key(grid, VK_UP);
    EXPECT_EQ(grid.CurrentRow(), 2);
    grid.MoveToCell(0, 4);
    Key(grid, VK_RIGHT);
    EXPECT_EQ(grid.CurrentColumn(), 1);
    Key(grid, VK_RIGHT);
    EXPECT_EQ(grid.CurrentColumn(), 3);
    // Drawn once per pass, as one cell.
    ResetCounts(grid);
    grid.m_cellArea->RedrawAll();
    EXPECT_EQ(grid.m_cellArea->m_cellsDrawn, 40 - 5);
}

TEST_F(Sizes, ScrollBarRangesScaleAndThumb) {
    LoggingGrid grid;
    Make(grid, 10, 20);
    auto* vbar = grid.m_vScroll;
    struct Case {
        int rows;
        int highest;
        int max;
        int page;
    };
    // Ten rows fit: up to a highest top row of 1000 one position is one row.
    for (const Case c : {Case{1010, 1000, 1009, 10}, Case{1011, 1001, 1000, 1}, Case{5010, 5000, 1000, 1}}) {
        SCOPED_TRACE(c.rows);
        grid.SetRowTotal(c.rows, FALSE);
        grid.AdjustLayout();
        ASSERT_EQ(grid.m_GI->m_maxTopRow, c.highest);
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        vbar->GetScrollInfo(&si);
        EXPECT_EQ(si.nMin, 0);
        EXPECT_EQ(si.nMax, c.max);
        EXPECT_EQ(static_cast<int>(si.nPage), c.page);
        EXPECT_DOUBLE_EQ(vbar->m_positionsPerRow, c.highest > 1000 ? 1000.0 / c.highest : 1.0);
        EXPECT_DOUBLE_EQ(vbar->m_rowsPerPosition, c.highest > 1000 ? c.highest / 1000.0 : 1.0);
    }
    // Thumb released at 500 of 5000 rows to scroll: row 2500; the keyboard there puts it at 500.
    grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500), 0);
    EXPECT_EQ(grid.TopRow(), 2500);
    grid.SetTopRow(0);
    EXPECT_EQ(vbar->GetScrollPos(), 0);
    grid.MoveToRow(2509);
    EXPECT_EQ(grid.TopRow(), 2500);
    EXPECT_EQ(vbar->GetScrollPos(), 500);
    // While the thumb is dragged the rows follow it only with tracking on.
    for (const int tracking : {0, 1}) {
        grid.SetVScrollTracking(tracking);
        grid.SetTopRow(0);
        grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100), 0);
        EXPECT_EQ(grid.TopRow(), tracking ? 500 : 0) << tracking;
    }
    // The other requests scroll by rows and pages.
    grid.SetTopRow(100);
    struct Request {
        UINT code;
        int top;
    };
    for (const Request q : {Request{SB_LINEDOWN, 101}, Request{SB_LINEUP, 100}, Request{SB_PAGEDOWN, 110},
                            Request{SB_PAGEUP, 100}, Request{SB_BOTTOM, 5000}, Request{SB_TOP, 0},
                            Request{SB_ENDSCROLL, 0}}) {
        grid.SendMessage(WM_VSCROLL, MAKEWPARAM(q.code, 0), 0);
        EXPECT_EQ(grid.TopRow(), q.top) << q.code;
    }
    EXPECT_EQ(grid.m_GI->m_nextMoveMode, 4);
    // Horizontally the thumb counts from the frozen columns: at 0 it shows left column 3.
    grid.FreezeLeftColumns(3);
    grid.AdjustLayout();
    grid.SetLeftColumn(5);
    grid.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    EXPECT_EQ(grid.LeftColumn(), 3);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    grid.m_hScroll->GetScrollInfo(&si);
    // (300 - 225) / 75 = 1 column a page; highest left column 9.
    EXPECT_EQ(si.nMax, 9 - 3 + 1 - 1);
    EXPECT_EQ(si.nPage, 1u);
    grid.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
    EXPECT_EQ(grid.LeftColumn(), 4);
    EXPECT_EQ(grid.m_hScroll->GetScrollPos(), 1);
}

}  // namespace
}  // namespace gridtest
