// The control: creation and its notifications, sheets, popup command ids, the layout of the
// child windows, counts and structure, the cell-type registry, merged reads.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "SysColors.h"
#include "UGCellFormat.h"
#include "UGDataSource.h"
#include "UGCtrl.h"
#include "UGEdit.h"
#include "UGGrid.h"
#include "UGHint.h"
#include "UGMem.h"
#include "UGPtrList.h"
#include "UGVScroll.h"

namespace {

// Shared record of the notifications the grid sends: SetUp clears it, LogGrid appends one string
// per call, and the tests compare the whole sequence, so both the order and the count of calls
// matter.
std::vector<std::string> g_log;

// Grid whose notification hooks only record what they were told in g_log; it also exposes the
// sheet list so that a sheet announcement can be checked against the sheet the control holds last.
class LogGrid : public CUGCtrl {
public:
    void NotifyGridCreated() override { g_log.push_back("created"); }
    void NotifySheetCreated(int sheet) override {
        // Logs 1 when m_GI points at the newest sheet while that sheet is being announced. The
        // tests expect 1, and afterwards m_GI is back on the earlier sheet, so the control makes
        // each new sheet current only while it announces it.
        g_log.push_back("sheet " + std::to_string(sheet) + " current " + std::to_string(m_GI == sheetBeingMade()));
    }
    void NotifyPopupCommand(int column, int row, int section, UINT id) override {
        g_log.push_back("popup " + std::to_string(column) + "," + std::to_string(row) + "," +
                        std::to_string(section) + "," + std::to_string(id));
    }
    void NotifyCellFetched(int column, int row, CUGCell* cell) override {
        g_log.push_back("fetched " + std::to_string(column) + "," + std::to_string(row));
        // The text is rewritten only when a test asks for it, and only when the fetched cell has
        // text at all, since GetText can return null for a cell without text.
        if (uppercaseFetched && cell->GetText()) {
            CString t = cell->GetText();
            t.MakeUpper();
            cell->SetText(t);
        }
    }
    void NotifyCellStoring(int column, int row, CUGCell*) override {
        g_log.push_back("storing " + std::to_string(column) + "," + std::to_string(row));
    }
    // Only the cell-area rectangle is kept; the layout test compares it with the stored rectangle
    // to show that the hook sees the final cell area.
    void AdjustChildRects(RECT* cellArea, RECT*, RECT*, RECT*, RECT*, RECT*, RECT*) override {
        adjustedCellArea = *cellArea;
    }
    // The sheet the control holds last, which is the one being made while it is announced.
    CUGGridInfo* sheetBeingMade() const { return m_sheets.empty() ? nullptr : m_sheets.back().get(); }
    using CUGCtrl::m_sheets;

    // Off by default, so fetched cells pass through unchanged unless a test turns this on.
    bool uppercaseFetched = false;
    // Starts as an empty rectangle, so a grid that is never laid out leaves nothing recorded here.
    RECT adjustedCellArea{};
};

// Fixture that gives each test an empty log and a fresh top-level window to parent grids and other
// windows.
class Control : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        // The test stops here if the parent window cannot be made, since every later window
        // creation depends on it.
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 500, 400), nullptr, 0));
        // Makes the top window active, so that SetFocus calls in the tests move the focus at once.
        QApplication::setActiveWindow(top.GetWidget());
    }
    void TearDown() override { top.DestroyWindow(); }
    CWnd top;
};

TEST_F(Control, CreationCreatesChildrenAndAnnouncesSheetZeroOnce) {
    LogGrid grid;
    EXPECT_EQ(grid.m_failed, 0);
    // The base constructor's call is virtual, but while the base is being built it reaches the
    // base version, not LogGrid's, so nothing is logged.
    EXPECT_TRUE(g_log.empty());  // the constructor's announcement reaches only the base
    ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &top, 77));
    // Creating the window announces the grid first and sheet 0 second, each exactly once, with
    // sheet 0 current while it is announced.
    EXPECT_EQ(g_log, (std::vector<std::string>{"created", "sheet 0 current 1"}));
    EXPECT_EQ(grid.GetDlgCtrlID(), 77);
    EXPECT_TRUE(grid.GetStyle() & WS_CLIPCHILDREN);
    struct Child {
        CWnd* wnd;
        int id;
        bool visible;
    };
    // Each child window with the id it must carry and whether it starts visible; the editor uses
    // id 123 and stays hidden until editing starts.
    for (const Child& c : {Child{reinterpret_cast<CWnd*>(grid.m_cellArea), 1, true},
                           Child{reinterpret_cast<CWnd*>(grid.m_topHeading), 2, true},
                           Child{reinterpret_cast<CWnd*>(grid.m_sideHeading), 3, true},
                           Child{reinterpret_cast<CWnd*>(grid.m_corner), 4, true},
                           Child{reinterpret_cast<CWnd*>(grid.m_tab), 5, true},
                           Child{reinterpret_cast<CWnd*>(grid.m_vScroll), 6, true},
                           Child{reinterpret_cast<CWnd*>(grid.m_hScroll), 7, true},
                           Child{&grid.m_editor, 123, false}}) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(c.wnd->m_hWnd, nullptr);
        EXPECT_EQ(c.wnd->GetDlgCtrlID(), c.id);
        EXPECT_EQ(c.wnd->GetParent(), &grid);
        EXPECT_EQ((c.wnd->GetStyle() & WS_VISIBLE) != 0, c.visible);
    }
    EXPECT_TRUE(grid.m_editor.GetStyle() & ES_MULTILINE);
    EXPECT_TRUE(grid.m_vScroll->GetStyle() & SBS_VERT);
    ASSERT_NE(grid.m_hint->m_hWnd, nullptr);
    EXPECT_FALSE(grid.m_hint->IsWindowVisible());
    // The hint window has no parent, unlike the other children.
    EXPECT_EQ(grid.m_hint->GetParent(), nullptr);
    EXPECT_EQ(grid.m_GI->m_editor, &grid.m_editor);
    EXPECT_EQ(grid.m_cellArea->m_GI, grid.m_GI);
    EXPECT_EQ(grid.SendMessage(WM_GETDLGCODE), 5);
    // The focus given to the control goes on to the cell area.
    grid.SetFocus();
    // Checks that the focus was passed on to the cell area, not kept by the grid.
    EXPECT_EQ(CWnd::GetFocus(), reinterpret_cast<CWnd*>(grid.m_cellArea));
}

TEST_F(Control, SheetCountBoundsAndAnnouncements) {
    LogGrid grid;
    // Counts outside 1..1024 are refused with 1, and the sheet count stays at 1.
    for (const int bad : {0, -1, 1025}) EXPECT_EQ(grid.SetSheetCount(bad), 1);
    EXPECT_EQ(grid.SheetCount(), 1);
    CUGGridInfo* first = grid.m_GI;
    EXPECT_EQ(grid.SetSheetCount(3), 0);
    // Only the added sheets are announced, here 1 and 2; sheet 0 is not announced again.
    EXPECT_EQ(g_log, (std::vector<std::string>{"sheet 1 current 1", "sheet 2 current 1"}));
    // Adding sheets leaves the current sheet where it was.
    EXPECT_EQ(grid.m_GI, first);
    EXPECT_EQ(grid.m_cellArea->m_GI, first);
    // With three sheets the valid indices are 0..2, so 3 is refused.
    EXPECT_EQ(grid.SelectSheet(3, 1), 1);
    EXPECT_EQ(grid.SelectSheet(2, 1), 0);
    EXPECT_EQ(grid.CurrentSheetIndex(), 2);
    EXPECT_EQ(grid.m_cellArea->m_GI, grid.m_GI);
    EXPECT_NE(grid.m_GI, first);
    // Dropping the current sheet selects the last one left.
    EXPECT_EQ(grid.SetSheetCount(1), 0);
    EXPECT_EQ(grid.CurrentSheetIndex(), 0);
    EXPECT_EQ(grid.m_GI, first);
    g_log.clear();
    // Going from 1 to 1024 sheets announces the 1023 new ones, the last being index 1023.
    EXPECT_EQ(grid.SetSheetCount(1024), 0);
    EXPECT_EQ(g_log.size(), 1023u);
    EXPECT_EQ(g_log.back(), "sheet 1023 current 1");
}

TEST_F(Control, CommandsFromOneThousandArePopupChoices) {
    LogGrid grid;
    ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &top, 77));
    // The popup position is set directly; the command handler passes these stored values on with
    // the command id.
    grid.m_popupColumn = 2;
    grid.m_popupRow = 5;
    grid.m_popupSection = UG_SECTION_TOPHEADING;
    g_log.clear();
    // Ids below 1000 are not treated as popup choices, so nothing is logged.
    grid.SendMessage(WM_COMMAND, 999);
    EXPECT_TRUE(g_log.empty());
    grid.SendMessage(WM_COMMAND, 1000);
    grid.SendMessage(WM_COMMAND, 33105);
    // The logged section is 2, the value UG_SECTION_TOPHEADING has here.
    EXPECT_EQ(g_log, (std::vector<std::string>{"popup 2,5,2,1000", "popup 2,5,2,33105"}));
}

// Layout: client 300 x 200, headings 40 wide and 20 high, so the cells have 260 x 180; bars 17.
TEST_F(Control, LayoutShowsABarOnlyWhereNeeded) {
    // vBar is the expected width of the vertical bar and hBar the expected height of the
    // horizontal one, each either 0 or 17.
    struct Case {
        const char* name;
        int columns;
        int width;
        int rows;
        int height;
        int vBar;  // resulting widths
        int hBar;
    };
    // A bar appears when the content is not strictly smaller than the space it has, and each bar
    // takes 17 from the other direction. Example: 4 columns of 100 make 400 against 260, so there
    // is a horizontal bar. That leaves 163 for the rows, and 17 rows of 10 make 170, so a vertical
    // bar follows.
    const Case cases[] = {
        {"all fits", 2, 100, 5, 20, 0, 0},
        {"columns too wide", 4, 100, 5, 20, 0, 17},
        {"rows fit beside the horizontal bar", 4, 100, 8, 20, 0, 17},       // 160 < 180 - 17
        {"rows fit only without it", 4, 100, 17, 10, 17, 17},               // 170: not below 163
        {"rows too high", 2, 100, 10, 20, 17, 0},                           // columns 200 < 260 - 17
        {"columns fit only without the bar", 2, 125, 10, 20, 17, 17},       // 250: not below 243
        {"both too large", 4, 100, 20, 20, 17, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogGrid grid;
        ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &top, 77));
        // The standard sizes are set before the totals, so the columns and rows created next take
        // them on.
        grid.m_GI->m_standardColumnWidth = c.width;
        grid.m_GI->m_standardRowHeight = c.height;
        // Makes every row use the standard height rather than a height of its own.
        grid.SetAllRowsSameHeight(1);
        grid.SetColumnTotal(c.columns, FALSE);
        grid.SetRowTotal(c.rows, FALSE);
        grid.AdjustLayout();
        CUGGridInfo* gi = grid.m_GI;
        EXPECT_EQ(gi->m_vScrollRect.Width(), c.vBar);
        EXPECT_EQ(gi->m_hScrollRect.Height(), c.hBar);
        EXPECT_EQ(gi->m_cellAreaRect, CRect(40, 20, 300 - c.vBar, 200 - c.hBar));
        EXPECT_EQ(gi->m_cellAreaWidth, 260 - c.vBar);
        EXPECT_EQ(gi->m_cellAreaHeight, 180 - c.hBar);
        // The hook saw the same cell area that was stored.
        EXPECT_EQ(CRect(grid.adjustedCellArea), gi->m_cellAreaRect);
        // The stored sizes survive a hidden bar.
        EXPECT_EQ(gi->m_vScrollWidth, 17);
        EXPECT_EQ(gi->m_hScrollHeight, 17);
        // The cell-area window was really moved to the stored rectangle, converted here from
        // screen to grid coordinates.
        CRect placed;
        grid.m_cellArea->GetWindowRect(&placed);
        grid.ScreenToClient(&placed);
        EXPECT_EQ(placed, gi->m_cellAreaRect);
        EXPECT_EQ(gi->m_topHeadingRect, CRect(40, 0, 300 - c.vBar, 20));
        EXPECT_EQ(gi->m_sideHeadingRect, CRect(0, 20, 40, 200 - c.hBar));
        EXPECT_EQ(gi->m_cornerRect, CRect(0, 0, 40, 20));
        // No tab area is shown by default.
        EXPECT_EQ(gi->m_tabRect.Width(), 0);
    }
}

TEST_F(Control, ResizingMovesTheFocusOnlyFromTheControlOrItsParent) {
    CWnd other;
    ASSERT_TRUE(other.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(400, 0, 450, 50), &top, 5));
    LogGrid grid;
    ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &top, 77));
    other.SetFocus();
    // Focus on another window stays there when the grid is resized.
    grid.MoveWindow(0, 0, 320, 220);
    EXPECT_EQ(CWnd::GetFocus(), &other);
    top.SetFocus();
    // When the focus was on the parent, the resize passes it to the cell area.
    grid.MoveWindow(0, 0, 300, 200);
    EXPECT_EQ(CWnd::GetFocus(), reinterpret_cast<CWnd*>(grid.m_cellArea));
}

TEST_F(Control, PaintingFlags) {
    LogGrid grid;
    ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &top, 77));
    // Lets the first paint finish before the pass counter is reset, so it does not count later.
    QApplication::processEvents();
    CUGGrid* area = grid.m_cellArea;
    // Switching painting off stores the flag and suppresses nothing; on repaints everything.
    area->m_passes = 0;
    EXPECT_EQ(grid.SetPaintEnabled(0), 0);
    EXPECT_EQ(grid.m_GI->m_paintEnabled, 0);
    EXPECT_EQ(area->m_passes, 0);
    // Any nonzero value is stored as 1, and turning painting on triggers exactly one pass.
    EXPECT_EQ(grid.SetPaintEnabled(5), 0);
    EXPECT_EQ(grid.m_GI->m_paintEnabled, 1);
    EXPECT_EQ(area->m_passes, 1);
    // While repainting is not allowed the whole-control repaint does nothing.
    grid.EnableRepaint(0);
    grid.RepaintAll();
    EXPECT_EQ(area->m_passes, 1);
    grid.EnableRepaint(1);
    grid.RepaintAll();
    EXPECT_EQ(area->m_passes, 2);
}

TEST_F(Control, RowAppendedByTheDataSource) {
    LogGrid grid;
    grid.SetRowTotal(3, FALSE);
    EXPECT_EQ(grid.AddRowAtEnd(), 0);
    EXPECT_EQ(grid.RowCount(), 4);
    // A source that does not append leaves the count.
    CUGDataSource refusing;
    grid.m_GI->m_dataSource = &refusing;
    EXPECT_EQ(grid.AddRowAtEnd(), -1);
    EXPECT_EQ(grid.RowCount(), 4);
    // Points the sheet back at its own store, so that it no longer refers to the local source once
    // that source goes out of scope.
    grid.m_GI->m_dataSource = grid.m_GI->m_memStore.get();
}

TEST_F(Control, RowAndColumnTotals) {
    LogGrid grid;
    CUGGridInfo* gi = grid.m_GI;
    // Negative totals and more than 32000 columns are refused with 1.
    EXPECT_EQ(grid.SetRowTotal(-1, FALSE), 1);
    EXPECT_EQ(grid.SetColumnTotal(32001, FALSE), 1);
    EXPECT_EQ(grid.SetColumnTotal(-1, FALSE), 1);
    ASSERT_EQ(grid.SetColumnTotal(3, FALSE), 0);
    ASSERT_EQ(grid.SetRowTotal(10, FALSE), 0);
    // New columns get a width of 75 and map to the data-source column with the same index.
    EXPECT_EQ(gi->m_columns[2].width, 75);
    EXPECT_EQ(gi->m_columns[2].dataSourceColumn, 2);
    EXPECT_EQ(gi->m_columns[2].dataSource, gi->m_dataSource);
    EXPECT_EQ(gi->m_rowHeights.size(), 10u);
    // The first rows and columns make the first cell current.
    EXPECT_EQ(grid.CurrentRow(), 0);
    EXPECT_EQ(grid.CurrentColumn(), 0);
    gi->m_currentRow = gi->m_prevCurrentRow = gi->m_targetRow = 5;
    gi->m_currentColumn = gi->m_targetColumn = 2;
    // With no rows left, the current, previous and target rows all become -1.
    ASSERT_EQ(grid.SetRowTotal(0, FALSE), 0);
    EXPECT_EQ(gi->m_currentRow, -1);
    EXPECT_EQ(gi->m_prevCurrentRow, -1);
    EXPECT_EQ(gi->m_targetRow, -1);
    gi->m_prevCurrentColumn = 2;
    // Shrinking to one column moves the current and target columns to 0, but the previous column
    // keeps its value of 2.
    ASSERT_EQ(grid.SetColumnTotal(1, FALSE), 0);
    EXPECT_EQ(gi->m_currentColumn, 0);
    EXPECT_EQ(gi->m_targetColumn, 0);
    EXPECT_EQ(gi->m_prevCurrentColumn, 2);
    // Above 64000 rows own heights are dropped for one height.
    ASSERT_EQ(grid.SetRowTotal(5, FALSE), 0);
    gi->m_rowHeights[3] = 50;
    // Past 64000 rows the per-row heights are dropped, so the 50 set on row 3 is lost and row 3
    // reads the standard 20.
    ASSERT_EQ(grid.SetRowTotal(64001, FALSE), 0);
    EXPECT_EQ(gi->m_uniformRowHeight, 1);
    EXPECT_TRUE(gi->m_rowHeights.empty());
    EXPECT_EQ(gi->RowHeight(3), 20);
    EXPECT_EQ(grid.SetAllRowsSameHeight(0), 0);
    // Turning uniform height off again rebuilds one height per row.
    EXPECT_EQ(gi->m_rowHeights.size(), 64001u);
    EXPECT_EQ(grid.SetAllRowsSameHeight(1), 0);
    // Frozen rows and columns never outnumber the rows and columns.
    ASSERT_EQ(grid.FreezeTopRows(3), 0);
    // Three frozen rows of 20 make 60 pixels.
    EXPECT_EQ(gi->m_frozenHeight, 60);
    ASSERT_EQ(grid.SetRowTotal(2, FALSE), 0);
    // With two rows left, the frozen rows drop to 1 and their height to 20.
    EXPECT_EQ(gi->m_frozenRows, 1);
    EXPECT_EQ(gi->m_frozenHeight, 20);
    ASSERT_EQ(grid.SetColumnTotal(4, FALSE), 0);
    ASSERT_EQ(grid.FreezeLeftColumns(2), 0);
    // Two frozen columns of 75 make 150 pixels.
    EXPECT_EQ(gi->m_frozenWidth, 150);
    // Freezing more columns than the four there are is refused with 1.
    EXPECT_EQ(grid.FreezeLeftColumns(5), 1);
    ASSERT_EQ(grid.FreezeLeftColumns(0), 0);
    EXPECT_EQ(gi->m_frozenWidth, 0);
}

TEST_F(Control, HighestTopRowAndLeftColumn) {
    LogGrid grid;
    CUGGridInfo* gi = grid.m_GI;
    // The cell-area size is set by hand, since this grid has no window to lay out.
    gi->m_cellAreaHeight = 100;
    gi->m_cellAreaWidth = 200;
    struct Case {
        int uniform;
        int rows;
        int frozen;
        int highest;
    };
    // 20-pixel rows in 100 pixels: five rows fit, so the highest top row shows the last five.
    for (const Case c : {Case{1, 10, 0, 5}, Case{0, 10, 0, 5}, Case{1, 5, 0, 0}, Case{0, 5, 0, 0},
                         Case{1, 6, 0, 1}, Case{1, 10, 2, 7}, Case{0, 10, 2, 7}, Case{1, 0, 0, 0},
                         Case{1, 1000000, 0, 999995}}) {
        SCOPED_TRACE(testing::Message() << c.uniform << " " << c.rows << " " << c.frozen);
        grid.FreezeTopRows(0);
        grid.SetAllRowsSameHeight(c.uniform);
        grid.SetRowTotal(c.rows, FALSE);
        grid.FreezeTopRows(c.frozen);
        grid.RecalcMaxTopRow();
        EXPECT_EQ(gi->m_maxTopRow, c.highest);
    }
    grid.FreezeTopRows(0);
    // A top row past the highest allowed one is pulled back to it.
    gi->m_topRow = 999999;
    grid.RecalcMaxTopRow();
    EXPECT_EQ(gi->m_topRow, 999995);
    // Columns: 75 + 75 + 75 > 200, so the highest left column is 8 of 10.
    grid.SetColumnTotal(10, FALSE);
    grid.RecalcMaxLeftColumn();
    EXPECT_EQ(gi->m_maxLeftColumn, 8);
    // A last column wider than the whole area still has to be reachable, so it becomes the highest
    // left column.
    gi->m_columns[9].width = 300;
    grid.RecalcMaxLeftColumn();
    EXPECT_EQ(gi->m_maxLeftColumn, 9);
}

TEST_F(Control, InsertAndRemoveColumnsKeepTheDataSourceColumns) {
    LogGrid grid;
    CUGGridInfo* gi = grid.m_GI;
    grid.SetColumnTotal(3, FALSE);
    grid.SetRowTotal(2, FALSE);
    // An empty store has no rows: it cannot open a column.
    EXPECT_EQ(grid.InsertColumnAt(0), 1);
    // A negative position is refused as well.
    EXPECT_EQ(grid.InsertColumnAt(-1), 1);
    // Writes "a", "b" and "c" into row 0, which gives the store a row to open a column in.
    for (int c = 0; c < 3; ++c) grid.PutCellText(c, 0, std::string(1, static_cast<char>('a' + c)).c_str());
    ASSERT_EQ(grid.InsertColumnAt(0), 0);
    ASSERT_EQ(grid.ColumnCount(), 4);
    std::vector<int> mapped;
    for (const auto& info : gi->m_columns) mapped.push_back(info.dataSourceColumn);
    // The grid columns still map one to one onto the data-source columns, so the insertion moved
    // the stored data: column 0 is now empty and "a" sits in column 1.
    EXPECT_EQ(mapped, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(grid.FetchCellText(0, 0), nullptr);
    EXPECT_STREQ(grid.FetchCellText(1, 0), "a");
    EXPECT_STREQ(grid.FetchCellText(3, 0), "c");
    // Reading grid column 3 after an insertion before column 2 asks for data-source column 3.
    ASSERT_EQ(grid.InsertColumnAt(2), 0);
    g_log.clear();
    CUGCell cell;
    grid.GetCellMerged(3, 0, &cell);
    EXPECT_EQ(g_log, (std::vector<std::string>{"fetched 3,0"}));
    // After the second insertion the row reads empty, "a", empty, "b", "c", so grid column 3 holds
    // "b".
    EXPECT_STREQ(cell.GetText(), "b");
    ASSERT_EQ(grid.RemoveColumnAt(1), 0);
    ASSERT_EQ(grid.ColumnCount(), 4);
    mapped.clear();
    for (const auto& info : gi->m_columns) mapped.push_back(info.dataSourceColumn);
    EXPECT_EQ(mapped, (std::vector<int>{0, 1, 2, 3}));
    // Removing column 1 leaves empty, empty, "b", "c".
    EXPECT_STREQ(grid.FetchCellText(2, 0), "b");
    // With four columns, index 4 is out of range.
    EXPECT_EQ(grid.RemoveColumnAt(4), 1);
    EXPECT_EQ(grid.RemoveColumnAt(-1), 1);
}

TEST_F(Control, MergedReadsStartFromTheDefaults) {
    LogGrid grid;
    CUGGridInfo* gi = grid.m_GI;
    gi->m_gridDefaultCell.SetAlignment(UG_ALIGN_RIGHT);
    grid.SetColumnTotal(2, FALSE);
    grid.SetRowTotal(5, FALSE);
    CUGCell stored;
    stored.SetText("r3");
    stored.SetTextColor(RGB(9, 0, 0));
    // Column -1 is the row heading, so this stores into the heading cell of row 3.
    grid.WriteCell(-1, 3, &stored);
    grid.PutCellText(1, 2, "mine");
    g_log.clear();
    CUGCell cell;
    // A row past the end: the column's defaults, nothing asked, nothing told.
    EXPECT_EQ(grid.GetCellMerged(1, 5, &cell), 0);
    EXPECT_EQ(cell.GetAlignment(), UG_ALIGN_RIGHT);
    EXPECT_EQ(cell.GetText(), nullptr);
    EXPECT_TRUE(g_log.empty());
    // A row-heading cell starts from the heading default and asks for column -1.
    ASSERT_EQ(grid.GetCellMerged(-1, 3, &cell), 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"fetched -1,3"}));
    // The heading default gives the button-face colour, a raised border and centred text; the
    // stored text colour still wins over the default.
    EXPECT_EQ(cell.GetBackColor(), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(cell.GetBorder(), UG_BORDER_RAISED);
    EXPECT_EQ(cell.GetAlignment(), UG_ALIGN_CENTER | UG_ALIGN_VCENTER);
    EXPECT_STREQ(cell.GetText(), "r3");
    EXPECT_EQ(cell.GetTextColor(), RGB(9, 0, 0));
    // The owner may change what was fetched; then the format and the style cell have a say.
    grid.uppercaseFetched = true;
    // A format that appends "!" to the text, so the order of the steps can be seen in the result.
    struct Bang : CUGCellFormat {
        void ApplyFormat(CUGCell* c) override { c->SetText(CString(c->GetText()) + "!"); }
    } format;
    CUGCell style;
    style.SetBackColor(RGB(0, 0, 7));
    CUGCell decorated;
    decorated.SetText("mine");
    decorated.SetFormatClass(&format);
    decorated.SetCellStyle(&style);
    decorated.SetBackColor(RGB(7, 0, 0));
    grid.WriteCell(1, 2, &decorated);
    ASSERT_EQ(grid.GetCellMerged(1, 2, &cell), 0);
    // The text was uppercased by the fetch notification first and had "!" added by the format
    // after that.
    EXPECT_STREQ(cell.GetText(), "MINE!");
    // The style cell's back colour wins over the colour set on the cell itself.
    EXPECT_EQ(cell.GetBackColor(), RGB(0, 0, 7));
    // Alignment is set neither on the cell nor on its style, so the grid default still shows.
    EXPECT_EQ(cell.GetAlignment(), UG_ALIGN_RIGHT);
    // A text fetched from the grid can be put straight back.
    grid.PutCellText(0, 4, grid.FetchCellText(1, 2));
    // FetchCellText returns the stored text, not the merged one, so "mine" stays in lower case.
    EXPECT_STREQ(grid.FetchCellText(0, 4), "mine");
    // A column past the count: nothing read raw, nothing stored, though the owner hears of it.
    cell.SetText("untouched");
    // Reading a column past the count returns 1 and leaves the cell as it was.
    EXPECT_EQ(grid.ReadCell(2, 0, &cell), 1);
    EXPECT_STREQ(cell.GetText(), "untouched");
    g_log.clear();
    // Writing there still returns 0 and tells the owner, though nothing is stored.
    EXPECT_EQ(grid.PutCellText(2, 0, "lost"), 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"storing 2,0"}));
    EXPECT_EQ(grid.FetchCellText(2, 0), nullptr);
    // The short writes keep what else the cell holds.
    grid.SetCellBackColor(-1, 3, RGB(1, 1, 1));
    grid.SetCellTypeStyleAt(-1, 3, UG_STYLE_MULTILINE);
    ASSERT_EQ(grid.ReadCell(-1, 3, &cell), 0);
    EXPECT_STREQ(cell.GetText(), "r3");
    EXPECT_EQ(cell.GetTextColor(), RGB(9, 0, 0));
    EXPECT_EQ(cell.GetBackColor(), RGB(1, 1, 1));
    EXPECT_EQ(cell.GetCellTypeStyle(), UG_STYLE_MULTILINE);
}

TEST_F(Control, CellTypeRegistry) {
    LogGrid grid;
    CUGCellType* normal = grid.CellTypeByIndex(0);
    // Unregistered indices, negative or past the built-in types, return the normal type.
    for (const int index : {-1, 0, 4, 7}) EXPECT_EQ(grid.CellTypeByIndex(index), normal) << index;
    EXPECT_TRUE(grid.CellTypeByIndex(UG_CT_DROPLIST)->IsKindOf(RUNTIME_CLASS(CUGDropListType)));
    EXPECT_TRUE(grid.CellTypeByIndex(UG_CT_CHECKBOX)->IsKindOf(RUNTIME_CLASS(CUGCheckBoxType)));
    EXPECT_TRUE(grid.CellTypeByIndex(UG_CT_ARROW)->IsKindOf(RUNTIME_CLASS(CUGArrowType)));
    EXPECT_FALSE(grid.CellTypeByIndex(UG_CT_ARROW)->CanEdit());
    EXPECT_FALSE(grid.CellTypeByIndex(UG_CT_CHECKBOX)->CanEdit());
    EXPECT_TRUE(grid.CellTypeByIndex(UG_CT_DROPLIST)->CanEdit());
    // The check box type knows its own index, 2.
    EXPECT_EQ(grid.CellTypeByIndex(UG_CT_CHECKBOX)->GetTypeIndex(), 2);
    // A null type is refused with -1.
    EXPECT_EQ(grid.AddCellType(nullptr), -1);
    // Any index nobody registered draws as the normal type, 512 included.
    grid.SetColumnTotal(1, FALSE);
    grid.SetRowTotal(1, FALSE);
    CUGCell cell;
    cell.SetCellType(512);
    grid.WriteCell(0, 0, &cell);
    EXPECT_EQ(grid.CellTypeAt(0, 0), normal);
    cell.SetCellType(UG_CT_CHECKBOX);
    grid.WriteCell(0, 0, &cell);
    EXPECT_EQ(grid.CellTypeAt(0, 0), grid.CellTypeByIndex(UG_CT_CHECKBOX));
    // A null font is refused with 1.
    EXPECT_EQ(grid.SetGridFont(nullptr), 1);

    // System colour changes reach every registered type, the subclass's own included.
    struct Counting : CUGCellType {
        int changes = 0;
        int OnSysColorChange() override { return ++changes; }
    } mine;
    // A new type takes the next index after the built-in ones, which is 4 here.
    const int index = grid.AddCellType(&mine);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(grid.CellTypeByIndex(index), &mine);
    // Registering a type makes the grid its owner.
    EXPECT_EQ(mine.GetOwner(), &grid);
    ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &top, 77));
    grid.SendMessage(WM_SYSCOLORCHANGE);
    // The type registered before the window was made still receives the colour change, once.
    EXPECT_EQ(mine.changes, 1);
}

TEST(PtrList, GrowsByTenAndReusesNothingButFreeEntries) {
    CUGPtrList list;
    EXPECT_EQ(list.Capacity(), 0);
    int values[11];
    // Each Add returns the index it used, in order from 0.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(list.Add(&values[i]), i);
    EXPECT_EQ(list.Capacity(), 10);
    // The eleventh pointer fills the first ten entries, so the capacity grows by ten to 20.
    EXPECT_EQ(list.Add(&values[10], 5), 10);
    EXPECT_EQ(list.Capacity(), 20);
    EXPECT_EQ(list.UsedCount(), 11);
    EXPECT_EQ(list.PointerAt(10), &values[10]);
    // Unused entries and indices out of range both give null.
    EXPECT_EQ(list.PointerAt(11), nullptr);
    EXPECT_EQ(list.PointerAt(-1), nullptr);
    EXPECT_EQ(list.PointerAt(20), nullptr);
    // RemoveAll also gives back the capacity.
    EXPECT_EQ(list.RemoveAll(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.PointerAt(0), nullptr);
}

TEST(SortCompare, DefaultOrder) {
    // The comparison and the hint text need no window.
    CUGCtrl grid;
    auto cell = [](const char* text, short type) {
        CUGCell c;
        if (text) c.SetText(text);
        c.SetDataType(type);
        return c;
    };
    struct Case {
        const char* a;
        short typeA;
        const char* b;
        int flags;
        int expected;
    };
    const Case cases[] = {
        {"10", UG_DATA_NUMBER, "9", 0, 1},   // numbers by value
        {"10", UG_DATA_TEXT, "9", 0, -1},    // texts by character codes
        {"10", UG_DATA_NUMBER, "9", UG_SORT_DESCENDING, -1},
        {nullptr, UG_DATA_TEXT, "x", 0, -1},
        {"x", UG_DATA_TEXT, nullptr, 0, 1},
        {nullptr, UG_DATA_TEXT, nullptr, 0, 0},
        {"b", UG_DATA_TEXT, "b", 0, 0},
    };
    for (const Case& c : cases) {
        // Both cells get the same data type, so each case compares like with like.
        CUGCell a = cell(c.a, c.typeA), b = cell(c.b, c.typeA);
        // Numbers compare by value (10 > 9), texts by character codes ('1' < '9'), and descending
        // flips the sign. A missing text sorts first.
        EXPECT_EQ(grid.CompareCellsForSort(&a, &b, c.flags), c.expected) << (c.a ? c.a : "-") << " " << (c.b ? c.b : "-");
    }
    CUGCell one = cell("1", UG_DATA_TEXT);
    // A null cell sorts before any cell, and two null cells compare equal.
    EXPECT_EQ(grid.CompareCellsForSort(nullptr, &one, 0), -1);
    EXPECT_EQ(grid.CompareCellsForSort(&one, nullptr, 0), 1);
    EXPECT_EQ(grid.CompareCellsForSort(nullptr, nullptr, 0), 0);
    CString hint;
    // The default hint text gives the column and row, and the call returns 1.
    EXPECT_EQ(grid.GetCellHintText(3, 12, UG_SECTION_CELLS, &hint), 1);
    EXPECT_EQ(hint, "Col:3 Row:12");
}

}  // namespace
