#pragma once
// One row of a table as a table operation sees it: its cells' spans and the column map that
// relates logical columns to its cells in the presence of spanning cells.
#include <vector>

class CITableRow {
public:
    struct Cell {
        unsigned colSpan = 1;
        unsigned rowSpan = 1;
    };
    // The map's entry for a column covered by a cell of a row above.
    static constexpr unsigned kNone = 0xFFFFFFFFu;

    CITableRow(int rowIndex, std::vector<Cell> cells)
        : m_rowIndex(rowIndex), m_cells(std::move(cells)) {}
    int GetRowIndex() const { return m_rowIndex; }
    int GetCellCount() const { return static_cast<int>(m_cells.size()); }
    const Cell& GetCell(int index) const { return m_cells[static_cast<std::size_t>(index)]; }
    // Builds the map once; 'pending' carries, per column, how many more rows a cell of a row
    // above still covers, from row to row of one pass down the table.
    void BuildColumnMap(std::vector<unsigned>& pending);
    // The cell covering a column, or kNone.
    unsigned CellAtColumn(unsigned column) const;
    int GetColumnCount() const { return static_cast<int>(m_map.size()); }
    const std::vector<unsigned>& GetColumnMap() const { return m_map; }
    // The first logical column a cell covers, or -1.
    int ColumnOfCell(int cellIndex) const;

private:
    int m_rowIndex;
    std::vector<Cell> m_cells;
    std::vector<unsigned> m_map;
    bool m_built = false;
};
