/*
 * Counts the values of one item over a set of cards and renders the result. CountCards scans
 * positions through a callback that maps each position to a card index, groups equal values, then
 * stable-sorts the groups by count. Count and CountAll differ only in that callback. The row text
 * methods format one row at a time, and CsvBytes and ClipboardText build whole tables from them.
 */
#include "CountTable.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "Codec932.h"
#include "QueltData.h"

namespace {

const char* const kCountHeadings[] = {"順位", "内容", "カウント数", "割合"};

// The value in double quotes, each quote inside doubled.
void AppendQuoted(std::string& out, std::string_view value) {
    // Example: the value a"b comes out as "a""b".
    out += '"';
    for (char c : value) {
        out += c;
        if (c == '"') out += '"';
    }
    out += '"';
}

}  // namespace

template <class Cards>
void CCountTable::CountCards(const CQueltData& data, int item, const Cards& cards, int n) {
    m_rows.clear();
    m_total = 0;
    // The values are looked up by their bytes where the cards hold them; a row keeps a copy.
    std::unordered_map<std::string_view, int> rowOf;
    std::vector<std::string_view> values;
    std::vector<int> counts;
    const int shown = data.DisplayCardCount();
    for (int k = 0; k < n; ++k) {
        const int index = cards(k);
        // Indices outside the displayed cards are skipped and are not added to the total.
        if (index < 0 || index >= shown) continue;
        const Quelt* card = data.CardAt(index);
        // A card with fewer items than item counts as the empty value, in the same group as stored
        // empty values.
        const std::string_view value = item < card->GetCount() ? card->ValueView(item) : std::string_view();
        // For a new value the group index is the next free slot; for a known value try_emplace
        // returns its existing index.
        const auto [it, added] = rowOf.try_emplace(value, static_cast<int>(values.size()));
        if (added) {
            values.push_back(value);
            counts.push_back(0);
        }
        ++counts[static_cast<std::size_t>(it->second)];
        ++m_total;
    }
    std::vector<int> order(values.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // stable_sort keeps first-met order among equal counts; counts A 2, B 3, C 2 give the order B,
    // A, C.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return counts[static_cast<std::size_t>(a)] > counts[static_cast<std::size_t>(b)];
    });
    m_rows.reserve(order.size());
    for (int i : order)
        m_rows.push_back(Row{CString(values[static_cast<std::size_t>(i)]), counts[static_cast<std::size_t>(i)]});
}

void CCountTable::Count(const CQueltData& data, int item, const CUIntArray& cards) {
    CountCards(data, item, [&](int k) { return static_cast<int>(cards[k]); },
               static_cast<int>(cards.GetSize()));
}

void CCountTable::CountAll(const CQueltData& data, int item) {
    CountCards(data, item, [](int k) { return k; }, data.DisplayCardCount());
}

CString CCountTable::RankText(int row) const {
    CString text;
    text.Format("%d", row + 1);
    return text;
}

CString CCountTable::CountText(int row) const {
    CString text;
    text.Format("%d", GetCount(row));
    return text;
}

CString CCountTable::RatioText(int row) const {
    CString text;
    // Rows exist only when m_total is positive, so this never divides by zero; 3 of 8 gives 37.5%.
    text.Format("%0.1f%%", static_cast<double>(GetCount(row)) / m_total * 100);
    return text;
}

std::string CCountTable::CsvBytes() const {
    std::string out;
    for (int c = 0; c < 4; ++c) {
        if (c) out += ',';
        AppendQuoted(out, CStringFromUtf8(kCountHeadings[c]).View());
    }
    out += "\r\n";
    for (int row = 0; row < GetSize(); ++row) {
        AppendQuoted(out, RankText(row).View());
        out += ',';
        AppendQuoted(out, GetValue(row).View());
        out += ',';
        AppendQuoted(out, CountText(row).View());
        out += ',';
        AppendQuoted(out, RatioText(row).View());
        out += "\r\n";
    }
    return out;
}

CString CCountTable::ClipboardText() const {
    std::string out;
    for (int c = 0; c < 4; ++c) {
        if (c) out += '\t';
        out += CStringFromUtf8(kCountHeadings[c]).View();
    }
    out += '\n';
    for (int row = 0; row < GetSize(); ++row) {
        const std::string_view value = GetValue(row).View();
        out += RankText(row).View();
        out += '\t';
        // A value that would break the table's cells or lines goes in quotes.
        if (value.find_first_of("\t\r\n\"") != std::string_view::npos)
            AppendQuoted(out, value);
        else
            out += value;
        out += '\t';
        out += CountText(row).View();
        out += '\t';
        out += RatioText(row).View();
        out += '\n';
    }
    return CString(out);
}
