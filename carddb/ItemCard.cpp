/*
 * Keeps a settings slot (CItemProperty) for each header item alongside the item names held by the
 * Quelt base. Slots grow on demand in EnsureSlots, are trimmed to the item count when copied, and
 * are shifted on insert or delete before the base changes its values, with every slot's item
 * numbers renumbered through OnItemInserted and OnItemDeleted. The card also checks and writes XML
 * element names, copies the layout part of the settings to and from a CFormSet, and keeps each RTF
 * option bit on one item.
 */
#include "ItemCard.h"

#include <string>
#include <utility>

#include "Codec932.h"
#include "Escaping.h"
#include "HostServices.h"
#include "HtmlElement.h"
#include "Mbcs.h"
#include "TextMeasure.h"
#include "TextWidth.h"

CItemCard::CItemCard(const CItemCard& other) : Quelt(other) {
    // The copy reserves the full capacity too, as EnsureSlots requires, and takes only as many
    // slots as the copied base has items.
    m_props.reserve(kMaxValues);
    const std::size_t n =
        std::min<std::size_t>(other.m_props.size(), static_cast<std::size_t>(GetCount()));
    m_props.assign(other.m_props.begin(), other.m_props.begin() + static_cast<std::ptrdiff_t>(n));
}

CItemCard& CItemCard::operator=(const CItemCard& other) {
    // Self-assignment would clear the slots that assign is copying from.
    if (this == &other) return *this;
    Quelt::operator=(other);
    const std::size_t n =
        std::min<std::size_t>(other.m_props.size(), static_cast<std::size_t>(GetCount()));
    m_props.assign(other.m_props.begin(), other.m_props.begin() + static_cast<std::ptrdiff_t>(n));
    return *this;
}

void CItemCard::EnsureSlots(int n) const {
    // Room for every slot at once, so that a reference to one item's settings stays valid while
    // others are reached.
    if (m_props.capacity() < static_cast<std::size_t>(kMaxValues)) m_props.reserve(kMaxValues);
    // Only grows; existing slots are never cut here.
    if (n > static_cast<int>(m_props.size())) m_props.resize(static_cast<std::size_t>(n));
}

CItemProperty& CItemCard::GetItemProperty(int i) {
    // Any index from 0 upward gets a slot, holding default settings when it lies past the item
    // count.
    EnsureSlots(i + 1);
    return m_props[static_cast<std::size_t>(i)];
}

const CItemProperty& CItemCard::GetItemProperty(int i) const {
    EnsureSlots(i + 1);
    return m_props[static_cast<std::size_t>(i)];
}

void CItemCard::DeleteValue(int i) {
    const int count = GetCount();
    if (i < 0 || i >= count) return;
    EnsureSlots(count);
    // The vector is cut to exactly the item count, so erase shifts only real items.
    m_props.resize(static_cast<std::size_t>(count));
    m_props.erase(m_props.begin() + i);
    // Runs before Quelt::DeleteValue, so 'count' is the number of items before the deletion.
    for (CItemProperty& p : m_props) p.OnItemDeleted(i);
    Quelt::DeleteValue(i);
}

void CItemCard::InsertValue(int i) {
    const int count = GetCount();
    // -1 means append at the end.
    if (i == -1) i = count;
    if (i < 0 || i > count || count >= kMaxValues) return;
    EnsureSlots(count);
    m_props.resize(static_cast<std::size_t>(count));
    m_props.insert(m_props.begin() + i, CItemProperty());
    // Renumbering runs on the new slot as well. With 3 items and i = 1, references to items 1 and
    // 2 become 2 and 3.
    for (CItemProperty& p : m_props) p.OnItemInserted(i);
    Quelt::InsertValue(i);
}

void CItemCard::AppendValues(const std::vector<CString>& texts) {
    const int count = GetCount();
    const int n = std::min(static_cast<int>(texts.size()), kMaxValues - count);
    if (n <= 0) return;
    // The settings move as they would for each value inserted at the end in turn.
    EnsureSlots(count);
    m_props.resize(static_cast<std::size_t>(count));
    for (int j = 0; j < n; ++j) {
        // Each slot is added and renumbered with its own index, exactly as InsertValue(-1) would
        // do in turn.
        m_props.emplace_back();
        for (CItemProperty& p : m_props) p.OnItemInserted(count + j);
    }
    PadValues(count + n);
    std::vector<ValueStore> stores;
    stores.reserve(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
        stores.push_back({count + j, std::string_view(texts[j].GetString(), texts[j].GetLength())});
    Block* replaced = nullptr;
    // All new values are stored in one batch; the block it replaced is released only on success.
    if (!ReplaceValues(stores.data(), n, &replaced)) {
        AfxMessageBox(SJ("メモリーオーバーフロー"));
        return;
    }
    ReleaseBlock(replaced);
}

int CItemCard::GetTextWidth(ITextMeasure& dc, int i) const {
    const CItemProperty& prop = GetItemProperty(i);
    if (!prop.m_isItemFont) return Quelt::GetTextWidth(dc, i);
    // The font must be pushed before measuring and popped afterwards, so the measuring context is
    // left as it was.
    dc.PushMeasureFont(prop.m_itemFont);
    const int width = Quelt::GetTextWidth(dc, i);
    dc.PopMeasureFont();
    return width;
}

void CItemCard::Clear() {
    m_props.clear();
    Quelt::Clear();
}

int CItemCard::GetLinkedItems(int n, CUIntArray& items) const {
    items.RemoveAll();
    const int count = GetCount();
    // Returns no items unless n is in range and item n is a file-reference choice.
    if (n < 0 || n >= count || !GetItemProperty(n).IsFileReferenceChoice()) return 0;
    for (int i = 0; i < count; ++i) {
        if (i == n) continue;
        const CItemProperty& p = GetItemProperty(i);
        if (p.m_type == CItemProperty::kTypeLinked && p.m_refOptionItem == n)
            items.Add(static_cast<UINT>(i));
    }
    return items.GetSize();
}

BOOL CItemCard::IsXmlNameValid(int i) const {
    const CString name = ToHalfWidthStr(CString(GetValue(i)));
    const int len = name.GetLength();
    if (len == 0) return TRUE;
    // A name cannot begin with a digit, '.' or '-'.
    if (std::string("0123456789.-").find(name[0]) != std::string::npos) return FALSE;
    for (int k = 0; k < len;) {
        const unsigned char c = static_cast<unsigned char>(name[k]);
        // A lead byte with a byte after it is passed over as one character; only one-byte ASCII
        // punctuation and spaces reject the name.
        if (IsLeadByte932(c) && k + 1 < len) {
            k += 2;
            continue;
        }
        if (c < 0x80 && (IsAsciiPunct(c) || IsAsciiSpace(c))) return FALSE;
        ++k;
    }
    return TRUE;
}

CString CItemCard::GetValueAsXml(int i, const CString& text) const {
    CString content = text;
    // The CR LF pairs are turned into LF before the XML entities are escaped.
    content.Replace("\r\n", "\n");
    CHtmlElement element;
    element.ConstructWithText(GetValue(i), EscapeXmlEntities(content));
    return element.GetText(FALSE);
}

void CItemCard::LoadFormLayout(const CFormSet& layout) {
    // Only items present both in the card and in the layout are copied.
    const int n = std::min(GetCount(), layout.GetCount());
    for (int i = 0; i < n; ++i) GetItemProperty(i).CopyLayout(layout.GetItemProp(i));
}

void CItemCard::SaveFormLayout(CFormSet& layout) const {
    layout.RemoveAll();
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        // Each stored entry starts from default settings, so only the layout part comes from the
        // item.
        CItemProperty p;
        p.CopyLayout(GetItemProperty(i));
        layout.Add(p);
    }
}

int CItemCard::FindOptionBit(DWORD bit) const {
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        if (GetItemProperty(i).m_options & bit) return i;
    }
    return -1;
}

void CItemCard::SetOptionBit(DWORD bit, int n) {
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        DWORD& options = GetItemProperty(i).m_options;
        // Keeps bits 0 to 23 except 'bit', clears 24 to 31, and sets 'bit' only on item n. For
        // 0x01000005 with bit 4 on another item, the result is 0x00000001.
        options = (options & 0x00FFFFFFu & ~bit) | (i == n ? bit : 0u);
    }
}

void CItemCard::Swap(CItemCard& other) noexcept {
    SwapValues(other);
    m_props.swap(other.m_props);
    // The marks are exchanged as well, so each card keeps the mark of the values it now holds.
    const int mark = IsMarked();
    SetMark(other.IsMarked());
    other.SetMark(mark);
}
