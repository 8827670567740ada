// What the cell area and the row heading draw: every visible cell when the toolkit asks, two
// cells for a step, the uncovered row for a scroll, everything for a jump; and that the picture
// left by those small repaints is the one a full repaint gives.
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWheelEvent>
#include <QWidget>

#include "LiveGrid.h"
#include "SysColors.h"
#include "UGHScroll.h"

namespace gridtest {
namespace {

class Paint : public LiveGridTest {
protected:
    // What the screen shows of the cell area: the window's image as the small repaints left it.
    static QImage Shown(CUGCtrl& grid) { return Shown(grid.m_cellArea); }
    static QImage Shown(CWnd* window) {
        QWidget* area = window->GetWidget();
        QApplication::processEvents();
        const QPoint at = area->mapTo(area->window(), QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(area->window()->winId(), at.x(), at.y(), area->width(), area->height())
            .toImage();
    }
};

TEST_F(Paint, CellsDrawnPerPass) {
    LoggingGrid grid;
    Make(grid, 10, 1000);
    grid.MoveToCell(1, 5);
    struct Case {
        const char* name;
        void (*act)(LoggingGrid&);
        int cells;
        int rowHeadings;
    };
    const Case cases[] = {
        {"a paint the toolkit asks for", [](LoggingGrid& g) {
             CRect small(0, 0, 5, 5);
             g.m_cellArea->InvalidateRect(&small);
             g.m_cellArea->UpdateWindow();
         }, 40, 0},
        {"a step down", [](LoggingGrid& g) { Key(g, VK_DOWN); }, 2, 2},
        {"a step right", [](LoggingGrid& g) { Key(g, VK_RIGHT); }, 2, 0},
        // The uncovered row, and the current cell every move queues again. The row heading
        // grows one range over the uncovered rows and the current row.
        {"a scroll by one row", [](LoggingGrid& g) { g.ScrollRows(1); }, 4 + 1, 5},
        {"a scroll by one row, the current cell out of view", [](LoggingGrid& g) {
             g.SetTopRow(300);
             ResetCounts(g);
             g.ScrollRows(1);
         }, 4, 10},
        {"a scroll back by one row", [](LoggingGrid& g) { g.ScrollRows(0); }, 4, 1},
        {"a jump", [](LoggingGrid& g) { g.MoveToRow(700); }, 40, 10},
        {"a jump back by Ctrl+Home", [](LoggingGrid& g) { Key(g, VK_HOME, false, true); }, 40, 10},
        // A repaint request queues the current cell as a move does.
        {"one cell repainted", [](LoggingGrid& g) { g.RepaintCell(2, 3); }, 1 + 1, 0},
        {"a range", [](LoggingGrid& g) { g.RepaintCellRange(0, 2, 1, 4); }, 6 + 1, 0},
        {"a range out of view", [](LoggingGrid& g) { g.RepaintCellRange(0, 500, 3, 600); }, 0 + 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetCounts(grid);
        c.act(grid);
        QApplication::processEvents();
        EXPECT_EQ(grid.m_cellArea->m_cellsDrawn, c.cells);
        EXPECT_EQ(grid.m_sideHeading->m_cellsDrawn, c.rowHeadings);
    }
    // The pass writes the last column and row it reached.
    grid.m_cellArea->RedrawAll();
    EXPECT_EQ(grid.m_GI->m_rightColumn, 4);
    EXPECT_EQ(grid.m_GI->m_bottomRow, 10);
}

TEST_F(Paint, WholeRowSelectionRepaintsBothRows) {
    LoggingGrid grid;
    Make(grid, 10, 100);
    grid.SetSelectionMode(1);
    grid.SetWholeRowSelection(1);
    grid.MoveToCell(0, 3);
    ResetCounts(grid);
    Key(grid, VK_DOWN);
    // The old and the new current row over the four columns shown (the selection's stripes
    // are the same rows).
    EXPECT_EQ(grid.m_cellArea->m_cellsDrawn, 8);
    EXPECT_EQ(grid.m_sideHeading->m_cellsDrawn, 2);
}

TEST_F(Paint, SmallRepaintsLeaveTheFullPicture) {
    LoggingGrid grid;
    Make(grid, 10, 1000);
    grid.SetSelectionMode(1);
    grid.FreezeLeftColumns(1);
    grid.AdjustLayout();
    QWidget* area = grid.m_cellArea->GetWidget();
    const QImage blank = Shown(grid);
    ASSERT_FALSE(blank.isNull());
    // Steps, a Shift extension, wheel notches, a page, columns scrolled right and back.
    Key(grid, VK_DOWN);
    Key(grid, VK_RIGHT);
    Key(grid, VK_DOWN, true);
    Key(grid, VK_RIGHT, true);
    for (const int delta : {-120, -120, 120, -360}) {
        QWheelEvent e(QPointF(50, 50), area->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &e);
    }
    Key(grid, VK_NEXT);
    Key(grid, VK_RIGHT);
    Key(grid, VK_RIGHT);
    Key(grid, VK_RIGHT);
    Key(grid, VK_RIGHT);
    grid.ScrollColumns(0);
    grid.ScrollRows(1);
    const QImage incremental = Shown(grid);
    grid.m_cellArea->RedrawAll();
    const QImage full = Shown(grid);
    EXPECT_EQ(incremental, full);
    EXPECT_NE(incremental, blank);
    // The frozen column stays where it was, fenced off by a black line.
    const int x = grid.m_GI->m_frozenWidth - 1;
    EXPECT_EQ(QColor(full.pixel(x, 30)), QColor(Qt::black));
    EXPECT_EQ(grid.LeftColumn(), 3);
}

TEST_F(Paint, JumpsToTheEndsClearWhatLiesBeyondTheLastRowAndColumn) {
    // Rows of 30 and a wider last column: the last screen leaves a blank strip below the last
    // row and beside the last column, which must not keep the picture of the screen before.
    LoggingGrid grid;
    Make(grid, 10, 1000);
    grid.SetStandardRowHeight(30);
    grid.SetColumnWidthAt(9, 100);
    grid.AdjustLayout();
    Key(grid, VK_END, false, true);
    Key(grid, VK_END);
    ASSERT_EQ(grid.CurrentRow(), 999);
    ASSERT_EQ(grid.CurrentColumn(), 9);
    const QImage cells = Shown(grid), rowHeading = Shown(grid.m_sideHeading),
                 columnHeading = Shown(grid.m_topHeading);
    grid.m_cellArea->RedrawAll();
    grid.m_sideHeading->Invalidate(FALSE);
    grid.m_topHeading->Invalidate(FALSE);
    EXPECT_EQ(cells, Shown(grid));
    EXPECT_EQ(rowHeading, Shown(grid.m_sideHeading));
    EXPECT_EQ(columnHeading, Shown(grid.m_topHeading));
}

TEST_F(Paint, EmptySheetShowsOnlyTheBackground) {
    for (const bool noRows : {true, false}) {
        SCOPED_TRACE(noRows ? "no rows" : "no columns");
        LoggingGrid grid;
        ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 357, 237), &top, 10));
        if (noRows) grid.SetColumnTotal(3, FALSE);
        else grid.SetRowTotal(3, FALSE);
        grid.AdjustLayout();
        grid.m_cellArea->m_cellsDrawn = 0;
        const QImage shown = grid.m_cellArea->GetWidget()->grab().toImage();
        EXPECT_EQ(grid.m_cellArea->m_cellsDrawn, 0);
        const QColor background(GetRValue(GetSysColor(COLOR_WINDOW)), GetGValue(GetSysColor(COLOR_WINDOW)),
                                GetBValue(GetSysColor(COLOR_WINDOW)));
        for (const QPoint p : {QPoint(1, 1), QPoint(150, 100), QPoint(shown.width() - 1, shown.height() - 1)})
            EXPECT_EQ(QColor(shown.pixel(p)), background);
        grid.DestroyWindow();
    }
}

TEST_F(Paint, FrameOnlyWhileFocused) {
    LoggingGrid grid;
    Make(grid, 6, 30);
    CWnd other;
    ASSERT_TRUE(other.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(400, 0, 450, 50), &top, 5));
    grid.MoveToCell(2, 2);
    const QImage focused = Shown(grid);
    ResetCounts(grid);
    other.SetFocus();
    EXPECT_EQ(grid.m_cellArea->m_cellsDrawn, 1);
    EXPECT_EQ(grid.frames, 0);
    const QImage unfocused = Shown(grid);
    EXPECT_NE(focused, unfocused);
    grid.m_cellArea->SetFocus();
    EXPECT_EQ(grid.frames, 1);
    EXPECT_EQ(Shown(grid), focused);
}

}  // namespace
}  // namespace gridtest
