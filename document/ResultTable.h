#pragma once
// The table an aggregation or a cross tabulation builds in memory: its columns (the items of
// the result, with their settings flags) and its rows of texts. It becomes card data once, when
// it is complete, instead of growing card data item by item.
#include <vector>

#include "CString.h"

class CQueltData;

class CResultTable {
public:
    using Row = std::vector<CString>;

    // A column; ownSettings marks the item's settings as its own (IsProperty) with the
    // alignment given (2: right).
    void AddColumn(const CString& name, bool ownSettings, int align);
    void InsertColumn(int at, const CString& name, bool ownSettings, int align);
    void DeleteColumn(int at);
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    const CString& ColumnName(int at) const { return m_columns[static_cast<std::size_t>(at)].name; }

    // Rows hold one text per column (a short row reads as empty texts past its end).
    std::vector<Row>& Rows() { return m_rows; }
    const std::vector<Row>& Rows() const { return m_rows; }

    // The result becomes this table: no card and no item before, then the items and one card
    // per row, every card shown.
    void Fill(CQueltData& result) const;

private:
    struct Column {
        CString name;
        bool ownSettings;
        int align;
    };
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
};
