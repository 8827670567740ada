#include "QueltProperty.h"

#include "ProfileStore.h"

CQueltProperty::CQueltProperty() {
    m_isFirstLineItem = GetProfileStore().GetProfileInt("System", "Item", 0) == 0 ? 1 : 0;
}

CQueltProperty::CQueltProperty(const CQueltProperty& other) : CObject(other) { *this = other; }

CQueltProperty& CQueltProperty::operator=(const CQueltProperty& other) {
    if (this == &other) return *this;
    m_property = other.m_property;
    m_itemList = other.m_itemList;
    m_isFirstLineItem = other.m_isFirstLineItem;
    m_fileEncoding = other.m_fileEncoding;
    m_msCsvFormat = other.m_msCsvFormat;
    m_useTemplate = other.m_useTemplate;
    m_templateCard.reset(other.m_templateCard ? new Quelt(*other.m_templateCard) : nullptr);
    m_itemProps.clear();
    m_itemProps.reserve(other.m_itemProps.size());
    for (const auto& p : other.m_itemProps) m_itemProps.push_back(std::make_unique<CItemProperty>(*p));
    return *this;
}

CQueltProperty::~CQueltProperty() = default;

void CQueltProperty::Swap(CQueltProperty& other) noexcept {
    std::swap(m_property, other.m_property);
    std::swap(m_itemList, other.m_itemList);
    std::swap(m_isFirstLineItem, other.m_isFirstLineItem);
    std::swap(m_fileEncoding, other.m_fileEncoding);
    std::swap(m_msCsvFormat, other.m_msCsvFormat);
    std::swap(m_templateCard, other.m_templateCard);
    std::swap(m_useTemplate, other.m_useTemplate);
    std::swap(m_itemProps, other.m_itemProps);
}

void CQueltProperty::ClearItemProps() { m_itemProps.clear(); }

void CQueltProperty::AddItemProp(const CItemProperty& prop) {
    m_itemProps.push_back(std::make_unique<CItemProperty>(prop));
}

int CQueltProperty::NeedsSaving() const {
    if (m_property != 0) return 1;
    for (const auto& p : m_itemProps) {
        if (p->m_isProperty) return 1;
    }
    return 0;
}

void CQueltProperty::OnItemInserted(int n) {
    if (m_templateCard) m_templateCard->InsertValue(n);
}

void CQueltProperty::OnItemDeleted(int n) {
    if (m_templateCard) m_templateCard->DeleteValue(n);
}

void CQueltProperty::OnItemsSwapped(int a, int b) {
    if (m_templateCard) m_templateCard->SwapValuePair(a, b);
}
