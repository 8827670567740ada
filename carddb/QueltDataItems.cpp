// Item operations of the card data: inserting, deleting and exchanging items across the header
// and every card, item names, item settings, extraction and the find condition.
#include "Codec932.h"
#include <vector>

#include "QueltData.h"

// The name given to an item that has none: "項目" and its number.
CString CQueltData::GeneratedItemName(int number) {
    CString digits;
    digits.Format("%d", number);
    return SJ("項目") + digits;
}

void CQueltData::AppendGeneratedItems(int count) {
    std::vector<CString> names;
    // Names are added only for the positions from the header's current count up to count, so
    // nothing is added when the header already has that many; for example, a header of 2 names and
    // a count of 4 gets names for items 3 and 4.
    for (int i = m_header.GetCount(); i < count; ++i) names.push_back(GeneratedItemName(i + 1));
    m_header.AppendValues(names);
}

void CQueltData::InsertItem(int position, LPCTSTR name) {
    // Position may equal the item count, which appends; an out-of-range position, or a card
    // already at Quelt::kMaxValues items, leaves everything unchanged.
    if (position < 0 || position > GetItemCount() || GetItemCount() >= Quelt::kMaxValues) return;
    const CString text = name ? name : "";
    ChangeEveryCard([this, position](Quelt& card) {
        card.InsertValue(position);
        // Each new value, on every card and in the header, takes its quote flag from the current
        // quote mode.
        card.SetQuoted(position, m_quoteMode);
    });
    NoteChanged();
    m_header.InsertValue(position);
    m_header.SetValue(position, text);
    m_header.SetQuoted(position, m_quoteMode);
    m_property.OnItemInserted(position);
}

void CQueltData::DeleteItem(int position) {
    if (position < 0 || position >= GetItemCount()) return;
    ChangeEveryCard([position](Quelt& card) { card.DeleteValue(position); });
    NoteChanged();
    m_header.DeleteValue(position);
    // When the names are generated rather than read from the first line, the items after the
    // deleted one are renamed so the numbering has no gap.
    if (m_property.m_isFirstLineItem == 0) RenumberItemNames();
    m_property.OnItemDeleted(position);
}

void CQueltData::DeleteItems(const std::vector<int>& positions) {
    if (positions.empty()) return;
    // One bad position refuses the whole deletion before any card is changed.
    for (int p : positions) {
        if (p < 0 || p >= GetItemCount()) return;
    }
    ChangeEveryCard([&positions](Quelt& card) { card.DeleteValues(positions); });
    NoteChanged();
    // The header and the settings are changed from the last position to the first, which keeps the
    // later positions valid when the list is ascending.
    for (auto p = positions.rbegin(); p != positions.rend(); ++p) m_header.DeleteValue(*p);
    if (m_property.m_isFirstLineItem == 0) RenumberItemNames();
    for (auto p = positions.rbegin(); p != positions.rend(); ++p) m_property.OnItemDeleted(*p);
}

void CQueltData::SwapItems(int a, int b, BOOL keepLayout) {
    const int count = GetItemCount();
    // The same index twice, or either index out of range, does nothing.
    if (a == b || a < 0 || b < 0 || a >= count || b >= count) return;
    ChangeEveryCard([a, b](Quelt& card) { card.SwapValuePair(a, b); });
    NoteChanged();
    m_header.SwapValuePair(a, b);
    // Both copies are taken before either is overwritten; with keepLayout the two rectangles stay
    // at their positions while the rest of the settings move with the values.
    CItemProperty propA = m_header.GetItemProperty(a);
    CItemProperty propB = m_header.GetItemProperty(b);
    if (keepLayout) {
        std::swap(propA.m_rect, propB.m_rect);
        std::swap(propA.m_labelRect, propB.m_labelRect);
    }
    SetItemProperty(a, propB);
    SetItemProperty(b, propA);
    m_property.OnItemsSwapped(a, b);
    if (m_property.m_isFirstLineItem == 0) RenumberItemNames();
    // After the swap, every item's own settings are told of it too, not only the two swapped.
    for (int i = 0; i < count; ++i) m_header.GetItemProperty(i).OnItemsSwapped(a, b);
}

void CQueltData::RenumberItemNames() {
    if (m_property.m_isFirstLineItem != 0) return;
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) m_header.SetValue(i, GeneratedItemName(i + 1));
}

BOOL CQueltData::SetFirstLineIsItemNames(int flag) {
    // FALSE means the flag already had this value and nothing changed.
    if (m_property.m_isFirstLineItem == flag) return FALSE;
    m_property.m_isFirstLineItem = flag;
    if (flag) {
        if (!m_all.empty()) {
            m_header.ParseLine(m_all.front()->MakeCsvLine(), FALSE);
            // The display list is emptied before the first card is erased, then rebuilt from the
            // remaining cards.
            m_display.clear();  // rebuilt below
            m_all.erase(0);
            m_posStale = true;
        }
        // The data is never left without a card.
        if (m_all.empty()) AddEmptyCard();
        RebuildDisplayList();
    } else {
        // The header's names go back in as the first card, and the header gets generated names.
        Quelt card;
        card.ParseLine(m_header.MakeCsvLine(), FALSE);
        AddCardBefore(0, card);
        RenumberItemNames();
        RebuildDisplayList();
    }
    return TRUE;
}

void CQueltData::SetItemProperty(int item, const CItemProperty& prop) {
    CItemProperty& target = m_header.GetItemProperty(item);
    target = prop;
    // Any set property marks the item, so NeedsPropertyFile reports that settings must be written.
    target.m_isProperty = 1;
}

void CQueltData::StoreItemProperties() {
    m_property.ClearItemProps();
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) m_property.AddItemProp(m_header.GetItemProperty(i));
}

void CQueltData::SetAllPropertyFlags(int flag) {
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) m_header.GetItemProperty(i).m_isProperty = flag;
    m_property.m_property = flag;
}

int CQueltData::NeedsPropertyFile() const {
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        if (m_header.GetItemProperty(i).m_isProperty) return 1;
    }
    // Without a marked item, the data-wide flag decides.
    return m_property.m_property;
}

int CQueltData::ExtractDisplayed(CQueltData& target, CUIntArray& keep) {
    target.ResetWithHeader(m_header);
    target.DeleteDisplayedCards();
    for (const Quelt* card : m_display) target.AdoptCard(new Quelt(*card));
    target.RebuildDisplayList();
    // i does not advance after a removal, since the next entry moves into place; keep {1,0,1}
    // deletes item 1, leaves keep {1,1} and returns the displayed card count.
    for (int i = 0; i < keep.GetSize();) {
        if (keep[i] == 0) {
            target.DeleteItem(i);
            keep.RemoveAt(i);
        } else {
            ++i;
        }
    }
    return target.DisplayCardCount();
}

void CQueltData::SetFindCondition(int item, int type, LPCTSTR text, int mark) {
    m_findItems.RemoveAll();
    m_findItems.Add(static_cast<UINT>(item));
    m_findType = type;
    m_findText = text ? text : "";
    m_findMark = mark;
}

BOOL CQueltData::SetFindConditionItems(const CUIntArray& items, int type, LPCTSTR text, int mark) {
    m_findItems.RemoveAll();
    for (UINT item : items) {
        // An item out of range returns FALSE with only the items before it kept, and the type,
        // text and mark left as they were.
        if (item >= static_cast<UINT>(GetItemCount())) return FALSE;
        m_findItems.Add(item);
    }
    m_findType = type;
    m_findText = text ? text : "";
    m_findMark = mark;
    return TRUE;
}
