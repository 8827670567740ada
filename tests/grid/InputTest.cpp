// Input in the cell area: the navigation keys, the wheel with its notches, clicks outside the
// cells and while editing, and the drag selection that steps on by a timer while the pointer
// rests outside.
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include "LiveGrid.h"

namespace gridtest {
namespace {

class Input : public LiveGridTest {};

TEST_F(Input, NavigationKeys) {
    struct KeyGrid : LoggingGrid {
        UINT swallow = 0;
        void OnKeyDown(UINT* key, BOOL) override {
            if (*key == swallow) *key = 0;
        }
    } grid;
    Make(grid, 10, 100);
    struct Case {
        const char* name;
        int startColumn, startRow;
        UINT key;
        bool ctrl;
        int column, row;
    };
    const Case cases[] = {
        {"left", 2, 5, VK_LEFT, false, 1, 5},
        {"right", 2, 5, VK_RIGHT, false, 3, 5},
        {"up", 2, 5, VK_UP, false, 2, 4},
        {"down", 2, 5, VK_DOWN, false, 2, 6},
        {"page up", 2, 15, VK_PRIOR, false, 2, 5},
        {"page down", 2, 5, VK_NEXT, false, 2, 15},
        {"Home: first column", 2, 5, VK_HOME, false, 0, 5},
        {"End: last column", 2, 5, VK_END, false, 9, 5},
        {"Ctrl+Home: first row", 2, 5, VK_HOME, true, 2, 0},
        {"Ctrl+End: last row", 2, 5, VK_END, true, 2, 99},
        {"another key", 2, 5, VK_F1, false, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.MoveToCell(c.startColumn, c.startRow);
        Key(grid, c.key, false, c.ctrl);
        EXPECT_EQ(grid.CurrentColumn(), c.column);
        EXPECT_EQ(grid.CurrentRow(), c.row);
    }
    // An owner that turns the key into 0 stops the navigation.
    grid.swallow = VK_DOWN;
    grid.MoveToCell(2, 5);
    Key(grid, VK_DOWN);
    EXPECT_EQ(grid.CurrentRow(), 5);
}

TEST_F(Input, WheelNotches) {
    LoggingGrid grid;
    Make(grid, 10, 100);
    grid.MoveToCell(1, 12);
    struct Case {
        const char* name;
        std::vector<short> deltas;
        int top;
    };
    const Case cases[] = {
        {"one notch up", {120}, 7},
        {"two notches down", {-240}, 16},
        {"three small deltas make one notch", {-40, -40, -40}, 13},
        {"a turn drops what was left", {-80, 80, 40}, 7},
        {"a rest kept for the next", {60, 60}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.SetTopRow(10);
        for (const short d : c.deltas)
            grid.m_cellArea->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(d)), At(10, 10));
        EXPECT_EQ(grid.TopRow(), c.top);
        EXPECT_EQ(grid.CurrentRow(), 12);
        EXPECT_EQ(grid.m_GI->m_nextMoveMode, 4);
    }
    // The toolkit's small deltas reach the grid as whole notches.
    grid.SetTopRow(10);
    QWidget* area = grid.m_cellArea->GetWidget();
    for (int i = 0; i < 3; ++i) {
        QWheelEvent e(QPointF(20, 20), area->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -40), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &e);
    }
    EXPECT_EQ(grid.TopRow(), 13);
}

TEST_F(Input, ClicksOutsideTheCellsAndWhileEditing) {
    LoggingGrid grid;
    Make(grid, 3, 5);
    grid.MoveToCell(1, 1);
    grid.Take();
    // Right of the last column: the owner hears of the press with no cell.
    grid.m_cellArea->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(300, 10));
    grid.m_cellArea->SendMessage(WM_LBUTTONUP, 0, At(300, 10));
    EXPECT_EQ(grid.Take(), (std::vector<std::string>{"left button -1,-1 1", "left button -1,-1 0"}));
    EXPECT_EQ(grid.CurrentColumn(), 1);
    // While the editor is open a press does nothing; the release still reaches the owner.
    ASSERT_EQ(grid.BeginEditCurrent(), 0);
    grid.Take();
    grid.m_cellArea->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(170, 50));
    grid.m_cellArea->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(170, 70));
    grid.m_cellArea->SendMessage(WM_LBUTTONUP, 0, At(170, 50));
    EXPECT_EQ(grid.Take(), (std::vector<std::string>{"left button 2,2 0"}));
    EXPECT_EQ(grid.CurrentRow(), 1);
    EXPECT_TRUE(grid.IsEditing());
}

TEST_F(Input, DragSelectionStepsOnByATimer) {
    LoggingGrid grid;
    Make(grid, 10, 1000);
    grid.SetSelectionMode(1);
    CUGGrid* area = grid.m_cellArea;
    platform_testing::SetKeyDown(VK_LBUTTON, true);
    area->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(100, 30));
    ASSERT_EQ(grid.CurrentRow(), 1);
    // Inside the window the selection follows the pointer.
    area->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(180, 90));
    EXPECT_EQ(grid.m_GI->m_targetColumn, 2);
    EXPECT_EQ(grid.m_GI->m_targetRow, 4);
    // Below it, one row per step, about twenty a second, while the pointer rests.
    area->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(180, 230));
    EXPECT_EQ(grid.m_GI->m_targetRow, 5);
    QTest::qWait(520);
    const int grown = grid.m_GI->m_targetRow;
    EXPECT_GE(grown, 5 + 5);
    EXPECT_LE(grown, 5 + 14);
    EXPECT_EQ(grid.CurrentRow(), 1);  // the anchor stays
    EXPECT_GT(grid.TopRow(), 0);      // the rows scrolled in
    // The release stops it.
    area->SendMessage(WM_LBUTTONUP, 0, At(180, 230));
    platform_testing::SetKeyDown(VK_LBUTTON, false);
    QTest::qWait(200);
    EXPECT_EQ(grid.m_GI->m_targetRow, grown);
    EXPECT_EQ(grid.m_GI->m_nextMoveMode, 0);
    // So does the loss of the capture.
    platform_testing::SetKeyDown(VK_LBUTTON, true);
    area->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(100, 30));
    area->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(-20, 30));
    const int column = grid.m_GI->m_targetColumn;
    area->SendMessage(WM_CAPTURECHANGED, 0, 0);
    QTest::qWait(200);
    EXPECT_EQ(grid.m_GI->m_targetColumn, column);
    platform_testing::SetKeyDown(VK_LBUTTON, false);
    // And the window going away.
    platform_testing::SetKeyDown(VK_LBUTTON, true);
    area->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(100, 30));
    area->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(100, 300));
    grid.DestroyWindow();
    QTest::qWait(120);
    platform_testing::SetKeyDown(VK_LBUTTON, false);
}

}  // namespace
}  // namespace gridtest
