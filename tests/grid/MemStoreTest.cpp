// The memory store: growth on write, merge on read, column insertion and deletion with their
// edge rules, the overflow source, and a write that runs out of memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SysColors.h"
#include "UGCell.h"
#include "UGMem.h"

namespace {

CUGCell TextCell(const char* text) {
    CUGCell c;
    c.SetText(text);
    return c;
}

// The text stored at a position, "-" when nothing is stored.
std::string At(CUGMem& mem, int column, int row) {
    CUGCell c;
    if (mem.GetCell(column, row, &c) != 0) return "-";
    return c.GetText() ? c.GetText() : "(no text)";
}

// A row's texts from column first to last.
std::string RowText(CUGMem& mem, int row, int first, int last) {
    std::string s;
    for (int c = first; c <= last; ++c) s += (c > first ? " " : "") + At(mem, c, row);
    return s;
}

TEST(MemStore, EmptyStoreAnswersNothing) {
    CUGMem mem;
    CUGCell cell;
    cell.SetBackColor(RGB(9, 9, 9));
    EXPECT_EQ(mem.GetCell(0, 0, &cell), 1);
    EXPECT_EQ(mem.GetCell(-1, -1, &cell), 1);
    EXPECT_EQ(cell.GetPropertyFlags(), UGCELL_BACKCOLOR);
    EXPECT_EQ(mem.InsertColumn(0), 1);
    EXPECT_EQ(mem.DeleteColumn(0), 1);
    int column = 3;
    EXPECT_EQ(mem.FindOverflowSource(&column, 0), 1);
    EXPECT_EQ(mem.AppendRow(), 0);
    EXPECT_EQ(mem.ClearAll(), -1);
}

TEST(MemStore, WriteGrowsRowsAndPositionsWithNothingBetween) {
    CUGMem mem;
    CUGCell c = TextCell("x");
    ASSERT_EQ(mem.SetCell(3, 5, &c), 0);
    EXPECT_EQ(At(mem, 2, 5), "-");
    EXPECT_EQ(At(mem, 3, 5), "x");
    EXPECT_EQ(At(mem, 4, 5), "-");
    EXPECT_EQ(At(mem, 3, 4), "-");
    EXPECT_EQ(At(mem, 3, 6), "-");
    // Heading rows and columns lie at negative indices, on either side of the existing chain.
    CUGCell h = TextCell("head");
    ASSERT_EQ(mem.SetCell(2, -1, &h), 0);
    CUGCell r = TextCell("row5");
    ASSERT_EQ(mem.SetCell(-1, 5, &r), 0);
    CUGCell far = TextCell("far");
    ASSERT_EQ(mem.SetCell(-3, -2, &far), 0);
    EXPECT_EQ(RowText(mem, 5, -1, 3), "row5 - - - x");
    EXPECT_EQ(RowText(mem, -1, 0, 2), "- - head");
    EXPECT_EQ(At(mem, -3, -2), "far");
    EXPECT_EQ(At(mem, -2, -2), "-");
    // Rewriting keeps the neighbours.
    CUGCell longer = TextCell("a much longer text than before");
    ASSERT_EQ(mem.SetCell(-1, 5, &longer), 0);
    EXPECT_EQ(RowText(mem, 5, -1, 3), "a much longer text than before - - - x");
}

TEST(MemStore, ReadMergesWriteCopiesInFull) {
    CUGMem mem;
    CUGCell stored;
    stored.SetText("t");
    stored.SetAlignment(UG_ALIGN_RIGHT);
    ASSERT_EQ(mem.SetCell(0, 0, &stored), 0);
    // A later write replaces the whole record: the alignment goes.
    CUGCell onlyText = TextCell("u");
    ASSERT_EQ(mem.SetCell(0, 0, &onlyText), 0);
    CUGCell read;
    read.SetBackColor(RGB(1, 2, 3));
    read.SetText("caller");
    ASSERT_EQ(mem.GetCell(0, 0, &read), 0);
    EXPECT_STREQ(read.GetText(), "u");
    EXPECT_EQ(read.GetBackColor(), RGB(1, 2, 3));
    EXPECT_FALSE(read.IsPropertySet(UGCELL_ALIGNMENT));
    // A record without text is still a record.
    CUGCell noText;
    noText.SetCellType(UG_CT_CHECKBOX);
    ASSERT_EQ(mem.SetCell(1, 0, &noText), 0);
    CUGCell back;
    ASSERT_EQ(mem.GetCell(1, 0, &back), 0);
    EXPECT_EQ(back.GetText(), nullptr);
    EXPECT_EQ(back.GetCellType(), UG_CT_CHECKBOX);
}

TEST(MemStore, OneLabelForAColumnOfCells) {
    CUGMem mem;
    CUGCell cell;
    cell.SetLabel("A\nB\nC\n");
    cell.SetCellType(UG_CT_DROPLIST);
    for (int row = 0; row < 100; ++row) {
        cell.SetText(std::to_string(row).c_str());
        ASSERT_EQ(mem.SetCell(0, row, &cell), 0);
    }
    // An equal label built apart is held once as well.
    CUGCell other;
    other.SetLabel(CString("A\nB\nC\n"));
    other.SetCellType(UG_CT_DROPLIST);
    other.SetText("x");
    ASSERT_EQ(mem.SetCell(0, 100, &other), 0);
    CUGCell a, b;
    ASSERT_EQ(mem.GetCell(0, 3, &a), 0);
    ASSERT_EQ(mem.GetCell(0, 100, &b), 0);
    EXPECT_STREQ(a.GetText(), "3");
    EXPECT_EQ(a.GetLabelText(), b.GetLabelText());
}

TEST(MemStore, InsertColumnOpensAPositionInRowsThatReachIt) {
    CUGMem mem;
    const char* row0[] = {"a", "b", "c"};
    for (int c = 0; c < 3; ++c) {
        CUGCell t = TextCell(row0[c]);
        mem.SetCell(c, 0, &t);
    }
    CUGCell s = TextCell("s");
    mem.SetCell(0, 1, &s);  // row 1 ends at column 0
    CUGCell h = TextCell("h");
    mem.SetCell(-1, 0, &h);  // the row heading stays where it is
    ASSERT_EQ(mem.InsertColumn(0), 0);
    EXPECT_EQ(RowText(mem, 0, -1, 3), "h - a b c");
    EXPECT_EQ(RowText(mem, 1, 0, 1), "- s");
    ASSERT_EQ(mem.InsertColumn(3), 0);
    EXPECT_EQ(RowText(mem, 0, 0, 4), "- a b - c");
    EXPECT_EQ(RowText(mem, 1, 0, 1), "- s");  // ends before column 3: left alone
    EXPECT_EQ(mem.InsertColumn(-1), 1);
}

TEST(MemStore, DeleteColumnShiftsOrEmptiesTheLastPosition) {
    CUGMem mem;
    const char* row0[] = {"a", "b", "c"};
    for (int c = 0; c < 3; ++c) {
        CUGCell t = TextCell(row0[c]);
        mem.SetCell(c, 0, &t);
    }
    CUGCell s = TextCell("s");
    mem.SetCell(1, 1, &s);
    ASSERT_EQ(mem.DeleteColumn(1), 0);
    EXPECT_EQ(RowText(mem, 0, 0, 2), "a c -");
    // Row 1's last position was column 1: emptied, kept, nothing moved.
    EXPECT_EQ(RowText(mem, 1, 0, 1), "- -");
    CUGCell t = TextCell("t");
    mem.SetCell(2, 1, &t);
    EXPECT_EQ(RowText(mem, 1, 0, 2), "- - t");
    ASSERT_EQ(mem.DeleteColumn(0), 0);
    EXPECT_EQ(RowText(mem, 0, 0, 1), "c -");
    EXPECT_EQ(RowText(mem, 1, 0, 1), "- t");
}

TEST(MemStore, OverflowSourceIsTheNearestTextToTheLeft) {
    CUGMem mem;
    CUGCell a = TextCell("wide text");
    mem.SetCell(0, 0, &a);
    CUGCell empty;
    empty.SetBackColor(RGB(1, 1, 1));  // a record without text is no source
    mem.SetCell(2, 0, &empty);
    CUGCell z = TextCell("z");
    mem.SetCell(0, 2, &z);  // row 1 is made, without positions
    struct Case {
        int column;
        int row;
        int result;
        int found;
    };
    const Case cases[] = {
        {5, 0, 0, 0},   // past the row's last position: the search starts there
        {2, 0, 0, 0},   // the column itself does not count
        {1, 0, 0, 0},
        {0, 0, 1, 0},   // nothing left of column 0
        {3, 1, 1, 3},   // a row without positions
        {3, 99, 1, 3},  // a row the store does not have
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        int column = c.column;
        EXPECT_EQ(mem.FindOverflowSource(&column, c.row), c.result);
        EXPECT_EQ(column, c.result == 0 ? c.found : c.column);
    }
    CUGCell emptyText = TextCell("");
    mem.SetCell(1, 0, &emptyText);
    CUGCell b = TextCell("b");
    mem.SetCell(3, 0, &b);
    int column = 3;
    ASSERT_EQ(mem.FindOverflowSource(&column, 0), 0);
    EXPECT_EQ(column, 0);  // an empty text is no source
    column = 4;
    ASSERT_EQ(mem.FindOverflowSource(&column, 0), 0);
    EXPECT_EQ(column, 3);
}

TEST(MemStore, RunningOutOfMemoryChangesNothing) {
    CUGMem mem;
    CUGCell a = TextCell("a");
    ASSERT_EQ(mem.SetCell(0, 0, &a), 0);
    CUGCell styled;
    styled.SetText("styled");
    styled.SetBackColor(RGB(4, 5, 6));
    // Each of the first few allocations of a write fails once in turn.
    for (int after = 0; after < 3; ++after) {
        SCOPED_TRACE(after);
        grid_testing::FailStoreAllocation(after);
        const int result = mem.SetCell(1, 1000, &styled);
        grid_testing::FailStoreAllocation(-1);
        if (result == 0) break;
        EXPECT_EQ(result, UG_ERR_MEMORY);
        EXPECT_EQ(At(mem, 1, 1000), "-");
        EXPECT_EQ(At(mem, 0, 0), "a");
    }
    // A rewrite that fails keeps the old record.
    grid_testing::FailStoreAllocation(0);
    CUGCell longer = TextCell("longer than a");
    EXPECT_EQ(mem.SetCell(0, 0, &longer), UG_ERR_MEMORY);
    grid_testing::FailStoreAllocation(-1);
    EXPECT_EQ(At(mem, 0, 0), "a");
    ASSERT_EQ(mem.SetCell(1, 1000, &styled), 0);
    CUGCell back;
    ASSERT_EQ(mem.GetCell(1, 1000, &back), 0);
    EXPECT_EQ(back.GetBackColor(), RGB(4, 5, 6));
    // Column insertion needs room in every row first.
    grid_testing::FailStoreAllocation(1);
    EXPECT_EQ(mem.InsertColumn(0), UG_ERR_MEMORY);
    grid_testing::FailStoreAllocation(-1);
    EXPECT_EQ(At(mem, 0, 0), "a");
    EXPECT_EQ(At(mem, 1, 1000), "styled");
}

}  // namespace
