// The headings and the corner button: sizing columns, rows and the headings themselves by
// dragging their edges, fitting a column by a double click, clicks passed on, and the popup
// menu of every part with the choices it reports.
#include <QTest>

#include "Menu.h"
#include "LiveGrid.h"
#include "UGCnrBtn.h"
#include "UGHScroll.h"
#include "UGVScroll.h"

namespace gridtest {
namespace {

class HeadingGrid : public LoggingGrid {
public:
    int widest = 1000;  // NotifyColumnResizing caps the width at this
    int popupAllowed = 1;
    void NotifyColumnResizing(int, int* width) override { *width = std::min(*width, widest); }
    void NotifyColumnResized(int column, int* width) override {
        log.push_back("resized " + Str(column) + " " + Str(*width));
    }
    void NotifyRowResized(int row, int* height) override { log.push_back("row resized " + Str(row) + " " + Str(*height)); }
    int QueryColumnMoveStart(int column) override {
        log.push_back("move start " + Str(column));
        return 1;
    }
    void NotifyTopHeadingButton(int c, int r, BOOL down, const RECT*, const POINT*, BOOL) override {
        log.push_back("top " + Str(c) + "," + Str(r) + " " + Str(down));
    }
    void NotifySideHeadingButton(int c, int r, BOOL down, const RECT*, const POINT*, BOOL) override {
        log.push_back("side " + Str(c) + "," + Str(r) + " " + Str(down));
    }
    void NotifyCornerButton(BOOL down, const RECT*, const POINT*, BOOL) override { log.push_back("corner " + Str(down)); }
    int QueryPopupMenu(int c, int r, int section) override {
        log.push_back("popup? " + Str(c) + "," + Str(r) + " in " + Str(section));
        ClearPopupMenuItems();
        PopupMenuObject()->AppendMenu(MF_STRING, 999, "low");
        PopupMenuObject()->AppendMenu(MF_STRING, 1000, "mine");
        return popupAllowed;
    }
    void NotifyPopupCommand(int c, int r, int section, UINT id) override {
        log.push_back("command " + Str(static_cast<int>(id)) + " at " + Str(c) + "," + Str(r) + " in " + Str(section));
    }
};

class Heading : public LiveGridTest {
protected:
    // Pointer movement over a window, with the left button down or up.
    static void Move(CWnd* w, int x, int y, bool held = false) { w->SendMessage(WM_MOUSEMOVE, held ? MK_LBUTTON : 0, At(x, y)); }
    static void Drag(CWnd* w, int x0, int y0, int x1, int y1) {
        Move(w, x0, y0);
        w->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(x0, y0));
        Move(w, x1, y1, true);
        w->SendMessage(WM_LBUTTONUP, 0, At(x1, y1));
    }
};

TEST_F(Heading, ColumnEdgesAreHitWithinTwoPixels) {
    HeadingGrid grid;
    Make(grid, 10, 30);
    CUGTopHdg* topHeading = grid.m_topHeading;
    struct Case {
        int x;
        bool armed;
        int column;
    };
    for (const Case c : {Case{73, true, 0}, Case{77, true, 0}, Case{72, false, -1}, Case{78, false, -1},
                         Case{150, true, 1}, Case{110, false, -1}}) {
        Move(topHeading, c.x, 10);
        EXPECT_EQ(topHeading->m_sizingArmed != 0, c.armed) << c.x;
        if (c.armed) {
            EXPECT_EQ(topHeading->m_sizingIndex, c.column) << c.x;
        }
    }
    // An owner that refuses a column leaves its edge unarmed.
    struct Refusing : HeadingGrid {
        int QueryColumnResize(int column) override { return column != 1; }
    } refusing;
    Make(refusing, 10, 30);
    Move(refusing.m_topHeading, 150, 10);
    EXPECT_EQ(refusing.m_topHeading->m_sizingArmed, 0);
}

TEST_F(Heading, ColumnsSizedByTheirEdges) {
    HeadingGrid grid;
    Make(grid, 10, 30);
    CUGTopHdg* topHeading = grid.m_topHeading;
    // Wider, with the owner's cap while dragging; the owner hears the width at the release.
    grid.widest = 120;
    Drag(topHeading, 75, 10, 300, 10);
    EXPECT_EQ(grid.ColumnWidthOf(0), 120);
    EXPECT_EQ(grid.Take(), (std::vector<std::string>{"resized 0 120"}));
    grid.widest = 1000;
    // Past its own left edge a column stops at 0 ...
    Drag(topHeading, 195, 10, 60, 10);
    EXPECT_EQ(grid.ColumnWidthOf(1), 0);
    // ... and the edge it shares with its neighbour then opens it again.
    Drag(topHeading, 120, 10, 160, 10);
    EXPECT_EQ(grid.ColumnWidthOf(1), 40);
    EXPECT_EQ(grid.ColumnWidthOf(0), 120);
    // The layout ran at the release: the highest left column follows the new widths.
    const int highest = grid.m_GI->m_maxLeftColumn;
    grid.RecalcMaxLeftColumn();
    EXPECT_EQ(grid.m_GI->m_maxLeftColumn, highest);
    // A double click on an edge fits the column to its heading and first rows.
    grid.PutCellText(2, 3, CString('W', 30));
    Move(topHeading, 235, 10);
    ASSERT_EQ(topHeading->m_sizingIndex, 2);
    topHeading->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(235, 10));
    EXPECT_GT(grid.ColumnWidthOf(2), 150);
}

TEST_F(Heading, RowsSizedByTheirEdges) {
    HeadingGrid grid;
    Make(grid, 10, 300);
    CUGSideHdg* side = grid.m_sideHeading;
    // All rows share one height: dragging the bottom edge of the third row from 60 to 90 makes
    // every row 30 high.
    Move(side, 20, 60);
    ASSERT_EQ(side->m_sizingArmed, 1);
    EXPECT_EQ(side->m_rowsAbove, 3);
    side->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 60));
    Move(side, 20, 90, true);
    EXPECT_EQ(grid.RowHeightOf(0), 30);
    EXPECT_EQ(grid.RowHeightOf(299), 30);
    // Dragged to the top the height stays 1, never 0.
    Move(side, 20, -15, true);
    EXPECT_EQ(grid.m_GI->m_standardRowHeight, 1);
    Move(side, 20, 2, true);
    side->SendMessage(WM_LBUTTONUP, 0, At(20, 2));
    EXPECT_EQ(grid.m_GI->m_standardRowHeight, 1);
    EXPECT_EQ(grid.Take(), (std::vector<std::string>{"row resized 2 1"}));
    // Paging and keeping rows in view work with it.
    grid.NavigateRow(3);
    EXPECT_EQ(grid.CurrentRow(), 200);
    // Rows of their own: only the dragged one changes.
    HeadingGrid own;
    Make(own, 10, 30, false);
    Drag(own.m_sideHeading, 20, 40, 20, 75);
    EXPECT_EQ(own.RowHeightOf(1), 55);
    EXPECT_EQ(own.RowHeightOf(0), 20);
    EXPECT_EQ(own.RowHeightOf(2), 20);
}

TEST_F(Heading, HeadingsSizedByTheirEdgesAndTheCorner) {
    HeadingGrid grid;
    Make(grid, 10, 30);
    CUGGridInfo* gi = grid.m_GI;
    // Two heading rows: the border between them is row -2's bottom edge.
    gi->m_topHeadingRowHeights = {20, 20};
    grid.SetTopHeadingHeight(40);
    CUGTopHdg* topHeading = grid.m_topHeading;
    Drag(topHeading, 110, 20, 110, 30);
    EXPECT_EQ(gi->m_topHeadingRowHeights, (std::vector<int>{20, 30}));
    EXPECT_EQ(grid.TopHeadingHeight(), 50);
    Drag(topHeading, 110, 50, 110, 60);
    EXPECT_EQ(gi->m_topHeadingRowHeights, (std::vector<int>{30, 30}));
    EXPECT_EQ(grid.TopHeadingHeight(), 60);
    EXPECT_EQ(gi->m_cellAreaRect.top, 60);
    // The corner's right edge sizes the row heading and moves every child window.
    Drag(grid.m_corner, 38, 10, 100, 10);
    EXPECT_EQ(grid.SideHeadingWidth(), 100);
    EXPECT_EQ(gi->m_sideHeadingColumnWidths, (std::vector<int>{100}));
    CRect placed;
    grid.m_cellArea->GetWindowRect(&placed);
    grid.ScreenToClient(&placed);
    EXPECT_EQ(placed.left, 100);
    grid.m_topHeading->GetWindowRect(&placed);
    grid.ScreenToClient(&placed);
    EXPECT_EQ(placed.left, 100);
    // Its bottom edge sizes the column heading.
    Drag(grid.m_corner, 50, 58, 50, 30);
    EXPECT_EQ(grid.TopHeadingHeight(), 30);
    // The row heading's right edge sizes its heading column and the heading.
    Drag(grid.m_sideHeading, 99, 50, 70, 50);
    EXPECT_EQ(grid.SideHeadingWidth(), 71);
}

TEST_F(Heading, ClicksReachTheOwner) {
    HeadingGrid grid;
    Make(grid, 10, 30);
    CWnd other;
    ASSERT_TRUE(other.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(400, 0, 450, 50), &top, 5));
    other.SetFocus();
    grid.m_topHeading->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(110, 10));
    EXPECT_EQ(CWnd::GetFocus(), grid.m_cellArea);
    grid.m_topHeading->SendMessage(WM_LBUTTONUP, 0, At(110, 10));
    grid.m_sideHeading->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 50));
    grid.m_sideHeading->SendMessage(WM_LBUTTONUP, 0, At(20, 50));
    grid.m_corner->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
    grid.m_corner->SendMessage(WM_LBUTTONUP, 0, At(10, 10));
    // Past the last heading cell: nothing.
    grid.m_topHeading->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(110, 30));
    EXPECT_EQ(grid.Take(), (std::vector<std::string>{"move start 1", "top 1,-1 1", "top 1,-1 0", "side -1,2 1",
                                                     "side -1,2 0", "corner 1", "corner 0"}));
    EXPECT_EQ(grid.m_topHeading->m_movingColumn, 1);
}

TEST_F(Heading, PopupMenusOfEveryPart) {
    HeadingGrid grid;
    Make(grid, 10, 30);
    UINT choice = 1000;
    CPoint shownAt;
    platform_testing::SetPopupMenuObserver([&](CMenu& menu, CPoint at) {
        shownAt = at;
        return menu.GetMenuItemCount() == 2 ? choice : 0u;
    });
    // What the popup menu asked and reported, without the moves of the clicks.
    auto popupLog = [&grid] {
        std::vector<std::string> out;
        for (const std::string& line : grid.Take())
            if (line.rfind("popup?", 0) == 0 || line.rfind("command", 0) == 0) out.push_back(line);
        return out;
    };
    // Off: neither asked nor shown.
    EXPECT_EQ(grid.ShowPopupMenu(1, 1, POINT{5, 5}, UG_SECTION_CELLS), 1);
    grid.m_cellArea->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(110, 50));
    QApplication::processEvents();
    EXPECT_EQ(popupLog(), std::vector<std::string>{});
    grid.EnablePopupMenus(1);
    struct Case {
        const char* name;
        CWnd* wnd;
        int x, y;
        std::string asked;
    };
    const Case cases[] = {
        {"cell", grid.m_cellArea, 110, 50, "popup? 1,2 in 1"},
        {"column heading", grid.m_topHeading, 160, 10, "popup? 2,-1 in 2"},
        {"row heading", grid.m_sideHeading, 20, 70, "popup? -1,3 in 3"},
        {"corner", grid.m_corner, 5, 5, "popup? -1,-1 in 4"},
        {"horizontal bar", grid.m_hScroll, 50, 5, "popup? 0,0 in 5"},
        {"vertical bar", grid.m_vScroll, 5, 50, "popup? 0,0 in 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.wnd->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(c.x, c.y));
        QApplication::processEvents();
        EXPECT_EQ(popupLog(), (std::vector<std::string>{c.asked, "command 1000 at " + c.asked.substr(7)}));
        CPoint expected(c.x, c.y);
        c.wnd->ClientToScreen(&expected);
        EXPECT_EQ(shownAt, expected);
    }
    // Ids below 1000 are not the popup's; a refused menu is not shown.
    choice = 999;
    EXPECT_EQ(grid.ShowPopupMenu(2, 2, POINT{1, 1}, UG_SECTION_CELLS), 0);
    QApplication::processEvents();
    EXPECT_EQ(popupLog(), (std::vector<std::string>{"popup? 2,2 in 1"}));
    grid.popupAllowed = 0;
    shownAt = CPoint(-1, -1);
    EXPECT_EQ(grid.ShowPopupMenu(2, 2, POINT{1, 1}, UG_SECTION_CELLS), 2);
    EXPECT_EQ(shownAt, CPoint(-1, -1));
    EXPECT_EQ(grid.ClearPopupMenuItems(), 0);
    EXPECT_EQ(grid.ClearPopupMenuItems(), 0);
    EXPECT_EQ(grid.PopupMenuObject()->GetMenuItemCount(), 0u);
    platform_testing::SetPopupMenuObserver(nullptr);
}

}  // namespace
}  // namespace gridtest
