#include "CrossTabulation.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "Codec932.h"
#include "FoldedKeyIndex.h"
#include "TextFold.h"
#include "ItemValueReader.h"
#include "NumberText.h"
#include "QueltData.h"
#include "ResultTable.h"
#include "SummedNumber.h"

namespace {

// The cell's share of a total; nothing when the total is 0.
CString PercentText(const CString& cell, double total) {
    CString text;
    if (total != 0) text.Format("%0.1f%%", ParseNumber(cell) / total * 100);
    return text;
}

}  // namespace

bool CCrossTabulation::Build(CQueltData& source, CQueltData& result) const {
    result.Reset();
    // The total row and column are made for the percentages too, and deleted at the end when
    // they were not asked for themselves.
    const bool totalRow = m_totalRow || m_percentOfColumn;
    const bool totalColumn = m_totalColumn || m_percentOfRow;
    // The item limit counts the total column.
    const int maxItems = kMaxItems - (totalColumn ? 1 : 0);

    CFoldedKeyIndex rowKeys(result.m_foldFlags);
    CFoldedKeyIndex columnKeys(FOLD_ALL);
    std::vector<CString> rowNames;
    std::vector<CString> columnNames;
    // By row, then by column; a row's cells past its end were never reached.
    std::vector<std::vector<CSummedNumber>> cells;
    CItemValueReader values(source, m_valueItem);
    const int cards = source.DisplayCardCount();
    bool tooMany = false;
    const auto scan = [&] {
        for (int i = 0; i < cards; ++i) {
            const std::string_view rowKey =
                CFoldedKeyIndex::CutKey(CItemValueReader::RawValue(source, i, m_rowItem), m_rowKeyLength);
            const std::string_view columnKey =
                CFoldedKeyIndex::CutKey(CItemValueReader::RawValue(source, i, m_columnItem), m_columnKeyLength);
            bool added = false;
            const std::size_t row = static_cast<std::size_t>(rowKeys.Find(rowKey, added));
            if (added) {
                rowNames.emplace_back(rowKey);
                cells.emplace_back();
            }
            const std::size_t column = static_cast<std::size_t>(columnKeys.Find(columnKey, added));
            if (added) {
                if (1 + static_cast<int>(columnNames.size()) >= maxItems) {
                    tooMany = true;
                    return;
                }
                columnNames.emplace_back(columnKey);
            }
            std::vector<CSummedNumber>& line = cells[row];
            if (line.size() <= column) line.resize(column + 1);
            line[column].Add(m_valueItem < 0 ? 1.0 : ParseNumber(values.At(i)));
        }
    };
    // Stored values are read beside the window, kept painted meanwhile (the result is filled
    // afterwards); computed ones here, since the window computes values as it draws.
    if (m_valueItem < 0 || !values.Computed())
        source.RunReadingPass(static_cast<std::size_t>(cards), scan);
    else
        scan();
    if (tooMany) return false;

    CResultTable table;
    table.AddColumn(source.m_header.GetValue(m_rowItem), false, 0);
    for (const CString& name : columnNames) table.AddColumn(name, true, 2);
    const std::size_t columns = columnNames.size();
    // Rows by their keys, ascending as the folded comparison orders them (no two are equal).
    std::vector<int> order(rowNames.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return rowKeys.Compare(a, b) < 0; });
    const CString notReached = m_zero ? "0" : "";
    std::vector<CResultTable::Row>& rows = table.Rows();
    rows.reserve(order.size() + 1);
    for (int r : order) {
        const std::vector<CSummedNumber>& line = cells[static_cast<std::size_t>(r)];
        CResultTable::Row text;
        text.reserve(columns + 2);
        text.push_back(rowNames[static_cast<std::size_t>(r)]);
        for (std::size_t c = 0; c < columns; ++c)
            text.push_back(c < line.size() && line[c].IsWritten() ? line[c].Text(result) : notReached);
        rows.push_back(std::move(text));
    }

    if (totalRow) {
        CResultTable::Row total{SJ("合計")};
        for (std::size_t c = 1; c <= columns; ++c) {
            double sum = 0;
            for (const CResultTable::Row& row : rows) sum += ParseNumber(row[c]);
            total.push_back(result.FormatNumber(sum));
        }
        rows.push_back(std::move(total));
    }
    if (totalColumn) {
        table.AddColumn(SJ("合計"), true, 2);
        for (CResultTable::Row& row : rows) {
            double sum = 0;
            for (std::size_t c = 1; c <= columns; ++c) sum += ParseNumber(row[c]);
            row.push_back(result.FormatNumber(sum));
        }
    }
    const std::size_t last = static_cast<std::size_t>(table.ColumnCount() - 1);
    if (m_percentOfColumn) {
        // Against the totals as they were, the total row becoming 100.0% itself.
        const CResultTable::Row totals = rows.back();
        for (CResultTable::Row& row : rows)
            for (std::size_t c = 1; c <= last; ++c) row[c] = PercentText(row[c], ParseNumber(totals[c]));
    }
    if (m_percentOfRow) {
        for (CResultTable::Row& row : rows) {
            const double total = ParseNumber(row[last]);
            for (std::size_t c = 1; c <= last; ++c) row[c] = PercentText(row[c], total);
        }
    }
    if (totalRow && !m_totalRow) rows.pop_back();
    if (totalColumn && !m_totalColumn) table.DeleteColumn(static_cast<int>(last));
    table.Fill(result);
    result.m_property.m_fixed = 1;
    return true;
}
