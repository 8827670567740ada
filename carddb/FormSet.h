#pragma once
// CFormSet: a named card layout, a name and a full copy of every item's settings.
#include <vector>

#include "CString.h"
#include "ItemProperty.h"
#include "Object.h"

class CFormSet : public CObject {
public:
    int GetCount() const { return static_cast<int>(m_itemProps.size()); }
    CItemProperty& GetItemProp(int i) { return m_itemProps[static_cast<std::size_t>(i)]; }
    const CItemProperty& GetItemProp(int i) const { return m_itemProps[static_cast<std::size_t>(i)]; }
    void RemoveAll() { m_itemProps.clear(); }
    void Add(const CItemProperty& prop) { m_itemProps.push_back(prop); }

    CString m_name;

private:
    std::vector<CItemProperty> m_itemProps;
};
