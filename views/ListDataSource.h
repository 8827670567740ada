#pragma once
// CListDataSource: where the list grid reads its cells. A cell is made from the card data when
// the grid draws, measures or edits it: the item names as column headings, the card numbers as
// row headings, and each displayed card's values in the format of their item's column. Nothing
// is kept per card, so a refill costs the columns, not the rows.
//
// A cell written with anything the cards and the column formats would not give (a style set on
// one cell, a text not yet stored in the card) is kept as written until the next refill; a write
// that gives what the cards give keeps nothing.
#include <cstddef>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "UGCell.h"
#include "UGDataSource.h"

class CQueltData;
class MyCug;

class CListDataSource : public CUGDataSource {
public:
    // One item column as the last refill found it: the format of its cells (everything but the
    // text) and whether its values are computed.
    struct Column {
        CUGCell format;
        bool computed = false;
    };

    explicit CListDataSource(MyCug& grid) : m_grid(grid) {}

    // The list shows this data from now on, in these columns; written cells are forgotten.
    void Reset(CQueltData* data, std::vector<Column> columns);

    // Nothing to store: the new last row shows its card. 0.
    int AppendRow() override;
    // The column opened shows the item now at its place; written cells and the grid's column
    // map move with it. 1 for a negative column.
    int InsertColumn(int column) override;
    // The column's written cells go; those after it, and the column map, move back one.
    int DeleteColumn(int column) override;
    // Forgets every written cell; -1.
    int ClearAll() override;
    // 0 and the cell merged into the caller's; 1 where neither the cards nor a write give one.
    int GetCell(int column, int row, CUGCell* cell) override;
    // GetCell without copying a value stored in the card (the cell's text then empty).
    int GetCellWithoutText(int column, int row, CUGCell* cell) override;
    // 0; the cell is kept when it differs from what the cards give there.
    int SetCell(int column, int row, CUGCell* cell) override;
    // The nearest column to the left (down to 0) whose text is not empty: 0 found, 1 none.
    int FindOverflowSource(int* column, int row) override;

    // The rows whose cell of the column was written and kept.
    std::vector<int> WrittenRows(int column) const;
    std::size_t WrittenCount() const { return m_written.size(); }

private:
    // The cell the cards give at the place, into a cleared cell; false where they give none.
    // With plainText given, a value stored in the card is not copied into the cell: the cell
    // gets an empty text and *plainText the value where it lies in the card (a computed value,
    // a heading or a row heading is copied as ever, *plainText left null).
    bool CardCell(int column, int row, CUGCell* cell, std::string_view* plainText = nullptr);
    // Written cells of the columns from 'from' on move by delta.
    void ShiftWritten(int from, int delta);

    MyCug& m_grid;
    CQueltData* m_data = nullptr;
    std::vector<Column> m_columns;
    std::map<std::pair<int, int>, CUGCell> m_written;  // by (row, column)
    CUGCell m_scratch;
};
