// The table operations of the HTML item editor (CITable, CITableRow) on tables as the page
// reports them: rows of cells, each with a column span of 1 to 1000 and a row span of 1 to 65534
// (the most a page gives).
//
// Input: the row count (a byte, at most 16), for each row its cell count (a byte, at most 8) and
// for each cell a span byte (bit 7 clear: a column span of 1 to 4 from bits 0-1 and a row span
// of 1 to 4 from bits 2-3; set: two bytes of column span and two of row span follow, up to the
// limits), then operations: an operation byte, the selection's row and cell (a byte each, -1 to
// 254).
//
// Promises: every row's column map is the one the column-map rule gives, built in one pass down
// the table; each operation at the selection asks the page for exactly the changes the
// operations' rules give; in a table without row spans a new column widens every row by one and
// a deleted one narrows a row that has it by one, or by the span of a cell that begins there;
// the changes reach the page script as JSON
// that reads back to them.
#include <json/json.h>

#include <memory>

#include "FuzzSupport.h"
#include "ITable.h"

namespace {

constexpr unsigned kNone = CITableRow::kNone;

// The column maps by the rule: one pass down the table with the pending row counts per column.
std::vector<std::vector<unsigned>> ColumnMaps(const std::vector<std::vector<CITableRow::Cell>>& rows) {
    std::vector<std::vector<unsigned>> maps;
    std::vector<unsigned> pending;
    for (const auto& cells : rows) {
        std::vector<unsigned> map;
        std::size_t c = 0;
        for (std::size_t j = 0; j < cells.size(); ++j) {
            for (; c < pending.size() && pending[c] > 0; ++c) {
                --pending[c];
                map.push_back(kNone);
            }
            for (unsigned s = 0; s < cells[j].colSpan; ++s, ++c) {
                map.push_back(static_cast<unsigned>(j));
                if (pending.size() < map.size()) pending.push_back(0);
                if (cells[j].rowSpan > 1) pending[c] += cells[j].rowSpan - 1;
            }
        }
        for (; c < pending.size(); ++c)
            if (pending[c] > 0) --pending[c];
        maps.push_back(std::move(map));
    }
    return maps;
}

// The changes of a column inserted before 'column' (-1: after the last) by the rule.
std::vector<TableChange> InsertColumnRule(const std::vector<std::vector<CITableRow::Cell>>& rows,
                                          const std::vector<std::vector<unsigned>>& maps, int column) {
    std::vector<TableChange> changes;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<unsigned>& map = maps[r];
        const int m = static_cast<int>(map.size());
        if (column < 0) column = m;
        if (m == 0) {
            changes.push_back({TableChange::kInsertCell, static_cast<int>(r), -1, 0});
            continue;
        }
        unsigned p;
        if (column > m - 1) {
            p = map.back() == kNone ? 0 : map.back() + 1;
        } else {
            p = map[column];
            if (p == kNone && column < m - 1) p = map[column + 1];
        }
        if (p != kNone && column > 0 && column < m && map[column - 1] == p)
            changes.push_back({TableChange::kSetColSpan, static_cast<int>(r), static_cast<int>(p),
                               static_cast<int>(rows[r][p].colSpan) + 1});
        else
            changes.push_back({TableChange::kInsertCell, static_cast<int>(r), p == kNone ? -1 : static_cast<int>(p), 0});
    }
    return changes;
}

std::vector<TableChange> DeleteColumnRule(const std::vector<std::vector<CITableRow::Cell>>& rows,
                                          const std::vector<std::vector<unsigned>>& maps, int column) {
    std::vector<TableChange> changes;
    for (std::size_t r = 0; column >= 0 && r < rows.size(); ++r) {
        const std::vector<unsigned>& map = maps[r];
        const unsigned p = static_cast<std::size_t>(column) < map.size() ? map[column] : kNone;
        if (p == kNone) continue;
        if (column > 0 && map[column - 1] == p)
            changes.push_back({TableChange::kSetColSpan, static_cast<int>(r), static_cast<int>(p),
                               static_cast<int>(rows[r][p].colSpan) - 1});
        else
            changes.push_back({TableChange::kDeleteCell, static_cast<int>(r), static_cast<int>(p), 0});
    }
    return changes;
}

std::string Describe(const std::vector<TableChange>& changes) { return CITable::ToScript(changes); }

bool Same(const std::vector<TableChange>& a, const std::vector<TableChange>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].row != b[i].row || a[i].cell != b[i].cell || a[i].value != b[i].value)
            return false;
    return true;
}

// The changes as the page script reads them.
void CheckScript(const std::vector<TableChange>& changes) {
    static const char* const kNames[] = {"insertRow", "deleteRow", "insertCell", "deleteCell", "colSpan", "mergeNext"};
    const std::string script = CITable::ToScript(changes);
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    FUZZ_CHECK(reader->parse(script.data(), script.data() + script.size(), &root, &errors) && root.isArray() &&
                   root.size() == changes.size(),
               "the changes are no JSON array of them: " + script);
    for (Json::ArrayIndex i = 0; i < root.size(); ++i) {
        const Json::Value& c = root[i];
        FUZZ_CHECK(c["op"].asString() == kNames[changes[i].kind] && c["row"].asInt() == changes[i].row &&
                       c["cell"].asInt() == changes[i].cell && c["value"].asInt() == changes[i].value,
                   "a change reads back as another: " + script);
    }
}

// The widths of the rows after the column changes, in a table without row spans.
std::vector<std::size_t> WidthsAfter(std::vector<std::vector<CITableRow::Cell>> rows, const std::vector<TableChange>& changes) {
    for (const TableChange& c : changes) {
        auto& cells = rows[static_cast<std::size_t>(c.row)];
        switch (c.kind) {
        case TableChange::kInsertCell:
            cells.insert(c.cell < 0 ? cells.end() : cells.begin() + c.cell, CITableRow::Cell{});
            break;
        case TableChange::kDeleteCell: cells.erase(cells.begin() + c.cell); break;
        case TableChange::kSetColSpan: cells[static_cast<std::size_t>(c.cell)].colSpan = static_cast<unsigned>(c.value); break;
        default: break;
        }
    }
    std::vector<std::size_t> widths;
    for (const auto& map : ColumnMaps(rows)) widths.push_back(map.size());
    return widths;
}

void FuzzItemTable(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    std::vector<std::vector<CITableRow::Cell>> rows(in.Pick(17));
    bool rowSpans = false;
    for (auto& cells : rows) {
        cells.resize(in.Pick(9));
        for (CITableRow::Cell& cell : cells) {
            const unsigned b = in.Byte();
            if (b & 0x80) {
                cell.colSpan = 1 + (in.Byte() << 8 | in.Byte()) % 1000;
                cell.rowSpan = 1 + (in.Byte() << 8 | in.Byte()) % 65534;
            } else {
                cell.colSpan = 1 + (b & 3);
                cell.rowSpan = 1 + ((b >> 2) & 3);
            }
            rowSpans = rowSpans || cell.rowSpan > 1;
        }
    }
    auto makeTable = [&rows] {
        std::vector<CITableRow> list;
        for (std::size_t r = 0; r < rows.size(); ++r) list.emplace_back(static_cast<int>(r), rows[r]);
        return CITable(std::move(list));
    };
    const std::vector<std::vector<unsigned>> maps = ColumnMaps(rows);
    {
        CITable table = makeTable();
        table.BuildColumnMaps();
        for (std::size_t r = 0; r < rows.size(); ++r)
            FUZZ_CHECK(table.GetRow(static_cast<int>(r)).GetColumnMap() == maps[r], "row " + std::to_string(r) + "'s column map");
    }
    const int n = static_cast<int>(rows.size());
    while (!in.Empty()) {
        const unsigned op = in.Pick(8);
        const int row = static_cast<int>(in.Byte()) - 1, cell = static_cast<int>(in.Byte()) - 1;
        CITable table = makeTable();
        const bool inRow = row >= 0 && row < n;
        std::vector<TableChange> changes, expected;
        switch (op) {
        case 0:  // a row above, a row below
        case 1: {
            if (row < 0) continue;
            const int at = op == 0 ? row : row + 1;
            changes = table.InsertRow(at);
            const int index = at > n ? n : at;
            expected = {{TableChange::kInsertRow, index, 0, n == 0 ? -1 : index >= 2 ? index - 1 : index == 0 ? 1 : 0}};
            break;
        }
        case 2:
            changes = table.DeleteRow(row);
            if (inRow) expected = {{TableChange::kDeleteRow, row, 0, 0}};
            break;
        case 3:
            changes = table.MergeWithNext(row, cell);
            if (inRow && cell >= 0 && cell + 1 < static_cast<int>(rows[row].size()))
                expected = {{TableChange::kMergeNext, row, cell, 0}};
            break;
        case 4:  // a column left or right of the selected cell, at its own logical column
        case 5:
        case 6: {
            const int column = table.ColumnOfCell(row, cell);
            int first = -1;
            if (inRow)
                for (std::size_t c = 0; c < maps[row].size() && first < 0; ++c)
                    if (maps[row][c] == static_cast<unsigned>(cell)) first = static_cast<int>(c);
            FUZZ_CHECK(column == first, "the selected cell's column " + std::to_string(column) + ", by the map " + std::to_string(first));
            if (column < 0 || cell < 0) continue;
            const int at = op == 5 ? column + 1 : column;
            changes = op == 6 ? table.DeleteColumn(at) : table.InsertColumn(at);
            expected = op == 6 ? DeleteColumnRule(rows, maps, at) : InsertColumnRule(rows, maps, at);
            if (!rowSpans) {
                const std::vector<std::size_t> widths = WidthsAfter(rows, changes);
                for (std::size_t r = 0; r < rows.size(); ++r) {
                    const std::vector<unsigned>& map = maps[r];
                    const std::size_t width = map.size(), c = static_cast<std::size_t>(at);
                    // A deleted column takes one column of a cell that also covers the column
                    // before it, and the whole of a cell that begins there.
                    std::size_t removed = 0;
                    if (c < width) removed = c > 0 && map[c - 1] == map[c] ? 1 : rows[r][map[c]].colSpan;
                    const std::size_t want = op == 6 ? width - removed : width + 1;
                    FUZZ_CHECK(widths[r] == want, "row " + std::to_string(r) + " is " + std::to_string(widths[r]) +
                                                      " columns wide after the change, not " + std::to_string(want));
                }
            }
            break;
        }
        default: {  // the old way of finding a column: the map's entry at the cell's index
            const unsigned at = table.CellIndexAt(row, static_cast<unsigned>(cell));
            const unsigned want = inRow && cell >= 0 && static_cast<std::size_t>(cell) < maps[row].size() ? maps[row][cell] : kNone;
            FUZZ_CHECK(at == want, "the map's entry at the cell's index");
            changes = table.InsertColumn(-1);
            expected = InsertColumnRule(rows, maps, -1);
            break;
        }
        }
        FUZZ_CHECK(Same(changes, expected), "operation " + std::to_string(op) + " at " + std::to_string(row) + "," +
                                                std::to_string(cell) + " asks for " + Describe(changes) + ", by its rule " +
                                                Describe(expected));
        CheckScript(changes);
    }
}

// The Part's examples, worked out by hand: the tables, then the operations.
void MakeItemTableSeeds(std::vector<std::string>& seeds) {
    using quelt_fuzz::Literal;
    // Three rows of two cells; a row above row 0, a row below the last, deleting row 1.
    seeds.push_back(Literal("\x03\x02\x00\x00\x02\x00\x00\x02\x00\x00" "\x00\x01\x01" "\x01\x03\x01" "\x02\x02\x01"));
    // A row whose first cell spans two columns: the map 0, 0, 1; a column left of the second cell.
    seeds.push_back(Literal("\x01\x02\x01\x00" "\x04\x01\x02" "\x07\x01\x02"));
    // A first column of one cell spanning two rows: the second row's map starts with -1; delete
    // column 0 from the first row.
    seeds.push_back(Literal("\x02\x02\x04\x00\x01\x00" "\x06\x01\x01" "\x04\x02\x01"));
    // A column inside a cell spanning columns 1 and 2; joining cells; a row without cells.
    seeds.push_back(Literal("\x03\x02\x00\x01\x03\x00\x00\x00\x00" "\x05\x01\x02" "\x03\x01\x01" "\x03\x01\x02" "\x07\x03\x01"));
    // Spans at the page's limits.
    seeds.push_back(Literal("\x02\x02\x80\x03\xe7\xff\xfd\x00\x01\x80\x00\x00\x00\x01" "\x04\x01\x02" "\x06\x02\x01"));
}

}  // namespace

QUELT_FUZZ_TARGET(item_table, FuzzItemTable, MakeItemTableSeeds);
