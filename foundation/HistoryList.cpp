/*
 * Keeps the recent-text list in step with the profile store and fills a combo box from it. Load
 * appends the stored keys, AddToTop moves or inserts a text and trims the list to kMaximum, and
 * Save writes entries back by index.
 */
#include "HistoryList.h"

#include "ProfileStore.h"
#include "TextList.h"

void CHistoryList::SetSection(LPCTSTR section, LPCTSTR prefix) {
    m_section = section ? section : "";
    m_prefix = prefix ? prefix : "";
}

// Key for one entry: prefix "str" and index 5 give "str05".
CString CHistoryList::KeyName(int index) const {
    CString key;
    key.Format("%s%02d", m_prefix.GetString(), index);
    return key;
}

// The list is not cleared first, and a text already present is skipped. Missing keys read as "",
// so together they add one empty entry at most.
int CHistoryList::Load() {
    for (int i = 0; i < kMaximum; ++i) {
        const CString text = GetProfileStore().GetProfileString(m_section, KeyName(i), "");
        bool present = false;
        for (const CString& entry : *this)
            if (entry == text) {
                present = true;
                break;
            }
        if (!present) Add(text);
    }
    return GetSize();
}

void CHistoryList::Save() const {
    for (int i = 0; i < GetSize(); ++i)
        GetProfileStore().WriteProfileString(m_section, KeyName(i), (*this)[i]);
}

int CHistoryList::AddToTop(const CString& newText) {
    const CString text = newText;  // the argument may be one of our own entries
    for (int i = 0; i < GetSize(); ++i) {
        if ((*this)[i] != text) continue;
        if (i != 0) {
            RemoveAt(i);
            InsertAt(0, text);
        }
        return 0;
    }
    InsertAt(0, text);
    // Inserting a 21st entry drops index 20, which is the oldest.
    if (GetSize() > kMaximum) RemoveAt(kMaximum, GetSize() - kMaximum);
    return 1;
}

CString CHistoryList::GetLatest() const { return IsEmpty() ? CString() : (*this)[0]; }

void CHistoryList::FillComboBox(CTextList* list) const {
    if (!list) return;
    for (const CString& entry : *this)
        if (!entry.IsEmpty()) list->AddString(entry);
    list->SetEditText(GetLatest());
}
