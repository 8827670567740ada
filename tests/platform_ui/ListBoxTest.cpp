// List boxes: selection kinds, caret and top index, prefix search, owner-drawn rows without data.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "CheckListBox.h"
#include "Dc.h"
#include "ListBox.h"

namespace {

// Each test builds its list inside a fresh, active top window and destroys that window afterwards.
class ListBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE,
                                 CRect(0, 0, 300, 300), nullptr, 0));
        QApplication::setActiveWindow(top.GetWidget());
    }
    void TearDown() override { top.DestroyWindow(); }
    QPoint RowPoint(CListBox& list, int row) {
        CRect r;
        list.GetItemRect(row, &r);
        return QPoint(r.left + 5, r.top + r.Height() / 2);
    }
    CWnd top;
};

TEST_F(ListBoxes, ExtendedSelectionByClicksAndKeys) {
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | LBS_NOTIFY,
                            CRect(0, 0, 200, 280), &top, 300));
    for (const char* s :
         {"apple", "Banana", "cherry", "date", "elder", "fig", "grape", "berry", "kiwi", "lime"})
        list.AddString(s);
    // Mouse clicks must go to the scroll area's viewport, the child that holds the rows, so the
    // test finds it by the toolkit's object name.
    QWidget* vp = list.GetWidget()->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    ASSERT_NE(vp, nullptr);
    auto click = [&](int row, Qt::KeyboardModifiers mods) {
        CRect r;
        list.GetItemRect(row, &r);
        // Item rectangles are in the list's coordinates; subtracting the viewport's y offset turns
        // them into the viewport's, and the point lies 5 pixels in at the row's vertical middle.
        QTest::mouseClick(vp, Qt::LeftButton, mods,
                          QPoint(r.left + 5, r.top + r.Height() / 2 - vp->y()));
    };
    // A click selects row 2, a Shift click extends to 5 (rows 2 to 5), and a Control click adds 8:
    // five rows, with caret and anchor both on 8.
    click(2, Qt::NoModifier);
    click(5, Qt::ShiftModifier);
    click(8, Qt::ControlModifier);
    EXPECT_EQ(list.GetSelCount(), 5);
    int items[10] = {};
    ASSERT_EQ(list.GetSelItems(10, items), 5);
    EXPECT_EQ(std::vector<int>(items, items + 5), (std::vector<int>{2, 3, 4, 5, 8}));
    EXPECT_EQ(list.GetCaretIndex(), 8);
    EXPECT_EQ(list.GetAnchorIndex(), 8);
    // Shift+Down extends from the anchor; a plain Down selects one row.
    list.SetFocus();
    // From anchor 8, Shift+Down selects 8 and 9 and drops the earlier rows, so the count is 2.
    QTest::keyClick(list.GetWidget(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(list.GetSelCount(), 2);
    EXPECT_EQ(list.GetSel(8), 1);
    EXPECT_EQ(list.GetSel(9), 1);
    QTest::keyClick(list.GetWidget(), Qt::Key_Home);
    EXPECT_EQ(list.GetSelCount(), 1);
    EXPECT_EQ(list.GetSel(0), 1);
    // Adds 6 and 7 to the selected row 0, making three.
    list.SelItemRange(TRUE, 6, 7);
    EXPECT_EQ(list.GetSelCount(), 3);
    // Deleting a row moves the selection with its rows.
    list.DeleteString(0);
    EXPECT_EQ(list.GetSel(5), 1);
    EXPECT_EQ(list.GetSel(6), 1);
}

TEST_F(ListBoxes, PrefixSearchIgnoresCaseAndTopIndexClamps) {
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 200, 36), &top, 301));
    // A 36-pixel list with 16-pixel rows shows two whole rows.
    list.SetItemHeight(0, 16);  // two rows show
    for (const char* s : {"apple", "Banana", "cherry", "berry", "apricot"}) list.AddString(s);
    EXPECT_EQ(list.FindString(-1, "AP"), 0);
    // The search starts after the given row, so from 0 it skips "apple" and finds "apricot" at 4;
    // from 4 it wraps back to 0.
    EXPECT_EQ(list.FindString(0, "ap"), 4);
    EXPECT_EQ(list.FindString(4, "ap"), 0);  // wraps around
    // Exact matching also ignores case.
    EXPECT_EQ(list.FindStringExact(-1, "BERRY"), 3);
    EXPECT_EQ(list.FindString(-1, "zz"), LB_ERR);
    list.SetCurSel(0);
    list.SetFocus();
    QTest::keyClick(list.GetWidget(), Qt::Key_B);  // typing picks the next row that begins so
    EXPECT_EQ(list.GetCurSel(), 1);
    // A second B from "Banana" moves on to "berry", the next row beginning with b.
    QTest::keyClick(list.GetWidget(), Qt::Key_B);
    EXPECT_EQ(list.GetCurSel(), 3);
    // Success returns 0.
    EXPECT_EQ(list.SetTopIndex(2), 0);
    EXPECT_EQ(list.GetTopIndex(), 2);
    list.SetTopIndex(4);
    // Five rows with two showing: the highest top index is 5 - 2 = 3.
    EXPECT_EQ(list.GetTopIndex(), 3);  // the last row at the bottom, not alone at the top
    EXPECT_EQ(list.SetTopIndex(99), LB_ERR);
}

// An owner-drawn list without data: rows exist only as a count.
class RowsList : public CListBox {
public:
    // Copies of every DRAWITEMSTRUCT the list passed, in call order, so tests can see which rows
    // were drawn and in which state.
    std::vector<DRAWITEMSTRUCT> drawn;
    // Fills the row blue when selected and white otherwise, then writes its number, so a pixel
    // read from the image tells the selection.
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        drawn.push_back(*dis);
        CDC* dc = CDC::FromHandle(dis->hDC);
        CString text;
        text.Format("row %u", dis->itemID);
        dc->FillSolidRect(&dis->rcItem,
                          (dis->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : RGB(255, 255, 255));
        dc->TextOut(dis->rcItem.left + 2, dis->rcItem.top, text);
    }
};

TEST_F(ListBoxes, OwnerDrawnRowsWithoutDataDrawOnlyWhatShows) {
    RowsList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NODATA |
                                LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT,
                            CRect(0, 0, 200, 160), &top, 302));
    list.SetItemHeight(0, 16);
    // With LBS_NODATA the list holds no strings, so adding one fails.
    EXPECT_EQ(list.AddString("x"), LB_ERR);  // no data: only a count
    ASSERT_EQ(list.SetCount(1000000), 0);
    EXPECT_EQ(list.GetCount(), 1000000);
    // The 160-pixel list with 16-pixel rows shows ten rows from 999990, with 999995 and 999996
    // selected among them.
    list.SetTopIndex(999990);
    list.SelItemRange(TRUE, 999995, 999996);
    // Drops draws from creation and earlier calls, so only those of the grab count.
    list.drawn.clear();
    const QImage shot = list.GetWidget()->grab().toImage();
    ASSERT_FALSE(list.drawn.empty());
    // Allows a partial row or two beyond the ten whole ones.
    EXPECT_LE(list.drawn.size(), 12u);  // a screenful, not a million
    bool sawSelected = false;
    for (const DRAWITEMSTRUCT& d : list.drawn) {
        EXPECT_GE(d.itemID, 999990u);
        EXPECT_EQ(d.itemAction, ODA_DRAWENTIRE);
        EXPECT_EQ(d.CtlType, ODT_LISTBOX);
        EXPECT_EQ(d.CtlID, 302u);
        EXPECT_EQ(static_cast<bool>(d.itemState & ODS_SELECTED),
                  d.itemID == 999995 || d.itemID == 999996);
        sawSelected = sawSelected || (d.itemState & ODS_SELECTED);
    }
    EXPECT_TRUE(sawSelected);
    // Row 999995 is fifth below the top row, spanning y 80 to 95; y 89 lies inside it, and x 150
    // is past its text, on the fill.
    EXPECT_EQ(shot.pixelColor(150, 5 * 16 + 8 + 1),
              QColor(0, 0, 255));  // row 999995, fifth from the top
}

TEST_F(ListBoxes, AnInvalidatedRowIsDrawnAgainOnTheScreen) {
    RowsList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NODATA |
                                LBS_NOINTEGRALHEIGHT,
                            CRect(0, 0, 200, 160), &top, 303));
    list.SetItemHeight(0, 16);
    ASSERT_EQ(list.SetCount(20), 0);
    // Lets the first paint happen, so the draws recorded afterwards come from the invalidation
    // alone.
    QApplication::processEvents();
    // A row's rectangle invalidated: drawn by the update, without anyone grabbing the image.
    for (const bool now : {true, false}) {
        list.drawn.clear();
        CRect row;
        ASSERT_NE(list.GetItemRect(3, &row), LB_ERR);
        // Only row 3's rectangle is invalidated; it is then drawn either at once by UpdateWindow
        // or later by the event loop.
        list.InvalidateRect(&row);
        if (now)
            list.UpdateWindow();
        else
            QApplication::processEvents();
        bool drewRow = false;
        for (const DRAWITEMSTRUCT& d : list.drawn) drewRow = drewRow || d.itemID == 3;
        EXPECT_TRUE(drewRow) << (now ? "UpdateWindow" : "the event loop");
    }
}

TEST_F(ListBoxes, CheckListRowsToggleBySpace) {
    CCheckListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 200, 100), &top, 303));
    list.AddString("a");
    list.AddString("b");
    list.SetCheck(1, 1);
    EXPECT_EQ(list.GetCheck(0), 0);
    EXPECT_EQ(list.GetCheck(1), 1);
    list.SetCurSel(0);
    list.SetCaretIndex(0);
    list.SetFocus();
    // Space toggles the check of the caret row, here the unchecked row 0.
    QTest::keyClick(list.GetWidget(), Qt::Key_Space);
    EXPECT_EQ(list.GetCheck(0), 1);
}

}  // namespace
