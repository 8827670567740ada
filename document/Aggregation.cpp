#include "Aggregation.h"

#include <algorithm>
#include <numeric>

#include "Codec932.h"
#include "FoldedKeyIndex.h"
#include "ItemValueReader.h"
#include "NumberText.h"
#include "QueltData.h"
#include "ResultTable.h"
#include "SummedNumber.h"

namespace {

struct AggregateRow {
    CString key;
    CSummedNumber count;
    std::vector<CSummedNumber> sums;
};

CString AverageText(double sum, int count) {
    CString text;
    text.Format("%0.2f", sum / count);
    return text;
}

// The share of a column's total, or nothing when the total is not above 0.
CString ShareText(double value, double total) {
    CString text;
    if (total > 0) text.Format("%0.1f%%", value / total * 100);
    return text;
}

}  // namespace

int CAggregation::ResultItemCount() const {
    const int perValue = 1 + (m_ratios ? 1 : 0) + (m_averages ? 1 : 0);
    return 2 + (m_ratios ? 1 : 0) + perValue * static_cast<int>(m_valueItems.size());
}

void CAggregation::Build(CQueltData& source, CQueltData& result) const {
    const std::size_t values = m_valueItems.size();
    std::vector<CItemValueReader> readers;
    readers.reserve(values);
    for (int item : m_valueItems) readers.emplace_back(source, item);

    // The rows, by key, in the order their keys were first met.
    CFoldedKeyIndex keys(result.m_foldFlags);
    std::vector<AggregateRow> rows;
    const int cards = source.DisplayCardCount();
    const auto scan = [&] {
        for (int i = 0; i < cards; ++i) {
            const std::string_view key =
                CFoldedKeyIndex::CutKey(CItemValueReader::RawValue(source, i, m_keyItem), m_keyLength);
            bool added = false;
            const int r = keys.Find(key, added);
            if (added) {
                AggregateRow row{CString(key), CSummedNumber(), std::vector<CSummedNumber>(values)};
                row.count.Set(1);
                for (std::size_t g = 0; g < values; ++g) row.sums[g].Set(ParseNumber(readers[g].At(i)));
                rows.push_back(std::move(row));
                continue;
            }
            AggregateRow& row = rows[static_cast<std::size_t>(r)];
            row.count.Add(1);
            for (std::size_t g = 0; g < values; ++g) row.sums[g].Add(ParseNumber(readers[g].At(i)));
        }
    };
    // Stored values are read beside the window, kept painted meanwhile (the result is filled
    // afterwards); computed ones here, since the window computes values as it draws.
    if (std::none_of(readers.begin(), readers.end(), [](const CItemValueReader& r) { return r.Computed(); }))
        source.RunReadingPass(static_cast<std::size_t>(cards), scan);
    else
        scan();

    // The columns: key, count, its ratio, then per value item its sum, ratio and average.
    CResultTable table;
    table.AddColumn(source.m_header.GetValue(m_keyItem), false, 0);
    table.AddColumn(SJ("件数"), true, 2);
    if (m_ratios) table.AddColumn(SJ("件数割合"), true, 2);
    for (int item : m_valueItems) {
        const CString name = source.m_header.GetValue(item);
        table.AddColumn(name, true, 2);
        if (m_ratios) table.AddColumn(name + SJ("割合"), true, 2);
        if (m_averages) table.AddColumn(name + SJ("平均"), false, 0);
    }

    // Each ratio is the cell's share of its column's total, the cells read back as numbers.
    double countTotal = 0;
    std::vector<double> sumTotals(values, 0.0);
    for (const AggregateRow& row : rows) {
        countTotal += row.count.Read();
        for (std::size_t g = 0; g < values; ++g) sumTotals[g] += row.sums[g].Read();
    }
    // The sort key: the count without value items, else item 2 (the count's ratio, or the first
    // sum when there are no ratios).
    std::vector<double> sortKey(rows.size());
    std::vector<CResultTable::Row>& out = table.Rows();
    out.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const AggregateRow& row = rows[r];
        CResultTable::Row cells;
        cells.reserve(static_cast<std::size_t>(table.ColumnCount()));
        cells.push_back(row.key);
        cells.push_back(row.count.Text(result));
        if (m_ratios) cells.push_back(ShareText(row.count.Read(), countTotal));
        const int count = DoubleToInt32(row.count.Read());
        for (std::size_t g = 0; g < values; ++g) {
            cells.push_back(row.sums[g].Text(result));
            if (m_ratios) cells.push_back(ShareText(row.sums[g].Read(), sumTotals[g]));
            if (m_averages) cells.push_back(AverageText(row.sums[g].Read(), count));
        }
        sortKey[r] = ParseNumber(cells[values == 0 ? 1 : 2]);
        out.push_back(std::move(cells));
    }

    // Numbers from the largest; equal numbers keep the order their keys were first met.
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sortKey[a] > sortKey[b]; });
    std::vector<CResultTable::Row> sorted;
    sorted.reserve(out.size());
    for (std::size_t r : order) sorted.push_back(std::move(out[r]));
    out = std::move(sorted);
    table.Fill(result);
}
