/*
 * Serves list grid cells on demand from the card data through CardCell, over a map m_written of
 * cells the grid wrote that differ from what the cards give. GetCell and GetCellWithoutText look
 * in that map first, then build the cell in m_scratch from the column's format and the card's
 * value. SetCell compares a written cell with the card cell and keeps it only when they differ.
 * Column inserts and deletes shift the map's keys and tell the grid control to shift its own
 * column map, while Reset swaps in new data and columns and drops every written cell.
 */
#include "ListDataSource.h"

#include <algorithm>

#include "MyCug.h"
#include "QueltCalc.h"
#include "QueltData.h"
#include "UGCtrl.h"

namespace {
// Chain recalculation is off while the list computes what it shows, as it was while the list
// was filled card by card.
struct ListChainRecalcOff {
    // The previous setting is restored on destruction, so any exit from the computing scope leaves
    // chain recalculation as it was.
    ListChainRecalcOff() : was(IsChainRecalcEnabled()) { SetChainRecalcEnabled(FALSE); }
    ~ListChainRecalcOff() { SetChainRecalcEnabled(was); }
    ListChainRecalcOff(const ListChainRecalcOff&) = delete;
    ListChainRecalcOff& operator=(const ListChainRecalcOff&) = delete;
    BOOL was;
};
}  // namespace

void CListDataSource::Reset(CQueltData* data, std::vector<Column> columns) {
    m_data = data;
    m_columns = std::move(columns);
    m_written.clear();
}

// Nothing is stored per row, so appending has nothing to do.
int CListDataSource::AppendRow() { return 0; }

int CListDataSource::InsertColumn(int column) {
    if (column < 0) return 1;
    Column opened;
    // A column opened past the item count gets a default format and is not computed.
    if (m_data && column < m_data->GetItemCount()) {
        m_grid.ItemCellFormat(column, &opened.format, nullptr);
        opened.computed = m_data->m_header.GetItemProperty(column).IsComputed() != FALSE;
    }
    // A place beyond the end appends; e.g. column 9 with 4 columns inserts at 4.
    const auto at = static_cast<std::size_t>(std::min<std::size_t>(static_cast<std::size_t>(column), m_columns.size()));
    m_columns.insert(m_columns.begin() + static_cast<std::ptrdiff_t>(at), std::move(opened));
    // Written cells at the opened column and after it move right by one.
    ShiftWritten(column, 1);
    if (m_ctrl) m_ctrl->ShiftDataSourceColumns(this, column, 1);
    return 0;
}

int CListDataSource::DeleteColumn(int column) {
    if (column < 0) return 1;
    if (static_cast<std::size_t>(column) < m_columns.size())
        m_columns.erase(m_columns.begin() + column);
    for (auto it = m_written.begin(); it != m_written.end();) {
        // Cells of the deleted column are dropped before the shift, so none is moved into its
        // neighbour's place.
        it = it->first.second == column ? m_written.erase(it) : std::next(it);
    }
    // Shifting from column+1 by -1 means, after deleting column 2, a cell at column 3 moves to 2.
    ShiftWritten(column + 1, -1);
    if (m_ctrl) m_ctrl->ShiftDataSourceColumns(this, column, -1);
    return 0;
}

void CListDataSource::ShiftWritten(int from, int delta) {
    // A new map is built because a std::map key cannot be changed in place; the cells are moved,
    // not copied.
    std::map<std::pair<int, int>, CUGCell> moved;
    for (auto& [place, cell] : m_written) {
        const int column = place.second >= from ? place.second + delta : place.second;
        moved.emplace(std::make_pair(place.first, column), std::move(cell));
    }
    m_written.swap(moved);
}

int CListDataSource::ClearAll() {
    m_written.clear();
    return -1;
}

bool CListDataSource::CardCell(int column, int row, CUGCell* cell, std::string_view* plainText) {
    if (plainText) *plainText = std::string_view();
    // Rows at or past the displayed card count give nothing; negative rows are headings.
    if (!m_data || row >= m_data->DisplayCardCount()) return false;
    if (row < 0) {
        // The column headings: the item names.
        if (row != -1 || column < 0 || column >= m_data->GetItemCount()) return false;
        cell->SetText(m_data->m_header.GetValue(column));
        return true;
    }
    // Column -1 is the row heading column, coloured with the grid's row heading colour.
    if (column == -1) {
        cell->SetText(m_grid.RowHeadingText(row));
        cell->SetBackColor(m_grid.GetRowHeadingColor());
        return true;
    }
    if (column < 0 || static_cast<std::size_t>(column) >= m_columns.size()) return false;
    const Quelt* card = m_data->CardAt(row);
    // A card with fewer values than the column index gives no cell.
    if (column >= card->GetCount()) return false;
    const Column& shown = m_columns[static_cast<std::size_t>(column)];
    cell->AddInfoFrom(&shown.format);
    if (shown.computed) {
        // Computed values are evaluated with chain recalculation off just for this call.
        ListChainRecalcOff chainOff;
        cell->SetText(m_data->GetItemValue(row, column, FALSE, TRUE));
    } else if (plainText) {
        cell->SetText(CString());
        *plainText = card->ValueView(column);
    } else {
        cell->SetText(CString(card->ValueView(column)));
    }
    return true;
}

int CListDataSource::GetCell(int column, int row, CUGCell* cell) {
    if (!cell) return 1;
    const auto written = m_written.find({row, column});
    if (written != m_written.end()) {
        cell->AddInfoFrom(&written->second);
        return 0;
    }
    // The scratch cell keeps no text between fetches: a value of megabytes stays in memory as
    // the cell fetched holds it, not once more for as long as no other cell is fetched.
    const bool found = CardCell(column, row, &m_scratch);
    if (found) cell->AddInfoFrom(&m_scratch);
    // Clearing after the merge keeps no copy of the text in the scratch cell.
    m_scratch.ClearAll();
    return found ? 0 : 1;
}

int CListDataSource::GetCellWithoutText(int column, int row, CUGCell* cell) {
    if (!cell) return 1;
    const auto written = m_written.find({row, column});
    if (written != m_written.end()) {
        cell->AddInfoFrom(&written->second);
        return 0;
    }
    std::string_view plain;
    // plain is not read afterwards: passing it only keeps CardCell from copying a stored value
    // into the cell.
    const bool found = CardCell(column, row, &m_scratch, &plain);
    if (found) cell->AddInfoFrom(&m_scratch);
    m_scratch.ClearAll();
    return found ? 0 : 1;
}

int CListDataSource::SetCell(int column, int row, CUGCell* cell) {
    if (!cell) return UG_ERR;
    // The card's value is compared where it lies: a value of megabytes is not copied for it.
    CUGCell given;
    std::string_view plain;
    const bool carded = CardCell(column, row, &given, &plain);
    // Where the cards give no cell, a written cell with no property flags counts as nothing to
    // keep.
    bool same = cell->GetPropertyFlags() == 0;
    // The card cell's text is empty here, so properties and text are compared separately, the text
    // against the card's value in place.
    if (carded && plain.data())
        same = cell->HasSameProperties(given) && cell->GetTextString().View() == plain;
    else if (carded)
        same = cell->IsSameAs(given) != FALSE;
    if (same) {
        // A write equal to what the cards give removes any earlier written cell at that place.
        m_written.erase({row, column});
        return 0;
    }
    try {
        m_written[{row, column}] = *cell;
    } catch (const std::bad_alloc&) {
        // When storing the copy runs out of memory, UG_ERR_MEMORY is returned.
        return UG_ERR_MEMORY;
    }
    return 0;
}

int CListDataSource::FindOverflowSource(int* column, int row) {
    if (!column || !m_data || row < 0 || row >= m_data->DisplayCardCount()) return 1;
    CUGCell cell;
    // Scans leftward from the column before the given one, skipping a column with no written cell
    // and no item column.
    for (int c = *column - 1; c >= 0; --c) {
        const auto written = m_written.find({row, c});
        if (written == m_written.end() && static_cast<std::size_t>(c) >= m_columns.size()) continue;
        cell.ClearAll();
        if (written != m_written.end()) {
            cell.AddInfoFrom(&written->second);
        } else if (!CardCell(c, row, &cell)) {
            continue;
        }
        // The first cell with text wins; e.g. from column 5 with text only in column 2, *column
        // becomes 2.
        if (cell.GetTextLength() > 0) {
            *column = c;
            return 0;
        }
    }
    return 1;
}

std::vector<int> CListDataSource::WrittenRows(int column) const {
    std::vector<int> rows;
    // The map is ordered by row first, so the rows come out ascending.
    for (const auto& [place, cell] : m_written) {
        if (place.second == column) rows.push_back(place.first);
    }
    return rows;
}
