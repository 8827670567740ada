#pragma once
// CItemCard: the header card. Its values are the item names, its quoted flags the items'
// quoting defaults, and each item has its settings (CItemProperty), which move with the item
// when items are inserted or deleted.
#include <vector>

#include "Collections.h"
#include "FormSet.h"
#include "ItemProperty.h"
#include "Quelt.h"

class CItemCard : public Quelt {
public:
    CItemCard() = default;
    CItemCard(const CItemCard& other);
    CItemCard& operator=(const CItemCard& other);
    ~CItemCard() override = default;

    void DeleteValue(int i) override;
    void InsertValue(int i) override;
    // Appends these values in one step, as AppendValue one after another would (the items get
    // default settings; no more than 300 values in all).
    void AppendValues(const std::vector<CString>& texts);
    // Measures in the item's label font when the item has one.
    int GetTextWidth(ITextMeasure& dc, int i) const override;
    void Clear() override;
    // Empties the list, then adds every other item that is a linked item keyed by item n, when
    // item n is a choice list taking its choices from another file. Returns their number.
    virtual int GetLinkedItems(int n, CUIntArray& items) const;

    CItemProperty& GetItemProperty(int i);
    const CItemProperty& GetItemProperty(int i) const;
    int HasItemProperty(int i) const { return GetItemProperty(i).m_isProperty; }
    void SetItemPositioned(int i, int flag) { GetItemProperty(i).m_isProperty = flag; }

    // 1 when item i's name can be an XML element name (checked in its half-width form).
    BOOL IsXmlNameValid(int i) const;
    // <name>text</name>, the text's CR LF as LF and its XML entities escaped.
    CString GetValueAsXml(int i, const CString& text) const;

    // Takes the layout part of every item's settings from a card layout, or stores it there.
    void LoadFormLayout(const CFormSet& layout);
    void SaveFormLayout(CFormSet& layout) const;

    // The item holding the RTF template file name (Options bit 2) or the RTF output file name
    // (bit 4): its index or -1; setting moves the bit to item n (-1 clears it everywhere).
    int FindRtfTemplateItem() const { return FindOptionBit(CItemProperty::kOptionRtfTemplate); }
    void SetRtfTemplateItem(int n) { SetOptionBit(CItemProperty::kOptionRtfTemplate, n); }
    int FindRtfOutputItem() const { return FindOptionBit(CItemProperty::kOptionRtfOutput); }
    void SetRtfOutputItem(int n) { SetOptionBit(CItemProperty::kOptionRtfOutput, n); }

    // Exchanges names, flags and settings with another header in constant time.
    void Swap(CItemCard& other) noexcept;

private:
    int FindOptionBit(DWORD bit) const;
    void SetOptionBit(DWORD bit, int n);
    void EnsureSlots(int n) const;

    // Slot i holds item i's settings; slots past the end are default settings.
    mutable std::vector<CItemProperty> m_props;
};
