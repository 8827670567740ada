// The check box and the drop list in a live grid: toggling by the mouse and by Space with their
// truth tests, the list of choices with its place and size, choosing, and the events the owner
// receives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <string>
#include <vector>

#include "Collections.h"
#include "Dc.h"
#include "SysColors.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "VirtualKeys.h"

namespace {

// Records every cell-type notification. For CHECKED, the parameter is the new value. For
// LISTSTART, it is the choice list, which is read first and then extended with extraChoice. For
// LISTCHOSEN, it is the chosen string. LISTCHOSEN is answered with answerChosen and every other
// code with 1.
class EventGrid : public CUGCtrl {
public:
    struct Event {
        int type;
        int column;
        int row;
        int code;
        intptr_t value;
        std::vector<std::string> choices;
        std::string text;
    };
    int NotifyCellTypeEvent(int type, int column, int row, int code, intptr_t param) override {
        // The value stays 0 for every code except CHECKED.
        Event e{type, column, row, code, 0, {}, {}};
        if (code == UG_CT_EVENT_CHECKED) e.value = param;
        if (code == UG_CT_EVENT_LISTSTART) {
            auto* list = reinterpret_cast<CStringList*>(param);
            for (POSITION p = list->GetHeadPosition(); p;) e.choices.push_back(list->GetNext(p).ToStdString());
            // The choice is added after the list was recorded, so events hold the label's choices
            // only.
            if (!extraChoice.empty()) list->AddTail(extraChoice.c_str());
        }
        if (code == UG_CT_EVENT_LISTCHOSEN) e.text = reinterpret_cast<CString*>(param)->ToStdString();
        events.push_back(e);
        return code == UG_CT_EVENT_LISTCHOSEN ? answerChosen : 1;
    }
    std::vector<Event> events;
    int answerChosen = 1;
    std::string extraChoice;
};

// Each test gets a visible 400 x 300 top-level window and a grid of three 100-pixel columns and
// ten rows filling it. Focus changes later in the tests close the drop list.
class CellTypeEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // Keyboard state is reset before and after each test, so a Ctrl set by one test does not
        // carry into the next.
        platform_testing::ResetKeyboardState();
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        QApplication::setActiveWindow(top.GetWidget());
        ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &top, 10));
        grid.m_GI->m_standardColumnWidth = 100;
        grid.SetColumnTotal(3, FALSE);
        grid.SetRowTotal(10, FALSE);
        grid.AdjustLayout();
        // The cell area is 360 x 280: no bar is needed.
        ASSERT_EQ(grid.m_GI->m_cellAreaWidth, 360);
        ASSERT_EQ(grid.m_GI->m_cellAreaHeight, 280);
        checkBox = grid.CellTypeByIndex(UG_CT_CHECKBOX);
        dropList = static_cast<CUGDropListType*>(grid.CellTypeByIndex(UG_CT_DROPLIST));
    }
    void TearDown() override {
        platform_testing::ResetKeyboardState();
        top.DestroyWindow();
        // Widgets deleted later are freed now, before the next test creates its windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void SetCurrent(int column, int row) {
        // Current and target are set together, so the cell types see the same current cell
        // whichever they read.
        grid.m_GI->m_currentColumn = grid.m_GI->m_targetColumn = column;
        grid.m_GI->m_currentRow = grid.m_GI->m_targetRow = row;
    }
    void Put(int column, int row, int type, const char* text, const char* label) {
        CUGCell cell;
        cell.SetCellType(type);
        if (text) cell.SetText(text);
        if (label) cell.SetLabel(label);
        grid.WriteCell(column, row, &cell);
    }
    std::string Text(int column, int row) {
        const char* t = grid.FetchCellText(column, row);
        // "(none)" tells a cell with no text apart from one with empty text.
        return t ? t : "(none)";
    }
    CRect CellRect(int column, int row) {
        CRect r;
        // JoinedRect takes the column and row by pointer, so it works on copies here.
        grid.JoinedRect(&column, &row, &r);
        return r;
    }
    // The list's place in the cell area's pixels.
    CRect ListRect() {
        CRect r;
        dropList->m_listBox.GetWindowRect(&r);
        grid.m_cellArea->ScreenToClient(&r);
        return r;
    }
    void Settle() {
        // Processing events lets a focus change close an open list. The deferred deletes that the
        // close queued then run.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CWnd top;
    EventGrid grid;
    CUGCellType* checkBox = nullptr;
    CUGDropListType* dropList = nullptr;
};

TEST_F(CellTypeEvents, CheckBoxToggles) {
    struct Case {
        const char* text;
        const char* afterClick;
        const char* afterSpace;
    };
    // A click and Space judge the old text differently. From "T", a click stores 1 but Space
    // stores 0. From "0.5", a click stores 0 but Space stores 1.
    const Case cases[] = {
        {"T", "1.000000", "0.000000"},    // drawn unchecked, a click checks it, Space unchecks it
        {"-1", "0.000000", "0.000000"},   // drawn unchecked, a click stores 0
        {"0.5", "0.000000", "1.000000"},  // atol gives 0: Space checks it
        {"", "1.000000", "1.000000"},
        {"1.000000", "0.000000", "0.000000"},
    };
    const CRect rect = CellRect(0, 1);
    // Rows are 20 pixels high, so row 1 spans y 20..40.
    ASSERT_EQ(rect, CRect(0, 20, 100, 40));
    // The box of a 20-pixel row: inner height 19, side 12, from (3, 23) to (15, 35), edges included.
    const POINT inside{3, 23}, corner{15, 35}, outside{16, 30};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Put(0, 1, UG_CT_CHECKBOX, c.text, "ok");
        grid.events.clear();
        EXPECT_EQ(checkBox->OnLeftButton(0, 1, TRUE, &rect, &inside), 0);  // a press does nothing
        EXPECT_EQ(checkBox->OnLeftButton(0, 1, FALSE, &rect, &outside), 0);
        EXPECT_EQ(checkBox->OnDoubleClick(0, 1, &rect, &inside), 0);
        EXPECT_EQ(Text(0, 1), c.text);
        // Only a release inside the box toggles the cell and returns 1.
        EXPECT_EQ(checkBox->OnLeftButton(0, 1, FALSE, &rect, &inside), 1);
        EXPECT_EQ(Text(0, 1), c.afterClick);
        ASSERT_EQ(grid.events.size(), 1u);
        EXPECT_EQ(grid.events[0].type, UG_CT_CHECKBOX);
        EXPECT_EQ(grid.events[0].code, UG_CT_EVENT_CHECKED);
        EXPECT_EQ(grid.events[0].column, 0);
        EXPECT_EQ(grid.events[0].row, 1);
        // The event carries 1 when "1.000000" was stored, and 0 otherwise.
        EXPECT_EQ(grid.events[0].value, std::string(c.afterClick) == "1.000000" ? 1 : 0);
        // A release on the far corner still counts as inside, so the box's edges are included.
        EXPECT_EQ(checkBox->OnLeftButton(0, 1, FALSE, &rect, &corner), 1);

        // Space toggles the current cell, whichever cell the event names.
        Put(0, 1, UG_CT_CHECKBOX, c.text, "ok");
        SetCurrent(0, 1);
        grid.events.clear();
        UINT key = 'x';
        // Any other character is refused with 0 and changes nothing.
        EXPECT_EQ(checkBox->OnCharacter(2, 9, &key), 0);
        key = ' ';
        EXPECT_EQ(checkBox->OnCharacter(2, 9, &key), 1);
        EXPECT_EQ(Text(0, 1), c.afterSpace);
        ASSERT_EQ(grid.events.size(), 1u);
        EXPECT_EQ(grid.events[0].column, 0);
        EXPECT_EQ(grid.events[0].value, std::string(c.afterSpace) == "1.000000" ? 1 : 0);
    }
}

TEST_F(CellTypeEvents, ChoicesAreTheLabelsLinesEachEndedByALineBreak) {
    struct Case {
        const char* label;
        std::vector<std::string> choices;
    };
    // A last line with no line break is dropped. Empty lines are kept as empty choices. An empty
    // label gives no choices.
    const Case cases[] = {
        {"A\nB", {"A"}},
        {"A\nB\n", {"A", "B"}},
        {"\n\nC\n", {"", "", "C"}},
        {"", {}},
    };
    SetCurrent(1, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Put(1, 2, UG_CT_DROPLIST, "x", c.label);
        grid.events.clear();
        // ShowList returns 0 when it opens the list, and the start event comes before the list is
        // filled.
        ASSERT_EQ(dropList->ShowList(), 0);
        ASSERT_FALSE(grid.events.empty());
        EXPECT_EQ(grid.events[0].code, UG_CT_EVENT_LISTSTART);
        EXPECT_EQ(grid.events[0].type, UG_CT_DROPLIST);
        EXPECT_EQ(grid.events[0].choices, c.choices);
        EXPECT_EQ(dropList->m_listBox.GetCount(), static_cast<int>(c.choices.size()));
        EXPECT_EQ(dropList->ShowList(), 1);  // already open
        // Moving focus to the cell area closes the list. Settle lets that happen.
        grid.m_cellArea->SetFocus();
        Settle();
        EXPECT_EQ(dropList->m_listBox.m_hWnd, nullptr);
        EXPECT_EQ(dropList->m_listColumn, -2);  // closed without a choice
    }
    // The owner may change the choices before they show.
    grid.extraChoice = "added";
    Put(1, 2, UG_CT_DROPLIST, "x", "A\n");
    ASSERT_EQ(dropList->ShowList(), 0);
    // The label's one choice plus the one the owner added.
    EXPECT_EQ(dropList->m_listBox.GetCount(), 2);
    CString last;
    dropList->m_listBox.GetText(1, last);
    EXPECT_EQ(last, "added");
}

TEST_F(CellTypeEvents, ListPlaceAndSize) {
    std::string forty;
    for (int i = 0; i < 40; ++i) forty += "choice " + std::to_string(i) + "\n";
    struct Case {
        const char* name;
        int column;
        int row;
        const char* label;
        CRect expected;
    };
    // Item height 12 without a sheet font: n items show as 12 * min(n, 15) + 12 + 2.
    const Case cases[] = {
        {"below the cell, as wide as it", 1, 2, "A\nB\n", CRect(100, 60, 200, 98)},
        {"forty choices, moved up to stay inside", 1, 6, forty.c_str(), CRect(100, 86, 200, 280)},
        {"past the right edge, moved left", 2, 0, "A\n", CRect(160, 20, 360, 46)},
    };
    grid.m_GI->m_columns[2].width = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCurrent(c.column, c.row);
        Put(c.column, c.row, UG_CT_DROPLIST, "x", c.label);
        // Resetting to -1 puts the list state back as if nothing had been opened or closed before
        // this open.
        dropList->m_listColumn = dropList->m_listRow = -1;
        ASSERT_EQ(dropList->ShowList(), 0);
        EXPECT_EQ(ListRect(), c.expected);
        EXPECT_EQ(dropList->m_listBox.GetParent(), reinterpret_cast<CWnd*>(grid.m_cellArea));
        // The list is a child of the cell area, with control id 123, and takes the focus when
        // opened.
        EXPECT_EQ(dropList->m_listBox.GetDlgCtrlID(), 123);
        EXPECT_EQ(CWnd::GetFocus(), &dropList->m_listBox);
        EXPECT_TRUE(dropList->m_listBox.m_open);
        grid.m_cellArea->SetFocus();
        Settle();
    }
    SetCurrent(1, 6);
    Put(1, 6, UG_CT_DROPLIST, "x", forty.c_str());
    ASSERT_EQ(dropList->ShowList(), 0);
    EXPECT_EQ(dropList->m_listBox.GetCount(), 40);
    // The list holds all 40 choices, but its height is the same as for 15 shown items: 16 * 12 + 2
    // = 194.
    EXPECT_EQ(ListRect().Height(), 16 * 12 + 2);
    grid.m_cellArea->SetFocus();
    Settle();

    // A narrow cell's list is wide enough for its longest choice beside the scroll bar.
    grid.m_GI->m_columns[0].width = 20;
    SetCurrent(0, 1);
    Put(0, 1, UG_CT_DROPLIST, "x", "a long choice\nb\n");
    dropList->m_listColumn = dropList->m_listRow = -1;
    ASSERT_EQ(dropList->ShowList(), 0);
    EXPECT_EQ(ListRect().left, 0);
    CDC* dc = grid.m_cellArea->GetDC();
    const int text = dc->GetTextExtent("a long choice").cx;
    grid.m_cellArea->ReleaseDC(dc);
    EXPECT_GE(ListRect().Width(), text + GetSystemMetrics(SM_CXVSCROLL));
}

TEST_F(CellTypeEvents, TheListOpensOnTheCellsChoice) {
    const struct {
        const char* text;
        int selected;
    } cases[] = {{"B", 1}, {"D", 3}, {"b", 1}, {"none", -1}};
    SetCurrent(1, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Put(1, 2, UG_CT_DROPLIST, c.text, "A\nB\nC\nD\n");
        dropList->m_listColumn = dropList->m_listRow = -1;
        ASSERT_EQ(dropList->ShowList(), 0);
        EXPECT_EQ(dropList->m_listBox.GetCurSel(), c.selected);
        grid.m_cellArea->SetFocus();
        Settle();
    }
}

TEST_F(CellTypeEvents, ChoosingWritesOnlyWhenTheOwnerAgrees) {
    SetCurrent(1, 2);
    for (const int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        grid.answerChosen = answer;
        Put(1, 2, UG_CT_DROPLIST, "old", "A\nB\n");
        ASSERT_EQ(dropList->ShowList(), 0);
        // The list is driven through its widget: item 1 is selected, then Return is sent.
        dropList->m_listBox.SetCurSel(1);
        grid.events.clear();
        QTest::keyClick(dropList->m_listBox.GetWidget(), Qt::Key_Return);
        Settle();
        ASSERT_EQ(grid.events.size(), 1u);
        EXPECT_EQ(grid.events[0].code, UG_CT_EVENT_LISTCHOSEN);
        EXPECT_EQ(grid.events[0].text, "B");
        EXPECT_EQ(grid.events[0].column, 1);
        EXPECT_EQ(grid.events[0].row, 2);
        // The owner's answer decides whether "B" is written, but the event is sent either way.
        EXPECT_EQ(Text(1, 2), answer ? "B" : "old");
        // The list closed in either case.
        EXPECT_EQ(dropList->m_listBox.m_hWnd, nullptr);
        EXPECT_FALSE(dropList->m_listBox.m_open);
        // A choice leaves the list column at -1, where a close without a choice leaves -2.
        EXPECT_EQ(dropList->m_listColumn, -1);
        EXPECT_EQ(CWnd::GetFocus(), reinterpret_cast<CWnd*>(grid.m_cellArea));
    }
    // Enter without a selected item and Esc close the list without a choice.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        ASSERT_EQ(dropList->ShowList(), 0);
        grid.events.clear();
        QTest::keyClick(dropList->m_listBox.GetWidget(), key);
        Settle();
        EXPECT_TRUE(grid.events.empty());
        EXPECT_EQ(dropList->m_listBox.m_hWnd, nullptr);
        EXPECT_EQ(dropList->m_listColumn, -2);
        // The text is still "old", the one written in the loop's last pass, where the owner
        // refused.
        EXPECT_EQ(Text(1, 2), "old");
    }
}

TEST_F(CellTypeEvents, ButtonPressesAndKeys) {
    SetCurrent(1, 2);
    Put(1, 2, UG_CT_DROPLIST, "x", "A\nB\n");
    const CRect rect = CellRect(1, 2);
    // The button point is 5 pixels inside the right edge, within the 17-pixel button. The text
    // point is 5 pixels inside the left edge.
    const POINT button{rect.right - 5, rect.top + 5}, text{rect.left + 5, rect.top + 5};
    // A press on the button opens the list for that cell.
    EXPECT_EQ(dropList->OnLeftButton(1, 2, TRUE, &rect, &button), 1);
    EXPECT_TRUE(dropList->m_listBox.m_open);
    EXPECT_EQ(dropList->m_listColumn, 1);
    EXPECT_EQ(dropList->m_listRow, 2);
    EXPECT_FALSE(dropList->m_pressed);  // the open list took it back
    // Closing it by a press elsewhere leaves -2; the next press on the button only resets it.
    grid.m_cellArea->SetFocus();
    Settle();
    EXPECT_EQ(dropList->m_listColumn, -2);
    // This press returns 0 and does not open the list again.
    EXPECT_EQ(dropList->OnLeftButton(1, 2, TRUE, &rect, &button), 0);
    EXPECT_EQ(dropList->m_listColumn, -1);
    EXPECT_EQ(dropList->m_listBox.m_hWnd, nullptr);
    // A press beside the button resets -2 and does nothing else.
    dropList->m_listColumn = dropList->m_listRow = -2;
    EXPECT_EQ(dropList->OnLeftButton(1, 2, TRUE, &rect, &text), 0);
    EXPECT_EQ(dropList->m_listColumn, -1);
    // A release undoes a pressed look only.
    EXPECT_EQ(dropList->OnLeftButton(1, 2, FALSE, &rect, &button), 0);
    dropList->m_pressed = TRUE;
    EXPECT_EQ(dropList->OnLeftButton(1, 2, FALSE, &rect, &button), 1);
    EXPECT_FALSE(dropList->m_pressed);
    // Dragging in and out of the remembered button.
    dropList->m_buttonRect = CRect(rect.right - 17, rect.top, rect.right, rect.bottom);
    const POINT away{rect.left, rect.top};
    // With no button held, a move over the button returns 1. With the left button held, it returns
    // 0 and shows the pressed look until the mouse leaves.
    EXPECT_EQ(dropList->OnMouseMove(1, 2, &button, 0), 1);
    EXPECT_EQ(dropList->OnMouseMove(1, 2, &button, MK_LBUTTON), 0);
    EXPECT_TRUE(dropList->m_pressed);
    EXPECT_EQ(dropList->OnMouseMove(1, 2, &away, MK_LBUTTON), 0);
    EXPECT_FALSE(dropList->m_pressed);
    // Keys: Enter and Ctrl+Down open the list and are used up; the Enter character is swallowed.
    struct KeyCase {
        UINT key;
        bool ctrl;
        bool opens;
    };
    // Down opens the list only with Ctrl held. VK_F1 + 1 stands for a key that does nothing here.
    // An opening key is cleared to 0 in place.
    for (const KeyCase k : {KeyCase{VK_RETURN, false, true}, KeyCase{VK_DOWN, true, true}, KeyCase{VK_DOWN, false, false},
                            KeyCase{VK_F1 + 1, false, false}}) {
        SCOPED_TRACE(k.key);
        // The Ctrl state is set in the platform keyboard state, then released and the list closed
        // after each key.
        platform_testing::SetKeyDown(VK_CONTROL, k.ctrl);
        UINT key = k.key;
        EXPECT_EQ(dropList->OnKeyDown(1, 2, &key), k.opens ? 1 : 0);
        EXPECT_EQ(key, k.opens ? 0u : k.key);
        EXPECT_EQ(dropList->m_listBox.m_open, k.opens ? TRUE : FALSE);
        platform_testing::SetKeyDown(VK_CONTROL, false);
        grid.m_cellArea->SetFocus();
        Settle();
    }
    UINT ch = 13;
    // The carriage-return character is consumed with 1, and 'a' is refused with 0.
    EXPECT_EQ(dropList->OnCharacter(1, 2, &ch), 1);
    ch = 'a';
    EXPECT_EQ(dropList->OnCharacter(1, 2, &ch), 0);
    dropList->m_listColumn = 1;
    // Losing the current cell sets the list column back to -1.
    dropList->OnLostCurrent(1, 2, nullptr);
    EXPECT_EQ(dropList->m_listColumn, -1);
}

}  // namespace
