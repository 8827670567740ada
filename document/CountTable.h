#pragma once
// How often each stored value of one item occurs among some cards: one row per distinct value
// (values compared byte for byte), the rows by count from the largest, equal counts in the
// order their values were first met. It gives the texts the count dialog shows and its CSV and
// clipboard forms.
#include <string>
#include <vector>

#include "CString.h"
#include "Collections.h"

class CQueltData;

class CCountTable {
public:
    // Counts the item's values over the cards at the display positions listed, or over every
    // displayed card.
    void Count(const CQueltData& data, int item, const CUIntArray& cards);
    void CountAll(const CQueltData& data, int item);

    int GetSize() const { return static_cast<int>(m_rows.size()); }
    const CString& GetValue(int row) const { return m_rows[static_cast<std::size_t>(row)].value; }
    int GetCount(int row) const { return m_rows[static_cast<std::size_t>(row)].count; }
    // The number of cards counted.
    int GetTotal() const { return m_total; }

    // The texts of a row as shown: rank ("%d", from 1), count ("%d"), and the count's share of
    // the total ("%0.1f%%").
    CString RankText(int row) const;
    CString CountText(int row) const;
    CString RatioText(int row) const;

    // The CSV file: a header line, then one line per row; every field in double quotes (a quote
    // inside a value doubled, nothing else changed), separated by commas, each line ending in
    // CR LF.
    std::string CsvBytes() const;
    // The clipboard text: the same fields separated by TABs, each line ending in LF; a value
    // holding a TAB, a line break or a quote is put in quotes, its quotes doubled.
    CString ClipboardText() const;

private:
    struct Row {
        CString value;
        int count;
    };
    template <class Cards>
    void CountCards(const CQueltData& data, int item, const Cards& cards, int n);

    std::vector<Row> m_rows;
    int m_total = 0;
};
