// Tables as the table operations see them: column maps with spans and the changes decided.
#include <gtest/gtest.h>

#include "ITable.h"

namespace {

using Cells = std::vector<CITableRow::Cell>;

CITable MakeTable(const std::vector<Cells>& rows) {
    std::vector<CITableRow> list;
    for (std::size_t r = 0; r < rows.size(); ++r) list.emplace_back(static_cast<int>(r), rows[r]);
    return CITable(std::move(list));
}

constexpr unsigned kNone = CITableRow::kNone;

TEST(ITable, ColumnMapsFollowColumnAndRowSpans) {
    // Row 0: a cell over two columns, then one; row 1: a cell over two rows, then two cells;
    // row 2 starts under that cell.
    CITable table = MakeTable({{{2, 1}, {1, 1}}, {{1, 2}, {1, 1}, {1, 1}}, {{1, 1}, {1, 1}}});
    table.BuildColumnMaps();
    EXPECT_EQ(table.GetRow(0).GetColumnMap(), (std::vector<unsigned>{0, 0, 1}));
    EXPECT_EQ(table.GetRow(1).GetColumnMap(), (std::vector<unsigned>{0, 1, 2}));
    EXPECT_EQ(table.GetRow(2).GetColumnMap(), (std::vector<unsigned>{kNone, 0, 1}));
    EXPECT_EQ(table.GetRow(2).CellAtColumn(3), kNone);
    // The second cell of row 0 stands at column 2: the first column its index fills, not the
    // map's entry at its index (which is column 0's cell).
    EXPECT_EQ(table.CellIndexAt(0, 1), 0u);
    EXPECT_EQ(table.ColumnOfCell(0, 1), 2);
    EXPECT_EQ(table.ColumnOfCell(2, 0), 1);
    EXPECT_EQ(table.ColumnOfCell(0, 5), -1);
}

TEST(ITable, ColumnChangesRowByRow) {
    using K = TableChange;
    const struct {
        const char* name;
        std::vector<Cells> rows;
        bool insert;
        int column;
        std::vector<TableChange> changes;
    } cases[] = {
        {"left of a cell after a wide one goes before it", {{{2, 1}, {1, 1}}}, true, 2,
         {{K::kInsertCell, 0, 1, 0}}},
        {"inside a cell over columns 1 and 2 widens it", {{{1, 1}, {2, 1}}}, true, 2,
         {{K::kSetColSpan, 0, 1, 3}}},
        {"after the last column", {{{1, 1}, {1, 1}}, {{2, 1}}}, true, -1,
         {{K::kInsertCell, 0, 2, 0}, {K::kInsertCell, 1, 1, 0}}},
        {"a row without cells gets one at its end", {{{1, 1}, {1, 1}}, {}}, true, 1,
         {{K::kInsertCell, 0, 1, 0}, {K::kInsertCell, 1, -1, 0}}},
        {"under a cell from above, before the next cell", {{{1, 2}, {1, 1}}, {{1, 1}}}, true, 0,
         {{K::kInsertCell, 0, 0, 0}, {K::kInsertCell, 1, 0, 0}}},
        {"a cell over two rows goes; the row below keeps its cells",
         {{{1, 2}, {1, 1}}, {{1, 1}}}, false, 0, {{K::kDeleteCell, 0, 0, 0}}},
        {"a wide cell narrows", {{{2, 1}}, {{1, 1}, {1, 1}}}, false, 1,
         {{K::kSetColSpan, 0, 0, 1}, {K::kDeleteCell, 1, 1, 0}}},
        {"a cell starting at the column goes whole", {{{1, 1}, {3, 1}}}, false, 1,
         {{K::kDeleteCell, 0, 1, 0}}},
    };
    for (const auto& c : cases) {
        CITable table = MakeTable(c.rows);
        const std::vector<TableChange> got = c.insert ? table.InsertColumn(c.column) : table.DeleteColumn(c.column);
        EXPECT_EQ(CITable::ToScript(got), CITable::ToScript(c.changes)) << c.name;
    }
}

TEST(ITable, NewRowsTakeTheLookOfTheRowBesideThem) {
    CITable three = MakeTable({{{1, 1}}, {{1, 1}}, {{1, 1}}});
    // The template's index counts the new row: on top it is the row now below it.
    EXPECT_EQ(CITable::ToScript(three.InsertRow(0)), "[{\"op\":\"insertRow\",\"row\":0,\"cell\":0,\"value\":1}]");
    EXPECT_EQ(three.InsertRow(1)[0].value, 0);
    EXPECT_EQ(three.InsertRow(3)[0].value, 2);
    EXPECT_EQ(three.InsertRow(-1)[0].row, 3);
    EXPECT_EQ(MakeTable({}).InsertRow(0)[0].value, -1);
    EXPECT_TRUE(three.DeleteRow(3).empty());
}

TEST(ITable, JoiningTheLastCellDoesNothing) {
    CITable table = MakeTable({{{1, 1}, {2, 1}}});
    EXPECT_TRUE(table.MergeWithNext(0, 1).empty());
    ASSERT_EQ(table.MergeWithNext(0, 0).size(), 1u);
    EXPECT_EQ(table.MergeWithNext(0, 0)[0].kind, TableChange::kMergeNext);
}

}  // namespace
