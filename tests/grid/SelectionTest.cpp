// The selection list and the redraw regions: blocks and their extension, the stripes queued for
// repainting, which clears repaint the whole control, the box and the enumeration.
#include <gtest/gtest.h>

#include <QApplication>
#include <utility>
#include <vector>

#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGRedrawRegions.h"
#include "UGSelectionList.h"
#include "VirtualKeys.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;
using Ranges = std::vector<std::vector<int>>;

class Selection : public ::testing::Test {
protected:
    void SetUp() override {
        platform_testing::ResetKeyboardState();
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &top, 10));
        grid.SetColumnTotal(10, FALSE);
        grid.SetRowTotal(10, FALSE);
        list = grid.m_GI->m_selection.get();
        list->SetMode(1);
        regions = &grid.m_cellArea->m_redraw;
        regions->Clear();
    }
    void TearDown() override {
        platform_testing::ResetKeyboardState();
        top.DestroyWindow();
    }

    Cells Enumerate() {
        Cells out;
        int c = 0, r = 0;
        for (int rc = list->FirstSelected(&c, &r); rc == 0; rc = list->NextSelected(&c, &r)) out.emplace_back(c, r);
        return out;
    }
    Ranges Queued() const {
        Ranges out;
        for (const auto& r : regions->Ranges()) out.push_back({r.left, r.top, r.right, r.bottom});
        return out;
    }
    // Whether the control was repainted as a whole (a drawing pass of the cell area) since the
    // repaints were last settled.
    bool WholeRepaintPending() {
        QApplication::processEvents();
        return grid.m_cellArea->m_passes > 0;
    }
    void SettleRepaints() {
        QApplication::processEvents();
        grid.m_cellArea->m_passes = 0;
    }

    CWnd top;
    CUGCtrl grid;
    CUGSelectionList* list = nullptr;
    CUGRedrawRegions* regions = nullptr;
};

TEST_F(Selection, OverlappingBlocksEnumerateEachCellOnceInRowMajorOrder) {
    grid.m_GI->m_currentColumn = 1;
    grid.m_GI->m_currentRow = 1;
    // A block by Shift-extension, then a Ctrl click outside it and a drag from there.
    list->PressSelect(1, 1, 0);
    platform_testing::SetKeyDown(VK_SHIFT, true);
    list->KeySelect(3, 2);
    platform_testing::SetKeyDown(VK_SHIFT, false);
    list->PressSelect(2, 3, MK_CONTROL);
    list->DragTo(4, 2);
    EXPECT_EQ(list->BlockCount(), 2);
    EXPECT_EQ(Enumerate(), (Cells{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {2, 3}, {3, 3}, {4, 3}}));
    int c = 0, r = 0;
    EXPECT_EQ(list->NextSelected(&c, &r), 1);  // the end stays the end
    int block = -1;
    EXPECT_TRUE(list->IsSelected(3, 2, &block));
    EXPECT_EQ(block, 0);
    EXPECT_TRUE(list->IsSelected(4, 3, &block));
    EXPECT_EQ(block, 1);
    EXPECT_FALSE(list->IsSelected(1, 3));
}

TEST_F(Selection, EnumerationBoxTakesInTheCurrentCell) {
    grid.m_GI->m_currentColumn = 0;
    grid.m_GI->m_currentRow = 0;
    list->StartBlock(5, 5);
    list->StartBlock(5, 8);
    EXPECT_EQ(Enumerate(), (Cells{{5, 5}, {5, 8}}));
    // Without any block the first cell is the current one, and the next is the end.
    list->ClearAll();
    int c = -9, r = -9;
    EXPECT_EQ(list->FirstSelected(&c, &r), 0);
    EXPECT_EQ(std::make_pair(c, r), std::make_pair(0, 0));
    EXPECT_EQ(list->NextSelected(&c, &r), 1);
}

TEST_F(Selection, ExtensionQueuesTheStripesItChanges) {
    list->StartBlock(2, 2);
    EXPECT_TRUE(regions->Ranges().empty());
    list->ExtendBlock(4, 4);
    EXPECT_EQ(Queued(), (Ranges{{2, 2, 4, 4}, {2, 2, 4, 4}}));
    regions->Clear();
    list->ExtendBlock(4, 6);
    EXPECT_EQ(Queued(), (Ranges{{2, 4, 4, 6}}));
    regions->Clear();
    list->ExtendBlock(4, 4);
    EXPECT_EQ(Queued(), (Ranges{{2, 4, 4, 6}}));
    regions->Clear();
    list->ExtendBlock(1, 4);
    EXPECT_EQ(Queued(), (Ranges{{1, 2, 4, 4}}));
    int anchorColumn = 0, anchorRow = 0;
    EXPECT_EQ(list->GetAnchor(&anchorColumn, &anchorRow), 0);
    EXPECT_EQ(std::make_pair(anchorColumn, anchorRow), std::make_pair(2, 2));
}

TEST_F(Selection, ClearingRepaintsEverythingAfterADragOrASecondBlock) {
    struct Case {
        const char* name;
        void (*make)(CUGSelectionList*);
        bool repaints;
    };
    const Case cases[] = {
        {"single click", [](CUGSelectionList* l) { l->PressSelect(3, 3, 0); }, false},
        {"click and drag", [](CUGSelectionList* l) {
             l->PressSelect(3, 3, 0);
             l->DragTo(4, 5);
         }, true},
        {"two blocks", [](CUGSelectionList* l) {
             l->PressSelect(3, 3, 0);
             l->PressSelect(6, 6, MK_CONTROL);
         }, true},
        {"extended to itself", [](CUGSelectionList* l) {
             l->StartBlock(3, 3);
             l->ExtendBlock(3, 3);
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->ClearAll();
        c.make(list);
        SettleRepaints();
        list->ClearAll();
        EXPECT_EQ(WholeRepaintPending(), c.repaints);
    }
}

TEST_F(Selection, PressesKeysAndRightClicks) {
    // A plain press replaces the selection and queues the old box (an extended block would
    // repaint everything instead).
    list->StartBlock(1, 1);
    list->StartBlock(1, 2);
    list->ClearAll();
    list->StartBlock(2, 1);
    regions->Clear();
    EXPECT_EQ(list->PressSelect(5, 5, 0), 0);
    EXPECT_EQ(Queued(), (Ranges{{2, 1, 2, 1}}));
    EXPECT_EQ(list->BlockCount(), 1);
    // Shift extends the open block from its anchor.
    EXPECT_EQ(list->PressSelect(7, 6, MK_SHIFT), 0);
    EXPECT_TRUE(list->IsSelected(6, 5));
    // The cell last handled by a press is not handled again.
    EXPECT_EQ(list->PressSelect(7, 6, MK_SHIFT), 1);
    EXPECT_EQ(list->DragTo(7, 6), 1);
    // A key with Ctrl starts another block and keeps the first.
    platform_testing::SetKeyDown(VK_CONTROL, true);
    EXPECT_EQ(list->KeySelect(0, 0), 0);
    platform_testing::SetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(list->BlockCount(), 2);
    // A right click inside keeps the selection; outside it replaces it.
    EXPECT_EQ(list->SelectIfNotSelected(6, 6), 1);
    EXPECT_EQ(list->BlockCount(), 2);
    EXPECT_EQ(list->SelectIfNotSelected(9, 9), 0);
    EXPECT_EQ(list->BlockCount(), 1);
    EXPECT_TRUE(list->IsSelected(9, 9));
    // A plain key replaces the selection.
    EXPECT_EQ(list->KeySelect(8, 8), 0);
    EXPECT_FALSE(list->IsSelected(9, 9));
    EXPECT_TRUE(list->IsSelected(8, 8));
}

TEST_F(Selection, BoxAndWholeRows) {
    int l, t, r, b;
    EXPECT_EQ(list->GetSelectionBox(&l, &t, &r, &b), 2);
    list->StartBlock(1, 1);
    list->ExtendBlock(2, 2);
    list->StartBlock(6, 6);
    list->ExtendBlock(5, 5);
    ASSERT_EQ(list->GetSelectionBox(&l, &t, &r, &b), 0);
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{1, 1, 6, 6}));
    regions->Clear();
    list->QueueRepaint(regions);
    EXPECT_EQ(Queued(), (Ranges{{1, 1, 6, 6}}));
    list->SetMode(2);
    EXPECT_EQ(list->BlockCount(), 0);
    list->StartBlock(4, 3);
    ASSERT_EQ(list->GetSelectionBox(&l, &t, &r, &b), 0);
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{0, 3, 9, 3}));
}

TEST(RedrawRegions, RangesBoxAndCells) {
    CUGRedrawRegions regions;
    EXPECT_FALSE(regions.IsCellInRanges(0, 0));
    regions.ExtendFirstRange(2, 2, 3, 3);
    regions.AddRange(10, 0, 10, 0);
    regions.AddCellAsRange(4, 9);
    EXPECT_EQ(regions.Box().left, 2);
    EXPECT_EQ(regions.Box().top, 0);
    EXPECT_EQ(regions.Box().right, 10);
    EXPECT_EQ(regions.Box().bottom, 9);
    regions.ExtendFirstRange(1, 5, 1, 5);
    EXPECT_EQ(regions.Ranges().front().left, 1);
    EXPECT_EQ(regions.Ranges().front().bottom, 5);
    EXPECT_EQ(regions.Box().left, 1);
    struct Case {
        int column, row;
        BOOL in;
    };
    for (const Case c : {Case{1, 4, TRUE}, Case{4, 9, TRUE}, Case{10, 0, TRUE}, Case{5, 5, FALSE},
                         Case{0, 0, FALSE}, Case{11, 0, FALSE}}) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        EXPECT_EQ(regions.IsCellInRanges(c.column, c.row), c.in);
    }
    regions.AddCell(7, 7);
    regions.AddCell(7, 7);
    EXPECT_TRUE(regions.IsCellInList(7, 7));
    EXPECT_FALSE(regions.IsCellInList(7, 8));
    regions.Clear();
    EXPECT_FALSE(regions.IsCellInRanges(1, 4));
    EXPECT_FALSE(regions.IsCellInList(7, 7));
}

}  // namespace
