#pragma once
// CFormSet: a named card layout, a name and a full copy of every item's settings.
#include <vector>

#include "CString.h"
#include "ItemProperty.h"
#include "JsonTree.h"
#include "Object.h"

class CJsonTextWriter;

class CFormSet : public CObject {
    DECLARE_SERIAL(CFormSet)
public:
    CFormSet() = default;
    CFormSet(const CFormSet&) = default;
    CFormSet& operator=(const CFormSet&) = default;

    int GetCount() const { return static_cast<int>(m_itemProps.size()); }
    CItemProperty& GetItemProp(int i) { return m_itemProps[static_cast<std::size_t>(i)]; }
    const CItemProperty& GetItemProp(int i) const {
        return m_itemProps[static_cast<std::size_t>(i)];
    }
    void RemoveAll() { m_itemProps.clear(); }
    void Add(const CItemProperty& prop) { m_itemProps.push_back(prop); }

    // Version 700 (an int), the name, an int count and each entry's own form.
    void Serialize(CArchive& ar) override;
    // {"Name", "ItemProps": [entries]}.
    void WriteJson(CJsonTextWriter& w) const;
    void FromJson(const JsonNode& obj);

    // Entry n follows its item; an item number beyond the entries changes nothing (an insertion
    // just at the end appends).
    void OnItemDeleted(int n);
    void OnItemInserted(int n);
    void OnItemsSwapped(int a, int b);

    CString m_name;

private:
    std::vector<CItemProperty> m_itemProps;
};
