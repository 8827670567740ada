/*
 * Builds a row's column map from its cells and the pending row-span counts left by rows above.
 * Example: a first row whose cell 0 has rowSpan 2 leaves pending {1}. The next row then maps
 * column 0 to kNone and places its own cell 0 at column 1.
 */
#include "ITableRow.h"

void CITableRow::BuildColumnMap(std::vector<unsigned>& pending) {
    if (m_built) return;
    m_built = true;
    m_map.clear();
    std::size_t c = 0;
    for (std::size_t j = 0; j < m_cells.size(); ++j) {
        // Columns taken by cells from above come first.
        while (c < pending.size() && pending[c] > 0) {
            --pending[c];
            m_map.push_back(kNone);
            ++c;
        }
        // A colSpan of 0 counts as 1.
        const unsigned span = m_cells[j].colSpan ? m_cells[j].colSpan : 1;
        for (unsigned s = 0; s < span; ++s) {
            m_map.push_back(static_cast<unsigned>(j));
            if (pending.size() < m_map.size()) pending.resize(m_map.size(), 0);
            if (m_cells[j].rowSpan > 1) pending[c] += m_cells[j].rowSpan - 1;
            ++c;
        }
    }
    // Columns past this row's last cell still count down the rows they cover.
    for (; c < pending.size(); ++c)
        if (pending[c] > 0) --pending[c];
}

unsigned CITableRow::CellAtColumn(unsigned column) const {
    return column < m_map.size() ? m_map[column] : kNone;
}

int CITableRow::ColumnOfCell(int cellIndex) const {
    for (std::size_t c = 0; c < m_map.size(); ++c)
        if (m_map[c] == static_cast<unsigned>(cellIndex)) return static_cast<int>(c);
    return -1;
}
