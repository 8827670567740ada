// The list view on a document: the fill, the update hints, column widths and row height, row
// headings and their colours, cell kinds, the current card with hidden columns, selection by
// headings, the sort cycle and the refill from an empty store.
#include "ListFixture.h"

#include "CommandIds.h"
#include "SysColors.h"
#include "UGSelectionList.h"

using namespace listtest;

namespace {

// Adds nothing to ListFixture; Open, grid(), data(), doc, view and the helpers all come from
// there.
class ListViewTest : public ListFixture {};

TEST_F(ListViewTest, FillShowsItemsCardsAndHeadings) {
    Open();
    EXPECT_EQ(5, grid().ColumnCount());
    EXPECT_EQ(6, grid().RowCount());
    // Row -1 holds the column headings and column -1 the row headings; row headings count from 1,
    // so row 5 reads "6".
    EXPECT_EQ("Name", CStringToUtf8(grid().FetchCellText(1, -1)));
    EXPECT_EQ("1", CStringToUtf8(grid().FetchCellText(-1, 0)));
    EXPECT_EQ("6", CStringToUtf8(grid().FetchCellText(-1, 5)));
    EXPECT_EQ("xab", Cell(1, 1));
    EXPECT_EQ(0, grid().CurrentColumn());
    EXPECT_EQ(0, grid().CurrentRow());
    EXPECT_EQ(1, view->m_initialised);
}

TEST_F(ListViewTest, HintTable) {
    Open();
    // Column 2, row 3: the row stays put under hint 0x20000, and column 2 outlives every refill
    // below.
    grid().MoveToCell(2, 3);
    // The cells are read from the cards where they are; a card added behind the grid's back
    // gets its row only with a refill.
    data().WritableCardAt(0)->SetValue(1, "changed");
    data().AppendCard(*data().CardAt(1));
    doc->m_nCurrentCard = 4;

    // Hint 0x20000 adds no row for the appended card and ignores m_nCurrentCard: 6 rows, and the
    // row stays at 3 from MoveToCell.
    doc->UpdateAllViews(nullptr, 0x20000);
    EXPECT_EQ("changed", Cell(1, 0));
    EXPECT_EQ(6, grid().RowCount());
    EXPECT_EQ(3, grid().CurrentRow());

    // The counter is zeroed so that only painting caused by hint 0 counts; the paint runs from the
    // event loop, hence processEvents before the check.
    grid().m_cellArea->m_cellsDrawn = 0;
    doc->UpdateAllViews(nullptr, 0);
    QApplication::processEvents();
    EXPECT_GT(grid().m_cellArea->m_cellsDrawn, 0);
    EXPECT_EQ(6, grid().RowCount());

    // Hint 2 refills: the appended copy of card 1 becomes row 6, and the row follows
    // m_nCurrentCard to 4 while column 2 is kept.
    doc->UpdateAllViews(nullptr, 2);
    EXPECT_EQ(7, grid().RowCount());
    EXPECT_EQ("xab", Cell(1, 6));
    EXPECT_EQ(4, grid().CurrentRow());
    EXPECT_EQ(2, grid().CurrentColumn());

    data().WritableCardAt(0)->SetValue(1, "again");
    data().AppendCard(*data().CardAt(2));
    grid().MoveToColumn(3);
    doc->m_nCurrentCard = 1;
    // Hint 6 refills as well: the second append makes 8 rows, the row goes to card 1, and the
    // column from MoveToColumn(3) stays.
    doc->UpdateAllViews(nullptr, 6);
    EXPECT_EQ("again", Cell(1, 0));
    EXPECT_EQ(8, grid().RowCount());
    EXPECT_EQ(1, grid().CurrentRow());
    EXPECT_EQ(3, grid().CurrentColumn());
}

// Thirty items with a long first value; the fit widens column 0 beyond the standard width.
std::string WideText(int cards) {
    std::string text;
    // The header line names the items I0 to I29, so every card adds 30 cells: 99 cards make 2,970
    // and 100 make 3,000.
    for (int i = 0; i < 30; ++i) text += (i ? ",I" : "I") + std::to_string(i);
    text += "\n";
    for (int r = 0; r < cards; ++r) {
        text += "a long value that needs a wide column";
        for (int i = 1; i < 30; ++i) text += ",v";
        text += "\n";
    }
    return text;
}

TEST_F(ListViewTest, AutoWidthFitsBelowTheCellLimitOnly) {
    OpenText(WideText(99));  // 2,970 cells
    // Fitted: the long first value pushes column 0 past 150, while the short "v" values shrink
    // column 1 below the standard 75.
    EXPECT_GT(grid().ColumnWidthOf(0), 150);
    EXPECT_LT(grid().ColumnWidthOf(1), 75);
}

TEST_F(ListViewTest, AutoWidthStopsAtTheCellLimit) {
    OpenText(WideText(100));  // 3,000 cells
    // At 3,000 cells the fit is skipped and column 0 keeps the standard width of 75.
    EXPECT_EQ(75, grid().ColumnWidthOf(0));
}

TEST_F(ListViewTest, AutoWidthModeTwoAlwaysFitsAndStoredWidthsWin) {
    SetProfile("System", "ListAutoWidth", 2);
    OpenText(WideText(100), [](CQueltData& d) {
        d.m_header.GetItemProperty(2).m_isListWidth = 1;
        d.m_header.GetItemProperty(2).m_listWidth = 123;
        d.m_header.GetItemProperty(0).m_isListWidth = 1;
        // A stored width of 0 is used as it stands: with m_isListWidth set, column 0 gets width 0,
        // not the fitted one.
        d.m_header.GetItemProperty(0).m_listWidth = 0;
    });
    EXPECT_EQ(0, grid().ColumnWidthOf(0));
    EXPECT_EQ(123, grid().ColumnWidthOf(2));
    // Column 1 has no stored width, so in mode 2 it is fitted even at 3,000 cells.
    EXPECT_LT(grid().ColumnWidthOf(1), 75);
}

TEST_F(ListViewTest, StoredRowHeightCountsOnlyAboveTheFont) {
    Open([](CQueltData& d) { d.m_property.m_rowHeight = 3; });
    // With a stored height of 3, below what the font needs, the standard row height stays at the
    // font's height.
    const int fontHeight = grid().m_GI->m_standardRowHeight;
    EXPECT_GT(fontHeight, 3);
    // The first view is destroyed before its document is deleted; the second document stores 60,
    // which is above the font's height and is used as stored.
    view->DestroyWindow();
    view = nullptr;
    delete doc;
    Open([](CQueltData& d) { d.m_property.m_rowHeight = 60; });
    EXPECT_EQ(60, grid().m_GI->m_standardRowHeight);
}

TEST_F(ListViewTest, RowHeadingsShowMarksAndAbsoluteNumbers) {
    Open([](CQueltData& d) { d.WritableCardAt(2)->SetMark(1); });
    // A marked card's heading gets "●" before its number; card 2 is row 2 and reads "●3".
    EXPECT_EQ("●3", CStringToUtf8(grid().FetchCellText(-1, 2)));
    EXPECT_EQ("2", CStringToUtf8(grid().FetchCellText(-1, 1)));
}

TEST_F(ListViewTest, AbsoluteNumberingUnderAFilter) {
    SetProfile("View", "LisrCardNoAbsolute", 1);
    Open([](CQueltData& d) {
        d.WritableCardAt(0)->SetSelected(0);
        d.WritableCardAt(1)->SetSelected(0);
        // Cards 0 and 1 are filtered out, so row 0 shows card 2; absolute numbering labels it "3",
        // not "1".
        d.RebuildDisplayList();
    });
    EXPECT_EQ("3", CStringToUtf8(grid().FetchCellText(-1, 0)));
    CUGCell cell;
    grid().ReadCell(-1, 0, &cell);
    // Under absolute numbering this heading's background is RGB(0, 128, 255).
    EXPECT_EQ(RGB(0, 128, 255), cell.GetBackColor());

    // Off again: relative numbers, the button colour on every heading.
    Command(ID_VIEW_ABSOLUTE_NUMBERS);
    EXPECT_EQ("1", CStringToUtf8(grid().FetchCellText(-1, 0)));
    grid().ReadCell(-1, 3, &cell);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), cell.GetBackColor());
    // The read defaults to 1, so 0 shows that the command wrote the switch back to the profile.
    EXPECT_EQ(0, static_cast<int>(GetProfileStore().GetProfileInt("View", "LisrCardNoAbsolute", 1)));
}

void ChoiceAndCheck(CQueltData& d) {
    CItemProperty& kind = d.m_header.GetItemProperty(2);
    kind.m_type = CItemProperty::kTypeChoice;
    kind.m_optionArray.Add("A");
    kind.m_optionArray.Add("B");
    CItemProperty& done = d.m_header.GetItemProperty(3);
    done.m_type = CItemProperty::kTypeCheck;
    done.m_checkText = "ok";
    // Item 4's m_align of 1 shows as UG_ALIGN_CENTER in its cells.
    d.m_header.GetItemProperty(4).m_align = 1;
}

TEST_F(ListViewTest, CellKindsFollowTheItems) {
    Open(ChoiceAndCheck);
    CUGCell cell;
    grid().ReadCell(2, 0, &cell);
    EXPECT_EQ(UG_CT_DROPLIST, cell.GetCellType());
    // The options become the drop list's label, each followed by "\n": "A\nB\n".
    EXPECT_EQ("A\nB\n", std::string(cell.GetLabelText()));
    grid().ReadCell(3, 0, &cell);
    EXPECT_EQ(UG_CT_CHECKBOX, cell.GetCellType());
    EXPECT_EQ("ok", std::string(cell.GetLabelText()));
    grid().ReadCell(4, 0, &cell);
    EXPECT_EQ(UG_ALIGN_CENTER, cell.GetAlignment());
}

TEST_F(ListViewTest, DropListsOnlyWithGridCombobox) {
    SetProfile("System", "GridCombobox", 0);
    Open(ChoiceAndCheck);
    CUGCell cell;
    grid().ReadCell(2, 0, &cell);
    // With System/GridCombobox at 0, a choice item gets an ordinary cell instead of a drop list.
    EXPECT_EQ(UG_CT_NORMAL, cell.GetCellType());
}

TEST_F(ListViewTest, HiddenColumnIsSkippedBothWays) {
    withCardView = true;
    Open();
    // Width 0 hides column 2: Right from column 1 jumps to 3, and Left from 3 jumps back to 1.
    grid().SetColumnWidthAt(2, 0);
    grid().MoveToColumn(1);
    Key(VK_RIGHT);
    EXPECT_EQ(3, grid().CurrentColumn());
    Key(VK_LEFT);
    EXPECT_EQ(1, grid().CurrentColumn());
    // A hidden first column sends the move back.
    grid().SetColumnWidthAt(0, 0);
    // Left from column 1 meets hidden column 0 with nothing beyond it, so the current column stays
    // at 1.
    Key(VK_LEFT);
    EXPECT_EQ(1, grid().CurrentColumn());
}

TEST_F(ListViewTest, CurrentCardFollowsTheRow) {
    withCardView = true;
    Open();
    // Hints from the fill are cleared so that only those caused by the key presses are compared.
    cardView->hints.clear();
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(2, doc->ActiveCardIndex());
    // Each Down moves the current card one on and sends the card view hint 0x20000 once.
    EXPECT_EQ((std::vector<LPARAM>{0x20000, 0x20000}), cardView->hints);
    // Across the row: the card stays, the form is not asked again.
    Key(VK_RIGHT);
    EXPECT_EQ(2, cardView->hints.size());
}

TEST_F(ListViewTest, HeadingClicksSelectColumnsAndRows) {
    Open();
    auto selected = [&](int c, int r) { return grid().m_GI->m_selection->IsSelected(c, r) != 0; };
    // A click on a top heading selects the whole column, rows 0 to 5.
    grid().NotifyTopHeadingButton(1, -1, TRUE, nullptr, nullptr, FALSE);
    EXPECT_TRUE(selected(1, 0) && selected(1, 5));
    EXPECT_FALSE(selected(2, 3));

    platform_testing::SetKeyDown(VK_CONTROL, true);
    // With Ctrl held, the click adds column 3 and keeps column 1.
    grid().NotifyTopHeadingButton(3, -1, TRUE, nullptr, nullptr, FALSE);
    platform_testing::SetKeyDown(VK_CONTROL, false);
    EXPECT_TRUE(selected(1, 4) && selected(3, 4));

    // A plain click replaces the selection with column 4 alone.
    grid().NotifyTopHeadingButton(4, -1, TRUE, nullptr, nullptr, FALSE);
    EXPECT_FALSE(selected(1, 4));
    EXPECT_TRUE(selected(4, 5));

    // A side heading click selects a row across all columns; Shift on the second click extends it
    // to rows 2 to 4, and row 5 stays out.
    grid().NotifySideHeadingButton(-1, 2, TRUE, nullptr, nullptr, FALSE);
    platform_testing::SetKeyDown(VK_SHIFT, true);
    grid().NotifySideHeadingButton(-1, 4, TRUE, nullptr, nullptr, FALSE);
    platform_testing::SetKeyDown(VK_SHIFT, false);
    EXPECT_TRUE(selected(0, 3) && selected(4, 4) && selected(2, 2));
    EXPECT_FALSE(selected(4, 5));

    CUIntArray rows;
    // GetSelectedRows returns the count and fills rows in ascending order: 2, 3, 4.
    EXPECT_EQ(3, view->GetSelectedRows(rows));
    EXPECT_EQ(2u, rows[0]);
    EXPECT_EQ(4u, rows[2]);
}

TEST_F(ListViewTest, SortCycleByHeadingDoubleClicks) {
    OpenText("Name,Num\nb,10\nA,9\nc,100\n");
    auto nums = [&] { return Value(1, 0) + " " + Value(1, 1) + " " + Value(1, 2); };
    // Each double click on the same heading steps text ascending, text descending, number
    // ascending, then number descending; as text, "100" sorts between "10" and "9".
    grid().NotifyTopHeadingDoubleClick(1, -1, nullptr, nullptr, FALSE);
    EXPECT_EQ("10 100 9", nums());  // text ascending
    grid().NotifyTopHeadingDoubleClick(1, -1, nullptr, nullptr, FALSE);
    EXPECT_EQ("9 100 10", nums());  // text descending
    grid().NotifyTopHeadingDoubleClick(1, -1, nullptr, nullptr, FALSE);
    EXPECT_EQ("9 10 100", nums());  // number ascending
    grid().NotifyTopHeadingDoubleClick(1, -1, nullptr, nullptr, FALSE);
    EXPECT_EQ("100 10 9", nums());  // number descending
    // Cell reads the grid and Value the stored data; both show the sorted order, and the current
    // column moves from 0 to the sorted column.
    EXPECT_EQ("100", Cell(1, 0));
    EXPECT_EQ(1, grid().CurrentColumn());
    // Another heading starts at text ascending again.
    grid().NotifyTopHeadingDoubleClick(0, -1, nullptr, nullptr, FALSE);
    EXPECT_EQ(0, grid().m_sortMode);
    EXPECT_EQ(0, grid().m_sortColumn);
    EXPECT_TRUE(doc->m_nUndoArmed);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ListViewTest, RefillStartsFromAnEmptyStore) {
    Open(ChoiceAndCheck);
    // Row 0 holds a choice; after the items change, no drop list or style stays with the row.
    grid().SetCellTypeStyleAt(4, 0, UG_STYLE_MULTILINE);
    data().m_header.GetItemProperty(2).m_type = CItemProperty::kTypeText;
    // After the refill item 2 is text: its cell is normal with no label left from the options, and
    // column 4 has no style.
    doc->UpdateAllViews(nullptr, 2);
    CUGCell cell;
    grid().ReadCell(2, 0, &cell);
    EXPECT_EQ(UG_CT_NORMAL, cell.GetCellType());
    EXPECT_FALSE(cell.IsPropertySet(UGCELL_LABEL));
    grid().ReadCell(4, 0, &cell);
    EXPECT_FALSE(cell.IsPropertySet(UGCELL_CELLTYPESTYLE));
    // Fewer cards: the rows beyond are gone.
    data().DeleteCard(5);
    doc->UpdateAllViews(nullptr, 2);
    // A refill with one card fewer drops the last row: 5 rows.
    EXPECT_EQ(5, grid().RowCount());
}

TEST_F(ListViewTest, LayoutChangesMarkTheDocumentModified) {
    Open();
    int width = 90;
    // A column resize stores the new width, 90, in item 1's m_listWidth and marks the document
    // modified.
    grid().NotifyColumnResized(1, &width);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(90, data().m_header.GetItemProperty(1).m_listWidth);
    doc->SetModifiedFlag(FALSE);
    int height = 40;
    // A row resize stores the height in m_rowHeight for the whole list.
    grid().NotifyRowResized(0, &height);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(40, data().m_property.m_rowHeight);
    doc->SetModifiedFlag(FALSE);
    grid().MoveToColumn(2);
    // Freezing at column 2 stores 2 in m_fixed and freezes 2 grid columns; the same command again
    // sets m_fixed back to 0.
    Command(ID_OPTION_FREEZE_COLUMNS);
    EXPECT_EQ(2, data().m_property.m_fixed);
    EXPECT_EQ(2, grid().m_GI->m_frozenColumns);
    EXPECT_TRUE(doc->IsModified());
    Command(ID_OPTION_FREEZE_COLUMNS);
    EXPECT_EQ(0, data().m_property.m_fixed);
}

TEST_F(ListViewTest, MarkingTakesNoSnapshotAndLeavesTheDocumentUnmodified) {
    Open();
    // Column 0, rows 1 to 2.
    grid().SelectBlock(0, 1, 0, 2);
    // Toggling marks both selected cards and updates their headings, yet it modifies nothing and
    // arms no undo.
    Command(ID_MARK_TOGGLE);
    EXPECT_TRUE(data().CardAt(1)->IsMarked());
    EXPECT_TRUE(data().CardAt(2)->IsMarked());
    EXPECT_EQ("●2", CStringToUtf8(grid().FetchCellText(-1, 1)));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->m_nUndoArmed);
}

}  // namespace

namespace {

TEST_F(ListViewTest, ListUpdateRefreshesTheRowAfterTheCardFormWroteBack) {
    withCardView = true;
    Open();
    data().WritableCardAt(2)->SetValue(1, "from the form");
    // Events are processed before the counter is zeroed so that earlier painting is not counted.
    QApplication::processEvents();
    // Nothing written back yet: the row is not repainted.
    grid().m_cellArea->m_cellsDrawn = 0;
    view->ListUpdate(2);
    QApplication::processEvents();
    EXPECT_EQ(0, grid().m_cellArea->m_cellsDrawn);
    // With m_nListWriteBack set, ListUpdate(2) repaints and row 2 shows the new value; row 3 keeps
    // "Bcd".
    doc->m_nListWriteBack = 1;
    view->ListUpdate(2);
    QApplication::processEvents();
    EXPECT_GT(grid().m_cellArea->m_cellsDrawn, 0);
    EXPECT_EQ("from the form", Cell(1, 2));
    EXPECT_EQ("Bcd", Cell(1, 3));
}

TEST_F(ListViewTest, ActiveItemQueryAnswersTheCurrentColumn) {
    Open();
    grid().MoveToColumn(3);
    // The query stores the current column, 3, in m_nActiveItem.
    Command(ID_REPORT_ACTIVE_ITEM);
    EXPECT_EQ(3, doc->m_nActiveItem);
}

}  // namespace
