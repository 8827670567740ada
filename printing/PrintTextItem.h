#pragma once
// CPrintTextItem: an item field of a custom print layout, shown as its prefix, the item's name
// in square brackets and its suffix.
#include "PrintText.h"

class CPrintTextItem : public CPrintText {
public:
    CPrintTextItem() = default;
    CPrintTextItem(const CString& itemName, const CString& text) : CPrintText(text), m_itemName(itemName) {}

    void Draw(CPrintCustom& layout) override;

    CString m_prefix;
    CString m_suffix;
    CString m_itemName;
};
