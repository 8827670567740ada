#pragma once
// CQueltProperty: the per-file settings record kept beside a card file, with the members that
// live only in memory (the file's encoding and line form, the template card). The stored forms
// and the rest of the members come with the settings file.
#include <memory>
#include <vector>

#include "CString.h"
#include "ItemProperty.h"
#include "Object.h"
#include "Quelt.h"

class CQueltProperty : public CObject {
public:
    // Defaults; IsFirstLineItem follows System\Item (0 by default: the first line holds names).
    CQueltProperty();
    CQueltProperty(const CQueltProperty& other);
    CQueltProperty& operator=(const CQueltProperty& other);
    ~CQueltProperty() override;

    // Exchanges the whole record with another in constant time (undo).
    void Swap(CQueltProperty& other) noexcept;

    // Drops every stored item setting.
    void ClearItemProps();
    int GetItemPropCount() const { return static_cast<int>(m_itemProps.size()); }
    CItemProperty& GetItemProp(int i) { return *m_itemProps[static_cast<std::size_t>(i)]; }
    void AddItemProp(const CItemProperty& prop);
    // 1 when the file has settings of its own to keep.
    int NeedsSaving() const;

    // Item-number maintenance when the file's items change.
    void OnItemInserted(int n);
    void OnItemDeleted(int n);
    void OnItemsSwapped(int a, int b);

    int m_property = 0;
    int m_itemList = 0;
    int m_isFirstLineItem = 1;
    // In memory only: the card file's encoding code and whether it keeps line breaks inside
    // quoted values (the multi-line form).
    int m_fileEncoding = 0;
    int m_msCsvFormat = 0;
    // The template of new cards, owned, or null.
    std::unique_ptr<Quelt> m_templateCard;
    int m_useTemplate = 0;

private:
    std::vector<std::unique_ptr<CItemProperty>> m_itemProps;
};
