/*
 * Computes table edits as ordered lists of TableChange for the page script. It uses per-row column
 * maps that place each cell at its logical columns despite column and row spans. BuildColumnMaps
 * walks the rows top to bottom with one shared pending vector, so row spans carry down. Each row
 * builds its map only once, so the maps describe the cells as they were when the table was
 * constructed. ToScript serialises a change list as a JSON array.
 */
#include "ITable.h"

void CITable::BuildColumnMaps() {
    // A fresh pending vector is made on each call; rows already built return at once, so only the
    // first call fills the maps.
    std::vector<unsigned> pending;
    for (CITableRow& row : m_rows) row.BuildColumnMap(pending);
}

unsigned CITable::CellIndexAt(int row, unsigned column) {
    // The result is the row's map entry: a cell index, or kNone for a column covered from above or
    // beyond the row's end.
    if (row < 0 || row >= GetRowCount()) return CITableRow::kNone;
    BuildColumnMaps();
    return GetRow(row).CellAtColumn(column);
}

int CITable::ColumnOfCell(int row, int cell) {
    if (row < 0 || row >= GetRowCount()) return -1;
    BuildColumnMaps();
    return GetRow(row).ColumnOfCell(cell);
}

std::vector<TableChange> CITable::InsertRow(int index) const {
    const int n = GetRowCount();
    // An index out of range, -1 included, inserts at the end.
    if (index < 0 || index > n) index = n;
    // The template: the row above the new one, or for the first two positions the first row
    // of the table as it was (below the new row when it goes on top).
    int model = -1;
    // The template indices count the table after insertion. With n = 3: index 0 gives 1 (the old
    // first row, now below), index 1 gives 0, index 3 gives 2. An empty table gives -1.
    if (n > 0) model = index >= 2 ? index - 1 : index == 0 ? 1 : 0;
    return {{TableChange::kInsertRow, index, 0, model}};
}

std::vector<TableChange> CITable::DeleteRow(int index) const {
    if (index < 0 || index >= GetRowCount()) return {};
    return {{TableChange::kDeleteRow, index, 0, 0}};
}

std::vector<TableChange> CITable::InsertColumn(int column) {
    std::vector<TableChange> changes;
    BuildColumnMaps();
    for (CITableRow& row : m_rows) {
        const std::vector<unsigned>& map = row.GetColumnMap();
        const int m = static_cast<int>(map.size());
        // This is set once from the first row's width and then kept for every later row.
        if (column < 0) column = m;  // the first row's width, for every row
        if (m == 0) {
            // A row without cells gets its cell at its end.
            changes.push_back({TableChange::kInsertCell, row.GetRowIndex(), -1, 0});
            continue;
        }
        unsigned p;
        if (column > m - 1) {
            // Past the row's last column, the new cell goes after the cell holding that column, or
            // at index 0 when that column is covered from above.
            p = map.back() == CITableRow::kNone ? 0 : map.back() + 1;
        } else {
            p = map[static_cast<std::size_t>(column)];
            // A column covered from above takes the next column's cell as the insert position.
            // With map {0, kNone, 1}, column 1 inserts before cell 1.
            if (p == CITableRow::kNone && column < m - 1) p = map[static_cast<std::size_t>(column) + 1];
        }
        // Example: with map {0, 0, 1} and column 1, map[0] equals map[1], so cell 0's colSpan of 2
        // becomes 3.
        if (p != CITableRow::kNone && column > 0 && column < m &&
            map[static_cast<std::size_t>(column) - 1] == p) {
            // One cell covers the column before and this one: it grows instead.
            changes.push_back({TableChange::kSetColSpan, row.GetRowIndex(), static_cast<int>(p),
                               static_cast<int>(row.GetCell(static_cast<int>(p)).colSpan) + 1});
            continue;
        }
        changes.push_back({TableChange::kInsertCell, row.GetRowIndex(),
                           p == CITableRow::kNone ? -1 : static_cast<int>(p), 0});
    }
    return changes;
}

std::vector<TableChange> CITable::DeleteColumn(int column) {
    std::vector<TableChange> changes;
    if (column < 0) return changes;
    BuildColumnMaps();
    for (CITableRow& row : m_rows) {
        const unsigned p = row.CellAtColumn(static_cast<unsigned>(column));
        if (p == CITableRow::kNone) continue;  // no cell, or one from above covers it
        const std::vector<unsigned>& map = row.GetColumnMap();
        // A cell that also covers the previous column shrinks by one. A cell that starts at this
        // column is deleted whole, even if it spans further right.
        if (column > 0 && map[static_cast<std::size_t>(column) - 1] == p) {
            changes.push_back({TableChange::kSetColSpan, row.GetRowIndex(), static_cast<int>(p),
                               static_cast<int>(row.GetCell(static_cast<int>(p)).colSpan) - 1});
        } else {
            changes.push_back({TableChange::kDeleteCell, row.GetRowIndex(), static_cast<int>(p), 0});
        }
    }
    return changes;
}

std::vector<TableChange> CITable::MergeWithNext(int row, int cell) const {
    // A merge needs a cell to the right in the same row.
    if (row < 0 || row >= GetRowCount() || cell < 0 ||
        cell + 1 >= m_rows[static_cast<std::size_t>(row)].GetCellCount())
        return {};
    return {{TableChange::kMergeNext, row, cell, 0}};
}

std::string CITable::ToScript(const std::vector<TableChange>& changes) {
    // Indexed by TableChange::Kind, so the order must match the enum.
    static const char* const kNames[] = {"insertRow", "deleteRow", "insertCell",
                                         "deleteCell", "colSpan",   "mergeNext"};
    std::string out = "[";
    for (const TableChange& c : changes) {
        // out holds only "[" before the first element, so a comma goes only between elements.
        if (out.size() > 1) out += ",";
        // Example: {kDeleteRow, 2, 0, 0} gives {"op":"deleteRow","row":2,"cell":0,"value":0}.
        out += "{\"op\":\"" + std::string(kNames[c.kind]) + "\",\"row\":" + std::to_string(c.row) +
               ",\"cell\":" + std::to_string(c.cell) + ",\"value\":" + std::to_string(c.value) + "}";
    }
    return out + "]";
}
