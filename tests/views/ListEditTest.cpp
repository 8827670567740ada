// Editing in the list: the write-back at the end of an edit, the next cell, the Enter and F2
// rules, the incremental search's lookup, drop lists and check boxes, the key table.
#include "ListFixture.h"
#include "StandardIds.h"

using namespace listtest;

namespace {

class ListEditTest : public ListFixture {
protected:
    // The list and its document closed, for the next Open.
    void Close() {
        if (view) view->DestroyWindow();
        view = nullptr;
        delete doc;
        doc = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void Grouping(CQueltData& d) { d.m_header.GetItemProperty(0).SetDigitGrouping(TRUE); }

TEST_F(ListEditTest, EditEndStoresGroupedDigitsAndRefreshesTheCell) {
    withCardView = true;
    Open(Grouping);
    cardView->hints.clear();
    EditCell(0, 0, "12345");
    EXPECT_EQ("12,345", Value(0, 0));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->m_nUndoArmed);
    EXPECT_EQ("1", CStringToUtf8(doc->m_undo.CardAt(0)->GetValue(0)));
    EXPECT_EQ("12,345", Cell(0, 0));  // after the posted refresh
    ASSERT_FALSE(cardView->hints.empty());
    EXPECT_EQ(0x20000, cardView->hints.back());
}

TEST_F(ListEditTest, LineBreakMakesTheCellMultiLine) {
    Open();
    EditCell(4, 1, "one\r\ntwo");
    EXPECT_EQ("one\r\ntwo", Value(4, 1));
    CUGCell cell;
    grid().ReadCell(4, 1, &cell);
    EXPECT_EQ(UG_STYLE_MULTILINE, cell.GetCellTypeStyle());
}

TEST_F(ListEditTest, UnchangedEditsWriteNothing) {
    Open();
    // The editor untouched.
    ASSERT_EQ(0, grid().BeginEditAt(1, 0, 0));
    grid().m_editor.SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    // Typed, but the card's own text again.
    EditCell(1, 1, "xab");
    // Typed and cancelled with Esc.
    ASSERT_EQ(0, grid().BeginEditAt(1, 2, 0));
    grid().m_editor.SetWindowText("gone");
    grid().m_editor.SetModify(TRUE);
    grid().m_editor.SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    QApplication::processEvents();
    EXPECT_EQ("abd", Value(1, 2));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->m_nUndoArmed);
}

TEST_F(ListEditTest, ComputedItemsAndHeadingsRefuseEditing) {
    Open([](CQueltData& d) { d.m_header.GetItemProperty(4).m_calcString = "1+1"; });
    EXPECT_EQ(1, grid().BeginEditAt(4, 0, 0));
    EXPECT_FALSE(grid().IsEditing());
    CWnd* editor = &grid().m_editor;
    EXPECT_EQ(0, grid().QueryEditStart(-1, 0, &editor));
    EXPECT_EQ(0, grid().QueryEditStart(1, -1, &editor));
}

struct NextCase {
    int listDirect;
    int column, row;
    int nextColumn, nextRow;
    int cards;  // displayed cards afterwards
};

TEST_F(ListEditTest, NextCellByListDirect) {
    const NextCase cases[] = {
        {0, 0, 0, 1, 0, 6},  // across
        {0, 4, 2, 0, 3, 6},  // from the last column to the next row
        {0, 4, 5, 0, 6, 7},  // from the last cell: a new card
        {1, 2, 1, 2, 2, 6},  // down
        {1, 2, 5, 2, 6, 7},  // down from the last row: a new card
    };
    for (const NextCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "ListDirect " << c.listDirect << " at " << c.column << "," << c.row);
        SetProfile("System", "ListDirect", c.listDirect);
        Open([](CQueltData& d) { d.m_header.GetItemProperty(4).m_defaultStr = "new"; });
        EditCell(c.column, c.row, "edited");
        EXPECT_EQ("edited", Value(c.column, c.row));
        EXPECT_EQ(c.cards, data().DisplayCardCount());
        EXPECT_EQ(c.cards, grid().RowCount());
        EXPECT_TRUE(grid().IsEditing());
        EXPECT_EQ(c.nextColumn, grid().CurrentColumn());
        EXPECT_EQ(c.nextRow, grid().CurrentRow());
        EXPECT_EQ(c.nextRow, doc->ActiveCardIndex());
        if (c.cards == 7) {
            EXPECT_EQ("new", Value(4, 6));
        }
        grid().m_editor.SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
        view->DestroyWindow();
        view = nullptr;
        delete doc;
        doc = nullptr;
    }
}

TEST_F(ListEditTest, EnterKeyByListEnter) {
    // 0: Enter edits.
    Open();
    Key(VK_RETURN);
    EXPECT_TRUE(grid().IsEditing());
    grid().m_editor.SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    // F2 edits whatever ListEnter says.
    SetProfile("System", "ListEnter", 2);
    Key(kKeyF2);
    EXPECT_TRUE(grid().IsEditing());
    grid().m_editor.SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    QApplication::processEvents();
    // 2: Enter moves on, across or down.
    grid().MoveToCell(1, 1);
    Key(VK_RETURN);
    EXPECT_FALSE(grid().IsEditing());
    EXPECT_EQ(2, grid().CurrentColumn());
    SetProfile("System", "ListDirect", 1);
    Key(VK_RETURN);
    EXPECT_EQ(2, grid().CurrentColumn());
    EXPECT_EQ(2, grid().CurrentRow());
}

TEST_F(ListEditTest, EnterPastesAfterARangeCopy) {
    SetProfile("System", "ListEnter", 1);
    Open();
    grid().MoveToCell(1, 0);
    Command(ID_EDIT_COPY);
    EXPECT_TRUE(grid().IsEnterPasteArmed());
    grid().MoveToCell(1, 3);
    Key(VK_RETURN);
    EXPECT_EQ("Abc", Value(1, 3));
    EXPECT_FALSE(grid().IsEditing());
    EXPECT_FALSE(grid().IsEnterPasteArmed());
    // The next Enter edits again.
    Key(VK_RETURN);
    EXPECT_TRUE(grid().IsEditing());
}

TEST_F(ListEditTest, SearchFindsPrefixesWithoutCase) {
    Open();
    grid().MoveToColumn(1);
    EXPECT_EQ(0, grid().FindRowByPrefix(-1, "ab"));  // Abc
    EXPECT_EQ(2, grid().FindRowByPrefix(0, "ab"));   // abd, never xab
    EXPECT_EQ(-1, grid().FindRowByPrefix(2, "ab"));
    grid().SendMessage(0x0194, 0, reinterpret_cast<LPARAM>("bC"));
    EXPECT_EQ(3, grid().CurrentRow());
    EXPECT_EQ(3, doc->ActiveCardIndex());
}

TEST_F(ListEditTest, DropListAndCheckBoxStoreWithoutSnapshot) {
    Open([](CQueltData& d) {
        d.m_header.GetItemProperty(2).m_type = CItemProperty::kTypeChoice;
        d.m_header.GetItemProperty(3).m_type = CItemProperty::kTypeCheck;
    });
    const CString chosen("C");  // the list hands over the address of its text
    EXPECT_EQ(0, grid().NotifyCellTypeEvent(UG_CT_DROPLIST, 2, 1, UG_CT_EVENT_LISTCHOSEN,
                                            reinterpret_cast<intptr_t>(&chosen)));
    EXPECT_EQ("C", Value(2, 1));
    EXPECT_EQ("C", Cell(2, 1));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(0, grid().NotifyCellTypeEvent(UG_CT_CHECKBOX, 3, 2, UG_CT_EVENT_CHECKED, 1));
    EXPECT_EQ("1", Value(3, 2));
    EXPECT_FALSE(doc->m_nUndoArmed);
    // An event on an item of another kind stores nothing.
    grid().NotifyCellTypeEvent(UG_CT_CHECKBOX, 1, 2, UG_CT_EVENT_CHECKED, 1);
    EXPECT_EQ("abd", Value(1, 2));
}

TEST_F(ListEditTest, EditorKeysTable) {
    struct Case {
        UINT key;
        int alt, shift, ctrl;
        BOOL editor;
    } cases[] = {
        {'A', 0, 0, 0, TRUE},        {'A', 0, 1, 0, TRUE},        {VK_LEFT, 0, 0, 0, TRUE},
        {kKeyF5, 0, 0, 0, FALSE},     {VK_ESCAPE, 0, 0, 0, TRUE},  {VK_ESCAPE, 0, 1, 0, FALSE},
        {'C', 0, 0, 1, TRUE},        {'B', 0, 0, 1, FALSE},       {VK_INSERT, 0, 1, 0, TRUE},
        {VK_DELETE, 0, 1, 0, TRUE},  {VK_HOME, 1, 1, 1, TRUE},    {VK_NEXT, 0, 0, 0, TRUE},
        {VK_NEXT, 0, 0, 1, FALSE},   {'A', 1, 0, 0, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.editor, MyCug::IsEditorKey(c.key, c.alt, c.shift, c.ctrl)) << c.key << " " << c.ctrl;
}

TEST_F(ListEditTest, KeyTableWhileEditingAndNot) {
    KeyHost keys;
    SetListViewHost(&keys);
    Open();
    auto press = [&](UINT key, bool ctrl = false) {
        platform_testing::SetKeyDown(VK_CONTROL, ctrl);
        MSG msg{};
        msg.hwnd = grid().m_cellArea->m_hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        msg.lParam = 1;
        const BOOL taken = grid().PreTranslateMessage(&msg);
        platform_testing::SetKeyDown(VK_CONTROL, false);
        return taken;
    };
    EXPECT_TRUE(press('A'));
    EXPECT_FALSE(press(VK_HOME, true));  // left to the grid
    EXPECT_FALSE(press(VK_END, true));
    EXPECT_FALSE(press('Q'));

    // While editing, editor keys stay in the editor; a bound command stores the edit first.
    ASSERT_EQ(0, grid().BeginEditAt(1, 0, 0));
    grid().m_editor.SetWindowText("typed");
    grid().m_editor.SetModify(TRUE);
    EXPECT_FALSE(press('A'));
    EXPECT_FALSE(press('C', true));
    EXPECT_TRUE(grid().IsEditing());
    EXPECT_TRUE(press(kKeyF5));
    EXPECT_FALSE(grid().IsEditing());
    EXPECT_EQ("typed", Value(1, 0));
    SetListViewHost(nullptr);
}

TEST_F(ListEditTest, ARefillStoresAnOpenEditFirst) {
    Open();
    ASSERT_EQ(0, grid().BeginEditAt(1, 2, 0));
    grid().m_editor.SetWindowText("kept");
    grid().m_editor.SetModify(TRUE);
    // Sorting moves another card into row 2; the typed text stays with its own card.
    grid().NotifyTopHeadingDoubleClick(1, -1, nullptr, nullptr, FALSE);
    EXPECT_FALSE(grid().IsEditing());
    int found = 0;
    for (int r = 0; r < data().DisplayCardCount(); ++r) found += Value(1, r) == "kept";
    EXPECT_EQ(1, found);
    EXPECT_EQ("3", Value(0, data().FindCardByValue(1, "kept")));
}

// A heading sort is a change of its own, whatever came before it: it takes the undo copy first
// and marks the document modified, so that closing asks and undo takes back the order alone,
// not a value typed or a card added by editing past the last row before it.
TEST_F(ListEditTest, AHeadingSortIsAChangeThatUndoTakesBackAlone) {
    const struct {
        const char* name;
        int column, row;  // an edit before the sort (column -1: none)
        const char* text;
        int cards;  // after the edit
    } roads[] = {
        {"a freshly opened file", -1, 0, "", 6},
        {"a value typed", 4, 0, "typed", 6},
        {"a card added past the last row", 4, 5, "last", 7},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.name);
        Open();
        if (r.column >= 0) EditCell(r.column, r.row, r.text);
        ASSERT_EQ(r.cards, data().DisplayCardCount());
        auto names = [&] {
            std::string out;
            for (int row = 0; row < data().DisplayCardCount(); ++row) out += Value(1, row) + ",";
            return out;
        };
        const std::string before = names();
        doc->SetModifiedFlag(FALSE);
        grid().NotifyTopHeadingDoubleClick(1, -1, nullptr, nullptr, FALSE);
        // Text ascending, case folded; the added card's empty name first.
        EXPECT_EQ(std::string(r.cards == 7 ? "," : "") + "Abc,abd,Bcd,cde,def,xab,", names());
        EXPECT_TRUE(doc->IsModified());
        const std::size_t asked = host.Questions().size();
        host.Answer(IDNO);
        EXPECT_TRUE(doc->SaveModified());
        EXPECT_EQ(asked + 1, host.Questions().size()) << "closing asks";

        Command(ID_EDIT_UNDO);
        EXPECT_EQ(before, names());
        ASSERT_EQ(r.cards, data().DisplayCardCount());
        if (r.column >= 0) {
            EXPECT_EQ(r.text, Value(r.column, r.row));
        }
        EXPECT_EQ(Value(1, 0), Cell(1, 0));
        Close();
    }
}

// A heading sort that leaves every card where it was changes nothing: no undo copy, unmodified.
TEST_F(ListEditTest, AHeadingSortThatMovesNoCardIsNoChange) {
    OpenText("Name\na\nb\nc\n");
    grid().NotifyTopHeadingDoubleClick(0, -1, nullptr, nullptr, FALSE);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->m_nUndoArmed);
}

}  // namespace
