// Editing in place: which cells open the editor and where, the end with its wrap-around and
// continuation, the editor's keys and characters, its growth, the end by focus loss, and
// Japanese typed through the input method.
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>

#include "Codec932.h"
#include "ImeComposition.h"
#include "InputMethod.h"
#include "LiveGrid.h"

namespace gridtest {
namespace {

class EditGrid : public LoggingGrid {
public:
    int allowStart = 1;
    int allowEnd = 1;
    int allowNext = 1;
    int QueryEditStart(int c, int r, CWnd**) override {
        log.push_back("start " + Str(c) + "," + Str(r));
        return allowStart;
    }
    int NotifyEditEnded(int c, int r, CWnd*, LPCTSTR text, BOOL cancelled) override {
        log.push_back("end " + Str(c) + "," + Str(r) + " " + std::string(text ? text : "") + (cancelled ? " cancelled" : ""));
        return allowEnd;
    }
    int QueryEditNextCell(int, int, int* c, int* r) override {
        log.push_back("next " + Str(*c) + "," + Str(*r));
        return allowNext;
    }
    int QueryEditChar(int, int, CWnd*, UINT* character) override {
        if (*character == 'x') return 0;
        if (*character == 'a') *character = 'b';
        return 1;
    }
    // Typing into the cell area starts an edit with the character, as the list does.
    void OnCharDown(UINT* character, BOOL processed) override {
        if (*character == 13 || *character == 9 || processed) return;
        if (IsEditing()) m_editor.SendMessage(WM_CHAR, *character, 1);
        else BeginEditWithKey(*character);
    }
    std::string EditorText() {
        CString text;
        m_editor.GetWindowText(text);
        return CStringToUtf8(text);
    }
    CRect EditorRect() {
        CRect r;
        m_editor.GetWindowRect(&r);
        m_editor.GetParent()->ScreenToClient(&r);
        return r;
    }
};

class Edit : public LiveGridTest {
protected:
    void PutType(CUGCtrl& grid, int column, int row, int type) {
        CUGCell cell;
        grid.ReadCell(column, row, &cell);
        cell.SetCellType(type);
        grid.WriteCell(column, row, &cell);
    }
    static void EditorKey(EditGrid& grid, UINT key, bool shift = false, bool ctrl = false) {
        platform_testing::SetKeyDown(VK_SHIFT, shift);
        platform_testing::SetKeyDown(VK_CONTROL, ctrl);
        grid.m_editor.SendMessage(WM_KEYDOWN, key, 1);
        platform_testing::SetKeyDown(VK_SHIFT, false);
        platform_testing::SetKeyDown(VK_CONTROL, false);
    }
};

TEST_F(Edit, WhichCellsOpenTheEditor) {
    EditGrid grid;
    Make(grid, 6, 30);
    PutType(grid, 1, 1, UG_CT_CHECKBOX);
    PutType(grid, 2, 1, UG_CT_ARROW);
    PutType(grid, 3, 1, UG_CT_DROPLIST);
    CUGCell readOnly;
    grid.ReadCell(0, 3, &readOnly);
    readOnly.SetReadOnly(TRUE);
    grid.WriteCell(0, 3, &readOnly);
    struct Case {
        const char* name;
        int column, row;
        int refuseMove, allowStart;
        int result;
        int currentColumn, currentRow;  // afterwards
    };
    const Case cases[] = {
        {"check box", 1, 1, 0, 1, 1, 1, 1},
        {"arrow", 2, 1, 0, 1, 1, 2, 1},
        {"read-only, after the move", 0, 3, 0, 1, 1, 0, 3},
        {"move refused", 2, 2, 1, 1, 2, 0, 3},
        {"owner refuses", 2, 2, 0, 0, 1, 2, 2},
        {"text", 1, 2, 0, 1, 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.refuseMoves = c.refuseMove;
        grid.allowStart = c.allowStart;
        EXPECT_EQ(grid.BeginEditAt(c.column, c.row, 0), c.result);
        EXPECT_EQ(grid.IsEditing(), c.result == 0);
        EXPECT_EQ(grid.m_editor.IsWindowVisible() != FALSE, c.result == 0);
        EXPECT_EQ(grid.CurrentColumn(), c.currentColumn);
        EXPECT_EQ(grid.CurrentRow(), c.currentRow);
    }
    // Over the cell less its right and bottom pixel, with the cell's text, unmodified, focused.
    EXPECT_EQ(grid.EditorRect(), CRect(75, 40, 149, 59));
    EXPECT_EQ(grid.m_editor.GetParent(), grid.m_cellArea);
    EXPECT_EQ(grid.EditorText(), "1,2");
    EXPECT_FALSE(grid.m_editor.GetModify());
    EXPECT_EQ(CWnd::GetFocus(), &grid.m_editor);
    grid.m_cellArea->SetFocus();
    // A drop-list cell leaves its button free.
    ASSERT_EQ(grid.BeginEditAt(3, 1, 0), 0);
    EXPECT_EQ(grid.EditorRect().right, 300 - 1 - 17 - 1);
    grid.m_cellArea->SetFocus();
    // Heading cells open it over the heading.
    ASSERT_EQ(grid.BeginEditAt(-1, 4, 0), 0);
    EXPECT_EQ(grid.m_editor.GetParent(), grid.m_sideHeading);
    EXPECT_EQ(grid.EditorRect(), CRect(0, 80, 39, 99));
    grid.m_cellArea->SetFocus();
    ASSERT_EQ(grid.BeginEditAt(2, -1, 0), 0);
    EXPECT_EQ(grid.m_editor.GetParent(), grid.m_topHeading);
    grid.m_cellArea->SetFocus();
    EXPECT_FALSE(grid.IsEditing());
}

TEST_F(Edit, FirstCharacterAndTyping) {
    EditGrid grid;
    Make(grid, 6, 30);
    grid.MoveToCell(2, 2);
    // A typed character replaces the text; the owner may change or drop characters.
    grid.m_cellArea->SendMessage(WM_CHAR, 'k', 1);
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.EditorText(), "k");
    EXPECT_TRUE(grid.m_editor.GetModify());
    for (const UINT ch : {UINT('a'), UINT('x'), UINT('c'), 9u, 13u, 27u}) grid.m_editor.SendMessage(WM_CHAR, ch, 1);
    EXPECT_EQ(grid.EditorText(), "kbc");
    EXPECT_TRUE(grid.IsEditing());
    // Setting the text clears the modified flag.
    grid.m_editor.SetWindowText("set");
    EXPECT_FALSE(grid.m_editor.GetModify());
}

TEST_F(Edit, EndWrapsAroundAndContinues) {
    EditGrid grid;
    Make(grid, 4, 6);
    struct Case {
        const char* name;
        int column, row;
        BOOL cancelled;
        int nextColumn, nextRow;
        int allowNext;
        std::string stored;  // in the edited cell afterwards
        bool editing;
        int editColumn, editRow;  // where editing goes on
    };
    const Case cases[] = {
        {"next column past the last", 3, 2, FALSE, 4, 2, 1, "new", true, 0, 2},
        {"next row past the last", 1, 5, FALSE, 1, 6, 1, "new", true, 1, 0},
        {"before the first column", 0, 1, FALSE, -1, 1, 1, "new", true, 3, 1},
        {"above the first row", 2, 0, FALSE, 2, -1, 1, "new", true, 2, 5},
        {"cancelled but continued", 2, 3, TRUE, 2, 4, 1, "2,3", true, 2, 4},
        {"next cell refused", 1, 1, FALSE, 1, 2, 0, "new", false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.allowNext = c.allowNext;
        ASSERT_EQ(grid.BeginEditAt(c.column, c.row, 0), 0);
        grid.Take();
        EXPECT_EQ(grid.EndEdit("new", c.cancelled, TRUE, c.nextColumn, c.nextRow), 1);
        EXPECT_STREQ(grid.FetchCellText(c.column, c.row), c.stored.c_str());
        EXPECT_EQ(grid.IsEditing(), c.editing);
        EXPECT_EQ(grid.m_editColumn, c.editColumn);
        EXPECT_EQ(grid.m_editRow, c.editRow);
        EXPECT_EQ(grid.m_editor.IsWindowVisible() != FALSE, c.editing);
        grid.PutCellText(c.column, c.row, (Str(c.column) + "," + Str(c.row)).c_str());
        grid.m_cellArea->SetFocus();
    }
    // An owner that refuses the end keeps the editor open; without an edit the end is a cancel.
    ASSERT_EQ(grid.BeginEditAt(1, 1, 0), 0);
    grid.allowEnd = 0;
    EXPECT_EQ(grid.EndEdit("kept", FALSE, FALSE, 0, 0), 0);
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_TRUE(grid.m_editor.IsWindowVisible());
    grid.allowEnd = 1;
    grid.m_cellArea->SetFocus();
    grid.Take();
    EXPECT_EQ(grid.EndEdit("late", FALSE, FALSE, 0, 0), 1);
    EXPECT_EQ(grid.Take(), (std::vector<std::string>{"end 1,1 late cancelled"}));
    EXPECT_STREQ(grid.FetchCellText(1, 1), "1,1");
    // Ended by the program while the editor holds the focus: hiding the editor moves the focus,
    // which must not end the edit a second time, nor end the one it continues into.
    ASSERT_EQ(grid.BeginEditAt(2, 2, 0), 0);
    ASSERT_EQ(CWnd::GetFocus(), &grid.m_editor);
    grid.Take();
    EXPECT_EQ(grid.EndEdit("once", FALSE, FALSE, 0, 0), 1);
    EXPECT_EQ(grid.Take(), (std::vector<std::string>{"end 2,2 once"}));
    grid.allowNext = 1;
    ASSERT_EQ(grid.BeginEditAt(2, 2, 0), 0);
    grid.Take();
    EXPECT_EQ(grid.EndEdit("again", FALSE, TRUE, 2, 3), 1);
    std::vector<std::string> edits;
    for (const std::string& line : grid.Take())
        if (line.starts_with("end") || line.starts_with("start")) edits.push_back(line);
    EXPECT_EQ(edits, (std::vector<std::string>{"end 2,2 again", "start 2,3"}));
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_EQ(CWnd::GetFocus(), &grid.m_editor);
}

TEST_F(Edit, EditorKeys) {
    EditGrid grid;
    Make(grid, 4, 6);
    struct Case {
        const char* name;
        UINT key;
        bool shift, ctrl;
        BYTE enterKeepsRow;
        bool editing;           // afterwards
        int editColumn, editRow;  // where, when still editing
        const char* stored;     // in (1, 2)
    };
    const Case cases[] = {
        {"Tab", VK_TAB, false, false, 0, true, 2, 2, "typed"},
        {"Shift+Tab", VK_TAB, true, false, 0, true, 0, 2, "typed"},
        {"Enter", VK_RETURN, false, false, 0, true, 1, 3, "typed"},
        {"Enter keeping the row", VK_RETURN, false, false, 1, true, 1, 2, "typed"},
        {"Esc", VK_ESCAPE, false, false, 0, false, 1, 2, "1,2"},
        {"Up on one line", VK_UP, false, false, 0, true, 1, 1, "typed"},
        {"Down on one line", VK_DOWN, false, false, 0, true, 1, 3, "typed"},
        {"Shift+Enter: a line break", VK_RETURN, true, false, 0, true, 1, 2, "1,2"},
        {"Ctrl+Enter: nothing special", VK_RETURN, false, true, 0, true, 1, 2, "1,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUGEdit::EnterKeepsRow = c.enterKeepsRow;
        grid.PutCellText(1, 2, "1,2");
        ASSERT_EQ(grid.BeginEditAt(1, 2, 0), 0);
        grid.m_editor.SetWindowText("typed");
        grid.m_editor.SetSel(5, 5);
        EditorKey(grid, c.key, c.shift, c.ctrl);
        EXPECT_EQ(grid.IsEditing(), c.editing);
        if (c.editing) {
            EXPECT_EQ(grid.m_editColumn, c.editColumn);
            EXPECT_EQ(grid.m_editRow, c.editRow);
        }
        EXPECT_STREQ(grid.FetchCellText(1, 2), c.stored);
        if (c.key == VK_RETURN && c.shift) {
            EXPECT_EQ(grid.EditorText(), "typed\r\n");
        }
        grid.m_editor.SetWindowText(grid.FetchCellText(grid.m_editColumn, grid.m_editRow));
        grid.m_cellArea->SetFocus();
        EXPECT_FALSE(grid.IsEditing());
    }
    CUGEdit::EnterKeepsRow = 0;
}

TEST_F(Edit, TheEditorGrows) {
    EditGrid grid;
    Make(grid, 6, 30);
    ASSERT_EQ(grid.BeginEditAt(0, 2, 0), 0);
    const CRect start = grid.EditorRect();
    ASSERT_EQ(start, CRect(0, 40, 74, 59));
    // Longer than the cell: wider, cell by cell, on one line.
    grid.m_editor.SetWindowText("abcdefghijklmnop");
    CRect grown = grid.EditorRect();
    EXPECT_EQ(grown.top, 40);
    EXPECT_EQ(grown.bottom, 59);
    EXPECT_GT(grown.right, 74);
    EXPECT_EQ((grown.right + 1) % 75, 0);
    // Up and Down still step to the neighbour cells.
    EditorKey(grid, VK_DOWN);
    EXPECT_EQ(grid.m_editRow, 3);
    // A second line: as wide as the cell area, a row or more taller, never past its bottom.
    grid.m_editor.SetWindowText(CString('W', 80) + " " + CString('W', 80));
    grown = grid.EditorRect();
    EXPECT_EQ(grown.right, 300);
    EXPECT_GT(grown.bottom, 79);
    EXPECT_EQ((grown.bottom + 1) % 20, 0);
    EXPECT_LE(grown.bottom, 199);
    // Grown taller, the arrows move the caret instead.
    EditorKey(grid, VK_UP);
    EXPECT_EQ(grid.m_editRow, 3);
    EXPECT_TRUE(grid.IsEditing());
    // It never shrinks within one edit.
    grid.m_editor.SetWindowText("a");
    EXPECT_EQ(grid.EditorRect(), grown);
}

TEST_F(Edit, FocusLossStoresTheText) {
    EditGrid grid;
    Make(grid, 4, 10);
    CWnd other;
    ASSERT_TRUE(other.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(400, 0, 450, 50), &top, 5));
    // To a window outside the grid: stored as Enter would, but editing goes on nowhere.
    ASSERT_EQ(grid.BeginEditAt(2, 3, 0), 0);
    grid.m_editor.SetWindowText("kept");
    grid.Take();
    other.SetFocus();
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_STREQ(grid.FetchCellText(2, 3), "kept");
    EXPECT_EQ(grid.Take(), (std::vector<std::string>{"end 2,3 kept"}));
    EXPECT_EQ(grid.CurrentRow(), 3);
    // Into the grid (a heading click gives the cell area the focus): stored as well.
    ASSERT_EQ(grid.BeginEditAt(1, 1, 0), 0);
    grid.m_editor.SetWindowText("also");
    grid.m_topHeading->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(200, 10));
    grid.m_topHeading->SendMessage(WM_LBUTTONUP, 0, At(200, 10));
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_STREQ(grid.FetchCellText(1, 1), "also");
    // An owner that refuses the end keeps the text and the focus in the editor.
    ASSERT_EQ(grid.BeginEditAt(0, 0, 0), 0);
    grid.m_editor.SetWindowText("stays");
    grid.allowEnd = 0;
    other.SetFocus();
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_EQ(CWnd::GetFocus(), &grid.m_editor);
    EXPECT_EQ(grid.EditorText(), "stays");
    grid.allowEnd = 1;
    grid.m_cellArea->SetFocus();
    EXPECT_STREQ(grid.FetchCellText(0, 0), "stays");
}

TEST_F(Edit, JapaneseThroughTheInputMethod) {
    EditGrid grid;
    Make(grid, 4, 10);
    grid.MoveToCell(1, 2);
    QWidget* area = grid.m_cellArea->GetWidget();
    ASSERT_EQ(QApplication::focusWidget(), area);
    // The composition shows over the current cell; the input method is told where it is.
    ResetCounts(grid);
    QInputMethodEvent composing(QStringLiteral("にほん"), {});
    QApplication::sendEvent(area, &composing);
    EXPECT_GE(grid.m_cellArea->m_cellsDrawn, 1);
    HIMC context = ImmGetContext(grid.m_cellArea->m_hWnd);
    char buffer[16] = {};
    EXPECT_EQ(ImmGetCompositionString(context, GCS_COMPSTR, buffer, sizeof buffer), 6);
    EXPECT_EQ(CString(buffer, 6), SJ("にほん"));
    EXPECT_EQ(area->inputMethodQuery(Qt::ImCursorRectangle).toRect(), QRect(75, 40, 75, 20));
    EXPECT_FALSE(grid.IsEditing());
    // Committed, the whole text starts the edit.
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("日本"));
    QApplication::sendEvent(area, &committed);
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.EditorText(), "日本");
    EXPECT_EQ(ImmGetCompositionString(context, GCS_COMPSTR, nullptr, 0), 0);
    grid.m_cellArea->SetFocus();
    EXPECT_EQ(CString(grid.FetchCellText(1, 2)), SJ("日本"));
    // The grid's input method, opened or closed, is its cell area's and its editor's.
    HIMC gridContext = ImmGetContext(grid.m_hWnd);
    ImmSetOpenStatus(gridContext, FALSE);
    EXPECT_FALSE(ImmGetOpenStatus(context));
    EXPECT_FALSE(ImmGetOpenStatus(ImmGetContext(grid.m_editor.m_hWnd)));
    ImmSetOpenStatus(gridContext, TRUE);
    EXPECT_TRUE(ImmGetOpenStatus(ImmGetContext(grid.m_editor.m_hWnd)));
}

// Editing goes on past a joined block: cells 1 and 2 of rows 3 to 5 are one.
class JoinedEditGrid : public EditGrid {
public:
    void NotifyCellFetched(int column, int row, CUGCell* cell) override {
        if (column < 1 || column > 2 || row < 3 || row > 5) return;
        if (column == 1 && row == 3) cell->SetJoinInfo(TRUE, 2, 1);
        else cell->SetJoinInfo(FALSE, 3 - row, 1 - column);
    }
};

TEST_F(Edit, ContinuationOverAJoinedBlock) {
    JoinedEditGrid grid;
    Make(grid, 5, 10);
    ASSERT_EQ(grid.BeginEditAt(1, 3, 0), 0);
    EXPECT_EQ(grid.EditorRect(), CRect(75, 60, 224, 119));
    EditorKey(grid, VK_TAB);
    EXPECT_EQ(grid.m_editColumn, 3);
    EXPECT_EQ(grid.m_editRow, 3);
    grid.m_cellArea->SetFocus();
    // Into the block from elsewhere: its first cell.
    ASSERT_EQ(grid.BeginEditAt(2, 2, 0), 0);
    EditorKey(grid, VK_DOWN);
    EXPECT_EQ(grid.m_editColumn, 1);
    EXPECT_EQ(grid.m_editRow, 3);
    grid.m_cellArea->SetFocus();
}

}  // namespace
}  // namespace gridtest
