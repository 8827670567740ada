// Moving the current cell: results, the notifications in their order, rows added past the end,
// the selection modes of the commit, paging and scrolling with their clamps, keeping the target
// in view, and the moves that the row and column counts make.
#include "LiveGrid.h"
#include "UGDataSource.h"
#include "UGMem.h"
#include "UGSelectionList.h"

namespace gridtest {
namespace {

class Move : public LiveGridTest {};

TEST_F(Move, ResultsAndRefusals) {
    LoggingGrid grid;
    Make(grid, 6, 30);
    ASSERT_EQ(grid.MoveToCell(2, 5), 0);
    struct Case {
        const char* name;
        int (*move)(CUGCtrl&);
        int refuse;
        int result;
        int column, row;  // the current cell afterwards
    };
    const Case cases[] = {
        {"to the target itself", [](CUGCtrl& g) { return g.MoveToRow(5); }, 0, 0, 2, 5},
        {"row past the end goes to the last", [](CUGCtrl& g) { return g.MoveToRow(90); }, 0, 0, 2, 29},
        {"past the end from the last row", [](CUGCtrl& g) { return g.MoveToRow(30); }, 0, 1, 2, 29},
        {"column past the end from the last", [](CUGCtrl& g) { return g.MoveToColumn(8); }, 0, 0, 5, 29},
        {"column past the end again", [](CUGCtrl& g) { return g.MoveToColumn(6); }, 0, 1, 5, 29},
        {"negative row goes to row 0", [](CUGCtrl& g) { return g.MoveToRow(-4); }, 0, 0, 5, 0},
        {"negative column goes to column 0", [](CUGCtrl& g) { return g.MoveToColumn(-1); }, 0, 0, 0, 0},
        {"refused row", [](CUGCtrl& g) { return g.MoveToRow(3); }, 1, 2, 0, 0},
        {"refused column", [](CUGCtrl& g) { return g.MoveToColumn(3); }, 1, 2, 0, 0},
        {"refused cell", [](CUGCtrl& g) { return g.MoveToCell(3, 3); }, 1, 2, 0, 0},
        {"cell", [](CUGCtrl& g) { return g.MoveToCell(3, 7); }, 0, 0, 3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.refuseMoves = c.refuse;
        grid.Take();
        EXPECT_EQ(c.move(grid), c.result);
        EXPECT_EQ(grid.CurrentColumn(), c.column);
        EXPECT_EQ(grid.CurrentRow(), c.row);
        EXPECT_EQ(grid.m_GI->m_targetColumn, c.column);
        EXPECT_EQ(grid.m_GI->m_targetRow, c.row);
        // A refusal or a move into the end announces no change.
        for (const std::string& line : grid.Take()) {
            if (c.result != 0) {
                EXPECT_EQ(line.rfind("past", 0), 0u) << line;
            }
        }
    }
}

TEST_F(Move, NotificationsInTheirOrder) {
    LoggingGrid grid;
    Make(grid, 6, 30);
    struct Case {
        const char* name;
        int column, row;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"column and row", 1, 1, {"column 0>1", "row 0>1", "cell 0,0>1,1"}},
        {"row alone", 1, 4, {"row 1>4", "cell 1,1>1,4"}},
        {"column alone", 3, 4, {"column 1>3", "cell 1,4>3,4"}},
        {"row below the window scrolls", 3, 12, {"row 4>12", "cell 3,4>3,12", "top 0>3"}},
        {"column right of the window scrolls", 5, 12, {"column 3>5", "cell 3,12>5,12", "left 0>2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.Take();
        ASSERT_EQ(grid.MoveToCell(c.column, c.row), 0);
        EXPECT_EQ(grid.Take(), c.expected);
    }
    // The data source hears of the change before the owner.
    struct Watching : CUGMem {
        std::vector<std::string>* log = nullptr;
        void NotifyRowChanged(int, int) override { log->push_back("source row"); }
        void NotifyColumnChanged(int, int) override { log->push_back("source column"); }
    } source;
    source.log = &grid.log;
    grid.m_GI->m_dataSource = &source;
    grid.MoveToCell(4, 13);
    EXPECT_EQ(grid.Take(), (std::vector<std::string>{"source column", "column 5>4", "source row", "row 12>13",
                                                     "cell 5,12>4,13", "top 3>4"}));
    grid.m_GI->m_dataSource = grid.m_GI->m_memStore.get();
}

TEST_F(Move, RowsAddedPastTheEnd) {
    LoggingGrid grid;
    Make(grid, 3, 5);
    grid.MoveToRow(4);
    grid.Take();
    // Nobody adds a row: the move runs into the end.
    EXPECT_EQ(grid.NavigateRow(1), 1);
    EXPECT_EQ(grid.Take(), (std::vector<std::string>{"past 5,1"}));
    // The owner appends one: the move goes onto it.
    grid.rowsAddedPastEnd = 1;
    grid.appendOnce = true;
    EXPECT_EQ(grid.NavigateRow(1), 0);
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.CurrentRow(), 5);
}

TEST_F(Move, ShiftExtendsFromTheTarget) {
    LoggingGrid grid;
    Make(grid, 6, 30);
    grid.SetSelectionMode(1);
    grid.MoveToCell(2, 5);
    grid.Take();
    for (int i = 0; i < 3; ++i) Key(grid, VK_DOWN, true);
    EXPECT_EQ(grid.CurrentColumn(), 2);
    EXPECT_EQ(grid.CurrentRow(), 5);
    EXPECT_EQ(grid.m_GI->m_targetRow, 8);
    EXPECT_TRUE(grid.Take().empty());  // the current cell stayed: no change notified
    int c = -1, r = -1;
    std::vector<std::string> cells;
    for (int more = grid.FirstSelectedCell(&c, &r); more == 0; more = grid.NextSelectedCell(&c, &r))
        cells.push_back(Str(c) + "," + Str(r));
    EXPECT_EQ(cells, (std::vector<std::string>{"2,5", "2,6", "2,7", "2,8"}));
    // A plain key moves the target on and starts again there.
    Key(grid, VK_RIGHT);
    EXPECT_EQ(grid.CurrentColumn(), 3);
    EXPECT_EQ(grid.CurrentRow(), 8);
    EXPECT_EQ(grid.m_GI->m_selection->BlockCount(), 1);
}

TEST_F(Move, ClicksWithCtrlAndTheRightButton) {
    LoggingGrid grid;
    Make(grid, 6, 30);
    grid.SetSelectionMode(1);
    CUGSelectionList* list = grid.m_GI->m_selection.get();
    auto click = [&](UINT message, int column, int row, UINT keys) {
        const int x = column * 75 + 30, y = row * 20 + 10;
        grid.m_cellArea->SendMessage(message, keys, At(x, y));
        grid.m_cellArea->SendMessage(message == WM_LBUTTONDOWN ? WM_LBUTTONUP : WM_RBUTTONUP, 0, At(x, y));
    };
    click(WM_LBUTTONDOWN, 1, 1, 0);
    click(WM_LBUTTONDOWN, 2, 3, MK_SHIFT);
    ASSERT_EQ(list->BlockCount(), 1);
    grid.Take();
    struct Case {
        const char* name;
        UINT message;
        int column, row;
        UINT keys;
        int blocks;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"Ctrl adds a block", WM_LBUTTONDOWN, 3, 6, MK_CONTROL, 2, {"column 1>3", "row 1>6", "cell 1,1>3,6"}},
        {"Ctrl on a selected cell", WM_LBUTTONDOWN, 2, 2, MK_CONTROL, 2, {"reselected 2,2"}},
        // The current cell is the anchor of the open block: inside the selection it stays.
        {"right click inside keeps", WM_RBUTTONDOWN, 1, 3, 0, 2, {}},
        {"right click outside replaces", WM_RBUTTONDOWN, 0, 8, 0, 1, {"column 3>0", "row 6>8", "cell 3,6>0,8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        click(c.message, c.column, c.row, c.keys);
        EXPECT_EQ(list->BlockCount(), c.blocks);
        std::vector<std::string> log;
        for (const std::string& line : grid.Take())
            if (line.rfind("left button", 0) != 0) log.push_back(line);
        EXPECT_EQ(log, c.log);
    }
    EXPECT_TRUE(list->IsSelected(0, 8));
    EXPECT_FALSE(list->IsSelected(1, 1));
}

// Paging: ten rows of 20 (or columns of 75 in 300 pixels) make a page.
TEST_F(Move, PagingWithHiddenRowsAndColumnsAndPastBothEnds) {
    LoggingGrid grid;
    Make(grid, 30, 100, false);
    for (int r = 40; r < 60; ++r) grid.SetRowHeightAt(r, 0);
    for (int c = 10; c < 20; ++c) grid.SetColumnWidthAt(c, 0);
    grid.AdjustLayout();
    struct Case {
        const char* name;
        int startColumn, startRow;
        bool rows;
        int action;
        int column, row;
    };
    const Case cases[] = {
        {"page down", 0, 5, true, 3, 0, 15},
        {"page up", 0, 25, true, 2, 0, 15},
        {"page up past row 0", 0, 3, true, 2, 0, 0},
        {"page down over hidden rows", 0, 35, true, 3, 0, 65},
        {"page up over hidden rows", 0, 65, true, 2, 0, 35},
        {"page down past the end", 0, 95, true, 3, 0, 99},
        {"page right", 2, 0, false, 3, 7, 0},
        {"page left past column 0", 3, 0, false, 2, 0, 0},
        {"page right over hidden columns", 8, 0, false, 3, 23, 0},
        {"page right past the end", 27, 0, false, 3, 29, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.MoveToCell(c.startColumn, c.startRow);
        if (c.rows) grid.NavigateRow(c.action);
        else grid.NavigateColumn(c.action);
        EXPECT_EQ(grid.CurrentColumn(), c.column);
        EXPECT_EQ(grid.CurrentRow(), c.row);
    }
    // Paging the view: the top row moves, not the current cell.
    grid.MoveToCell(0, 0);
    EXPECT_EQ(grid.ScrollRows(3), 0);
    EXPECT_EQ(grid.TopRow(), 10);
    EXPECT_EQ(grid.ScrollRows(2), 0);
    EXPECT_EQ(grid.TopRow(), 0);
    EXPECT_EQ(grid.ScrollColumns(3), 0);
    EXPECT_EQ(grid.LeftColumn(), 5);
    EXPECT_EQ(grid.ScrollColumns(5), 0);
    EXPECT_EQ(grid.LeftColumn(), grid.m_GI->m_maxLeftColumn);
    EXPECT_EQ(grid.ScrollRows(5), 0);
    EXPECT_EQ(grid.TopRow(), grid.m_GI->m_maxTopRow);
    EXPECT_EQ(grid.CurrentRow(), 0);
}

TEST_F(Move, TopRowAndLeftColumnClamps) {
    LoggingGrid grid;
    Make(grid, 10, 50);
    grid.FreezeTopRows(2);
    grid.FreezeLeftColumns(1);
    grid.AdjustLayout();
    const int highestTop = grid.m_GI->m_maxTopRow;
    EXPECT_EQ(highestTop, 42);  // 8 rows of 20 under the 40 frozen pixels
    struct Case {
        int asked;
        int top;
    };
    for (const Case c : {Case{500, highestTop}, Case{-3, 2}, Case{0, 2}, Case{20, 20}}) {
        grid.SetTopRow(c.asked);
        EXPECT_EQ(grid.TopRow(), c.top) << c.asked;
    }
    grid.SetLeftColumn(99);
    EXPECT_EQ(grid.LeftColumn(), grid.m_GI->m_maxLeftColumn);
    grid.SetLeftColumn(0);
    EXPECT_EQ(grid.LeftColumn(), 1);
    grid.refuseScrolls = 1;
    EXPECT_EQ(grid.SetTopRow(30), 2);
    EXPECT_EQ(grid.SetLeftColumn(4), 2);
    EXPECT_EQ(grid.TopRow(), 20);
    EXPECT_EQ(grid.LeftColumn(), 1);
}

TEST_F(Move, KeepingTheTargetInView) {
    LoggingGrid grid;
    Make(grid, 10, 100, false);
    struct Case {
        const char* name;
        int height;  // the cell area's
        int frozen;
        int top, target;
        int expected;
    };
    const Case cases[] = {
        {"below the window", 200, 0, 0, 30, 21},
        {"above the window", 200, 0, 40, 12, 12},
        {"frozen target", 200, 3, 40, 1, 3},
        {"already shown", 200, 0, 5, 9, 5},
        // Lower than one row: the top row stops at the target, never past it.
        {"area lower than a row", 10, 0, 0, 30, 30},
        {"area lower than the frozen rows", 30, 2, 2, 30, 30},
    };
    for (const bool uniform : {true, false}) {
        grid.SetAllRowsSameHeight(uniform ? 1 : 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (uniform ? " (one height)" : ""));
            grid.FreezeTopRows(c.frozen);
            grid.m_GI->m_cellAreaHeight = c.height;
            grid.m_GI->m_topRow = c.top;
            grid.m_GI->m_targetRow = c.target;
            grid.KeepTargetRowVisible();
            EXPECT_EQ(grid.TopRow(), c.expected);
        }
    }
    // Columns likewise: a column wider than the area shows from its left edge.
    grid.m_GI->m_cellAreaWidth = 50;
    grid.m_GI->m_leftColumn = 0;
    grid.m_GI->m_targetColumn = 6;
    grid.RecalcMaxLeftColumn();
    grid.KeepTargetColumnVisible();
    EXPECT_EQ(grid.LeftColumn(), 6);
}

TEST_F(Move, CountsMakeTheirMoves) {
    LoggingGrid grid;
    ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 357, 237), &top, 10));
    grid.SetAllRowsSameHeight(1);
    // The first column and row make cell (0, 0) current, announced from -1.
    grid.SetColumnTotal(4, FALSE);
    EXPECT_EQ(grid.Take(), (std::vector<std::string>{"column -1>0", "cell -1,-1>0,-1"}));
    grid.SetRowTotal(100, FALSE);
    EXPECT_EQ(grid.Take(), (std::vector<std::string>{"row -1>0", "cell 0,-1>0,0"}));
    grid.AdjustLayout();
    grid.MoveToCell(2, 95);
    grid.Take();
    // Fewer rows: the top row follows the highest one with a commit; the current row is set
    // to the last without one.
    grid.SetRowTotal(50, FALSE);
    EXPECT_EQ(grid.Take(), (std::vector<std::string>{"top 86>40"}));
    EXPECT_EQ(grid.CurrentRow(), 49);
    EXPECT_EQ(grid.m_GI->m_targetRow, 49);
    // None: the current row is -1 and no move is made.
    grid.MoveToRow(5);
    grid.Take();
    grid.SetRowTotal(0, FALSE);
    EXPECT_EQ(grid.CurrentRow(), -1);
    EXPECT_EQ(grid.m_GI->m_prevCurrentRow, -1);
    EXPECT_EQ(grid.m_GI->m_targetRow, -1);
    EXPECT_EQ(grid.TopRow(), 0);
    for (const std::string& line : grid.Take()) EXPECT_EQ(line.rfind("top", 0), 0u) << line;
    // Fewer columns: current and target column, not the previous one.
    grid.SetRowTotal(5, FALSE);
    grid.MoveToColumn(3);
    grid.SetColumnTotal(2, FALSE);
    EXPECT_EQ(grid.CurrentColumn(), 1);
    EXPECT_EQ(grid.m_GI->m_targetColumn, 1);
    EXPECT_EQ(grid.m_GI->m_prevCurrentColumn, 3);
}

TEST_F(Move, SelectionOperations) {
    LoggingGrid grid;
    Make(grid, 6, 30);
    int c = -1, r = -1;
    // Without any block: the current cell, once.
    grid.MoveToCell(3, 4);
    EXPECT_EQ(grid.FirstSelectedCell(&c, &r), 0);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(r, 4);
    EXPECT_EQ(grid.NextSelectedCell(&c, &r), 1);
    // A block needs multi-selection; one cell is selected in any case.
    grid.SelectBlock(0, 0, 2, 2);
    EXPECT_EQ(grid.m_GI->m_selection->BlockCount(), 0);
    grid.SetSelectionMode(1);
    grid.SelectBlock(0, 0, 2, 2);
    EXPECT_TRUE(grid.m_GI->m_selection->IsSelected(1, 1));
    grid.SelectOneCell(5, 9);
    EXPECT_EQ(grid.m_GI->m_selection->BlockCount(), 2);
    // Whole rows: every block spans all columns.
    grid.SetWholeRowSelection(1);
    EXPECT_EQ(grid.m_GI->m_selection->GetMode(), 2);
    EXPECT_EQ(grid.m_GI->m_selection->BlockCount(), 0);
    grid.SelectBlock(2, 3, 2, 3);
    EXPECT_TRUE(grid.m_GI->m_selection->IsSelected(5, 3));
    // Dropping it brings the target back to the current cell.
    grid.m_GI->m_targetColumn = 0;
    grid.DropSelection();
    EXPECT_EQ(grid.m_GI->m_selection->BlockCount(), 0);
    EXPECT_EQ(grid.m_GI->m_targetColumn, grid.CurrentColumn());
    grid.SetSelectionMode(0);
    EXPECT_EQ(grid.m_GI->m_selection->GetMode(), 0);
}

}  // namespace
}  // namespace gridtest
