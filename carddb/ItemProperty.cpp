/*
 * Methods of the per-item settings record. They copy the layout part, renumber the item references
 * m_previewItem and m_refOptionItem when items are inserted, deleted or exchanged, read the three
 * entries of a choice list taken from another file, cache whether a preview folder may be read,
 * and move a rectangle while keeping its size.
 */
#include "ItemProperty.h"

#include "Archive.h"

// The kind, formula, options and choice entries are not copied.
void CItemProperty::CopyLayout(const CItemProperty& src) {
    m_isProperty = src.m_isProperty;
    m_rect = src.m_rect;
    m_labelRect = src.m_labelRect;
    m_ime = src.m_ime;
    m_align = src.m_align;
    m_isFont = src.m_isFont;
    m_font = src.m_font;
    m_textColor = src.m_textColor;
    m_backColor = src.m_backColor;
    m_isItemFont = src.m_isItemFont;
    m_itemFont = src.m_itemFont;
    m_itemTextColor = src.m_itemTextColor;
    m_itemBackColor = src.m_itemBackColor;
    m_isView = src.m_isView;
    m_multiLine = src.m_multiLine;
    m_labelViewMode = src.m_labelViewMode;
    m_format = src.m_format;
    m_checkText = src.m_checkText;
    m_propertyFilePath = src.m_propertyFilePath;
    m_settingsOrigin = src.m_settingsOrigin;
}

bool CItemProperty::PreviewDirMayBeRead(const CString& folder) const {
    // The answer is worked out again when the folder name has changed or the last name answered
    // was empty.
    if (m_previewDir != m_previewDirAnswered || m_previewDirAnswered.IsEmpty()) {
        m_previewDirAnswered = m_previewDir;
        m_previewDirAllowed = m_previewDir.IsEmpty() || m_settingsOrigin.MayReadIn(folder);
    }
    return m_previewDirAllowed;
}

void CItemProperty::OnItemInserted(int n) {
    // References at or after the insertion point shift: with n = 2, item 2 becomes 3.
    if (m_previewItem >= n) ++m_previewItem;
    if (m_refOptionItem >= n) ++m_refOptionItem;
}

void CItemProperty::OnItemDeleted(int n) {
    // A preview pointing at the deleted item falls back to item 0; a linked item keyed by it
    // becomes a plain text item with no key.
    if (m_previewItem == n) {
        m_previewItem = 0;
    } else if (m_previewItem > n) {
        --m_previewItem;
    }
    if (m_type == kTypeLinked && m_refOptionItem == n) {
        m_type = kTypeText;
        m_refOptionItem = -1;
    } else if (m_refOptionItem > n) {
        --m_refOptionItem;
    }
}

void CItemProperty::OnItemsSwapped(int a, int b) {
    if (m_previewItem == a) {
        m_previewItem = b;
    } else if (m_previewItem == b) {
        m_previewItem = a;
    }
    if (m_refOptionItem == a) {
        m_refOptionItem = b;
    } else if (m_refOptionItem == b) {
        m_refOptionItem = a;
    }
}

bool CItemProperty::IsFileReferenceChoice() const {
    // The first entry must be the one-character text 0x01, followed by the path and the item name.
    return m_type == kTypeChoice && m_optionArray.GetSize() == 3 && m_optionArray[0] == "\x01";
}

CString CItemProperty::GetReferenceFilePath() const {
    return m_optionArray.GetSize() > 1 ? m_optionArray[1] : CString();
}

CString CItemProperty::GetReferencedItemName() const {
    return m_optionArray.GetSize() > 2 ? m_optionArray[2] : CString();
}

IMPLEMENT_SERIAL(CItemProperty, CObject, 1)

CRect RectFromOriginSize(int left, int top, int width, int height) {
    // For (10, 20, 30, 40) the result is (10, 20, 40, 60).
    return CRect(left, top, left + width, top + height);
}

void CItemProperty::MoveTo(CRect& rect, const RECT& r) {
    // When both rectangles are set, r's right and bottom edges are ignored: (5, 5, 105, 25) moved
    // to (50, 60, …) becomes (50, 60, 150, 80).
    if (!IsAllZero(rect) && !IsAllZero(r)) {
        const LONG width = rect.right - rect.left;
        const LONG height = rect.bottom - rect.top;
        rect.SetRect(r.left, r.top, r.left + width, r.top + height);
    } else {
        rect = r;
    }
}
