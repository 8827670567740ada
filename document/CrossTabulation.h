#pragma once
// Cross tabulation of two key items: one row per row key (sorted by the folded comparison), one
// column per column key (in the order first met), each cell the number of cards of its two keys
// or the sum of a value item's displayed numbers. Keys are the items' stored values, cut to
// their first bytes when asked; row keys equal under the result's fold flags are one key, column
// keys equal under every fold flag are one. Optionally a total row and column, and the cells as
// percentages of their column's or their row's total.
#include "CString.h"

class CQueltData;

class CCrossTabulation {
public:
    static constexpr int kMaxItems = 300;

    int m_rowItem = 0;
    int m_rowKeyLength = -1;  // bytes of the key kept; -1 keeps it whole
    int m_columnItem = 0;
    int m_columnKeyLength = -1;
    int m_valueItem = -1;  // -1 counts the cards
    bool m_totalRow = true;
    bool m_totalColumn = true;
    bool m_percentOfColumn = false;  // of the column's total
    bool m_percentOfRow = false;     // of the row's total
    bool m_zero = true;              // cells without cards show 0

    // Fills the result (emptied first) from the displayed cards of the source; false, with the
    // result empty, when the result would have more than kMaxItems items (the total column
    // counted).
    bool Build(CQueltData& source, CQueltData& result) const;
};
