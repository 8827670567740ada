#include "FormSet.h"

#include <algorithm>
#include <utility>

#include "JsonPersistence.h"
#include "Quelt.h"
#include "SettingsArchive.h"

IMPLEMENT_SERIAL(CFormSet, CObject, 1)

namespace {
// The least bytes of an item's settings in the archive form (the oldest version, no fonts).
constexpr unsigned kItemPropertyBytes = 95;
// The most entries kept: as many as a card file can have items.
constexpr std::size_t kMaxEntries = Quelt::kMaxValues;
}  // namespace

void CFormSet::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(700) << m_name << static_cast<LONG>(m_itemProps.size());
        for (CItemProperty& prop : m_itemProps) prop.Serialize(ar);
        return;
    }
    ReadLong(ar);  // the version: read and not otherwise used
    CString name;
    ar >> name;
    // Entries past the most items a card file can have are read and dropped.
    const int n = ReadIntCount(ar, kItemPropertyBytes);
    std::vector<CItemProperty> props(
        std::min<std::size_t>(static_cast<std::size_t>(n), kMaxEntries));
    for (CItemProperty& prop : props) prop.Serialize(ar);
    CItemProperty passed;
    for (int i = static_cast<int>(props.size()); i < n; ++i) passed.Serialize(ar);
    m_name = name;
    m_itemProps = std::move(props);
}

void CFormSet::WriteJson(CJsonTextWriter& w) const {
    w.BeginObject();
    w.Member("Name", m_name);
    w.Key("ItemProps");
    w.BeginArray();
    for (const CItemProperty& prop : m_itemProps) prop.WriteJson(w);
    w.EndArray();
    w.EndObject();
}

void CFormSet::FromJson(const JsonNode& obj) {
    m_name = JsonGetText(obj, "Name");
    const JsonNode list = JsonGetArray(obj, "ItemProps");
    std::vector<CItemProperty> props(std::min<std::size_t>(list.Size(), kMaxEntries));
    std::size_t i = 0;
    for (const JsonNode element : list) {
        if (i == props.size()) break;
        props[i++].FromJson(element);
    }
    m_itemProps = std::move(props);
}

void CFormSet::OnItemDeleted(int n) {
    if (n < 0 || n >= GetCount()) return;
    m_itemProps.erase(m_itemProps.begin() + n);
}

void CFormSet::OnItemInserted(int n) {
    if (n < 0 || n > GetCount()) return;
    m_itemProps.insert(m_itemProps.begin() + n, CItemProperty());
}

void CFormSet::OnItemsSwapped(int a, int b) {
    if (a < 0 || b < 0 || a >= GetCount() || b >= GetCount()) return;
    std::swap(m_itemProps[static_cast<std::size_t>(a)], m_itemProps[static_cast<std::size_t>(b)]);
}
