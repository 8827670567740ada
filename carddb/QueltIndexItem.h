#pragma once
// CQueltIndexItem: one entry of a card index: a key (an item's value) and the display position
// of the card holding it in the indexed data.
#include "CString.h"

class CQueltIndexItem {
public:
    CQueltIndexItem() = default;
    CQueltIndexItem(const CString& key, int card) : m_key(key), m_card(card) {}

    CString m_key;
    int m_card = -1;
};
