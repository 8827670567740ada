#pragma once
// A live grid in a shown window for the tests of moving, painting, sizing and editing: a
// subclass that logs its notifications (and can be told to refuse or to add rows), and a
// fixture whose cell area is 300 x 200 pixels: four columns of 75 and ten rows of 20 fit
// exactly, with both scroll bars shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "UGCtrl.h"
#include "UGEdit.h"
#include "UGGrid.h"
#include "UGSideHdg.h"
#include "UGTopHdg.h"
#include "VirtualKeys.h"

namespace gridtest {

inline std::string Str(int v) { return std::to_string(v); }

class LoggingGrid : public CUGCtrl {
public:
    std::vector<std::string> log;
    int refuseMoves = 0;        // QueryCurrentCellMove answers 0
    int refuseScrolls = 0;      // QueryTopLeftMove answers 0
    int rowsAddedPastEnd = 0;   // rows NotifyMovedPastLastRow adds
    bool appendOnce = false;    // ... the next time only
    int frames = 0;             // current-cell frames drawn

    int QueryCurrentCellMove(int, int, int, int) override { return refuseMoves ? 0 : 1; }
    int QueryTopLeftMove(int, int, int, int) override { return refuseScrolls ? 0 : 1; }
    void NotifyMovedPastLastRow(int rowCount, int rowsPast, int) override {
        log.push_back("past " + Str(rowCount) + "," + Str(rowsPast));
        if (rowsAddedPastEnd > 0) {
            SetRowTotal(RowCount() + rowsAddedPastEnd, FALSE);
            if (appendOnce) rowsAddedPastEnd = 0;
        }
    }
    void NotifyColumnChanged(int o, int n) override { log.push_back("column " + Str(o) + ">" + Str(n)); }
    void NotifyRowChanged(int o, int n) override { log.push_back("row " + Str(o) + ">" + Str(n)); }
    void OnCellChange(int oc, int nc, int orow, int nrow) override {
        log.push_back("cell " + Str(oc) + "," + Str(orow) + ">" + Str(nc) + "," + Str(nrow));
    }
    void NotifyLeftColumnChanged(int o, int n) override { log.push_back("left " + Str(o) + ">" + Str(n)); }
    void NotifyTopRowChanged(int o, int n) override { log.push_back("top " + Str(o) + ">" + Str(n)); }
    void NotifyReselectedCell(int c, int r) override { log.push_back("reselected " + Str(c) + "," + Str(r)); }
    void NotifyCellLeftButton(int c, int r, BOOL down, const RECT*, const POINT*, BOOL) override {
        log.push_back("left button " + Str(c) + "," + Str(r) + " " + Str(down));
    }
    void DrawCurrentCellFrame(CDC* dc, RECT* rect) override {
        ++frames;
        CUGCtrl::DrawCurrentCellFrame(dc, rect);
    }
    // Only what the test asks to see.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};

class LiveGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform_testing::ResetKeyboardState();
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 500, 400), nullptr, 0));
        QApplication::setActiveWindow(top.GetWidget());
    }
    void TearDown() override {
        platform_testing::ResetKeyboardState();
        top.DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Columns of 75 and rows of 20 with their texts "c,r"; the cell area is 300 x 200 as long as
    // both scroll bars are needed.
    void Make(LoggingGrid& grid, int columns, int rows, bool uniform = true) {
        ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 357, 237), &top, 10));
        grid.SetAllRowsSameHeight(uniform ? 1 : 0);
        grid.SetColumnTotal(columns, FALSE);
        grid.SetRowTotal(rows, FALSE);
        for (int r = 0; r < rows && r < 60; ++r)
            for (int c = 0; c < columns; ++c) grid.PutCellText(c, r, (Str(c) + "," + Str(r)).c_str());
        grid.AdjustLayout();
        QApplication::processEvents();
        grid.m_cellArea->SetFocus();
        grid.Take();
    }
    // The cell area's drawing counts from now on.
    static void ResetCounts(LoggingGrid& grid) {
        grid.m_cellArea->m_cellsDrawn = 0;
        grid.m_cellArea->m_passes = 0;
        grid.m_sideHeading->m_cellsDrawn = 0;
        grid.frames = 0;
    }
    static void Key(CUGCtrl& grid, UINT key, bool shift = false, bool ctrl = false) {
        platform_testing::SetKeyDown(VK_SHIFT, shift);
        platform_testing::SetKeyDown(VK_CONTROL, ctrl);
        grid.m_cellArea->SendMessage(WM_KEYDOWN, key, 1);
        platform_testing::SetKeyDown(VK_SHIFT, false);
        platform_testing::SetKeyDown(VK_CONTROL, false);
    }
    static LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

    CWnd top;
};

}  // namespace gridtest
