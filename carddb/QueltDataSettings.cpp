// The settings file beside a card file: read before the cards, applied after them, written
// after the card file. Reading and writing its forms come with the settings file; until then
// no settings file is read or written.
#include "QueltData.h"

void CQueltData::LoadPropertyFile(LPCTSTR) {}

bool CQueltData::HasPropertyFileFor(const CString&) const { return false; }

void CQueltData::ApplyLoadedSettings() {
    const int count = GetItemCount();
    const int stored = m_property.GetItemPropCount();
    for (int i = 0; i < count && i < stored; ++i) SetItemProperty(i, m_property.GetItemProp(i));
}

void CQueltData::SavePropertyFile(LPCTSTR) { StoreItemProperties(); }
