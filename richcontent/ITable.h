#pragma once
// A table as a table operation sees it: its rows with their cells' spans. The operations decide
// here, on the program's side, and return what the page has to change, in order.
#include <string>
#include <vector>

#include "ITableRow.h"

struct TableChange {
    enum Kind { kInsertRow, kDeleteRow, kInsertCell, kDeleteCell, kSetColSpan, kMergeNext };
    Kind kind;
    int row;
    int cell;   // a cell index; -1 for the row's end where a cell is inserted
    int value;  // the new column span; for an inserted row, its template row (-1: none)
};

class CITable {
public:
    explicit CITable(std::vector<CITableRow> rows) : m_rows(std::move(rows)) {}
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    CITableRow& GetRow(int index) { return m_rows[static_cast<std::size_t>(index)]; }
    // Builds every row's column map in one pass; afterwards the maps stay.
    void BuildColumnMaps();
    // The column map's entry of a row at a position (the old way of finding a cell's column).
    unsigned CellIndexAt(int row, unsigned column);
    // The first logical column of a cell of a row, or -1.
    int ColumnOfCell(int row, int cell);

    // A row at 'index' (-1: at the end) with the look of a row beside it.
    std::vector<TableChange> InsertRow(int index) const;
    std::vector<TableChange> DeleteRow(int index) const;
    // A column before logical column 'column' (-1: after the last).
    std::vector<TableChange> InsertColumn(int column);
    std::vector<TableChange> DeleteColumn(int column);
    // A cell joined with its right neighbour; nothing for the last cell.
    std::vector<TableChange> MergeWithNext(int row, int cell) const;
    // The changes as the page script reads them (JSON).
    static std::string ToScript(const std::vector<TableChange>& changes);

private:
    std::vector<CITableRow> m_rows;
};
