#pragma once
// Aggregation by a key item: one row per key (the key item's stored value, cut to its first
// bytes when asked; keys equal under the result's fold flags are one key, shown as first met)
// with the number of cards and the sum of each value item's displayed numbers; optionally each
// column's share of its total and each sum's average per card. The rows are sorted by number,
// largest first, rows of equal numbers in the order their keys were first met.
#include <vector>

#include "CString.h"

class CQueltData;

class CAggregation {
public:
    static constexpr int kMaxItems = 300;

    int m_keyItem = 0;
    int m_keyLength = -1;  // bytes of the key kept; -1 keeps it whole
    std::vector<int> m_valueItems;  // in item order
    bool m_ratios = true;
    bool m_averages = false;

    // The items of the result: the key, 件数, 件数割合, and per value item its sum, ratio and
    // average.
    int ResultItemCount() const;
    // Fills the result (emptied first) from the displayed cards of the source.
    void Build(CQueltData& source, CQueltData& result) const;
};
