/*
 * Keeps the columns and rows of a result table and turns them into card data in one pass with
 * Fill. Rows may be shorter than the column list. Insertion and deletion touch only rows long
 * enough to reach that column.
 */
#include "ResultTable.h"

#include "QueltData.h"

void CResultTable::AddColumn(const CString& name, bool ownSettings, int align) {
    InsertColumn(ColumnCount(), name, ownSettings, align);
}

void CResultTable::InsertColumn(int at, const CString& name, bool ownSettings, int align) {
    m_columns.insert(m_columns.begin() + at, Column{name, ownSettings, align});
    // Example: a row of 2 texts is untouched by an insertion at 3, since it already reads empty
    // there.
    for (Row& row : m_rows)
        if (static_cast<int>(row.size()) > at) row.insert(row.begin() + at, CString());
}

void CResultTable::DeleteColumn(int at) {
    m_columns.erase(m_columns.begin() + at);
    for (Row& row : m_rows)
        if (static_cast<int>(row.size()) > at) row.erase(row.begin() + at);
}

void CResultTable::Fill(CQueltData& result) const {
    result.Reset();
    for (int c = 0; c < ColumnCount(); ++c) {
        const Column& column = m_columns[static_cast<std::size_t>(c)];
        result.AppendItem(column.name);
        if (!column.ownSettings) continue;
        // Column c is item c, because the items are appended in column order after Reset.
        CItemProperty& prop = result.m_header.GetItemProperty(c);
        prop.m_isProperty = 1;
        prop.m_align = column.align;
    }
    // Each card starts as the empty card the data would add, with the header's quoting.
    Quelt empty(result.m_header);
    empty.EmptyAllValues();
    for (const Row& row : m_rows) {
        Quelt card(empty);
        for (std::size_t c = 0; c < row.size() && c < m_columns.size(); ++c)
            if (!row[c].IsEmpty()) card.SetValue(static_cast<int>(c), row[c]);
        result.AppendCard(card);
    }
}
