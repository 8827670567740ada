#pragma once
// Reads the displayed value of one item card after card: a plain item's stored value in place,
// a computed or linked item's value through the card data (without storing it).
#include <utility>

#include "CString.h"
#include "QueltData.h"

class CItemValueReader {
public:
    CItemValueReader(CQueltData& data, int item)
        : m_data(data),
          m_item(item),
          m_computed(item >= 0 && item < Quelt::kMaxValues &&
                     std::as_const(data.m_header).GetItemProperty(item).IsComputed()) {}

    // Whether the values are computed through the card data (not read where the cards hold them).
    bool Computed() const { return m_computed; }

    // The value on the card at the display index, zero-terminated, valid until the next call.
    LPCTSTR At(int displayIndex) {
        if (m_computed) {
            m_value = m_data.GetItemValue(displayIndex, m_item, FALSE, FALSE);
            return m_value.GetString();
        }
        return RawValue(m_data, displayIndex, m_item);
    }

    // The stored value of the item on the card at the display index (empty past its values).
    static LPCTSTR RawValue(const CQueltData& data, int displayIndex, int item) {
        const Quelt* card = data.CardAt(displayIndex);
        return item >= 0 && item < card->GetCount() ? card->GetValue(item) : "";
    }

private:
    CQueltData& m_data;
    int m_item;
    bool m_computed;
    CString m_value;
};
