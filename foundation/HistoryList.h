#pragma once
// CHistoryList: a most-recent-first list of at most 20 texts kept in a profile section under the
// keys <prefix>00 to <prefix>19 (the search and replace dialogs keep their last texts in it).
#include "CString.h"
#include "Collections.h"
#include "WinTypes.h"

class CTextList;

class CHistoryList : public CStringArray {
public:
    static constexpr int kMaximum = 20;

    // Set by the owner before Load.
    void SetSection(LPCTSTR section, LPCTSTR prefix);
    const CString& GetSection() const { return m_section; }
    const CString& GetPrefix() const { return m_prefix; }

    // Appends the stored texts <prefix>00 to <prefix>19 (a missing one reads as ""), skipping
    // texts already in the list; returns the number of entries.
    int Load();
    // Writes every entry as <prefix>NN; keys above the last entry are left as they are.
    void Save() const;
    // Puts the text first: 1 when it was new (the oldest entry drops beyond 20), 0 when it was
    // in the list already (it moves to the top).
    int AddToTop(const CString& text);
    // Entry 0, or "" for an empty list.
    CString GetLatest() const;
    // Adds every non-empty entry to the list in order, then sets its edit text to the latest.
    void FillComboBox(CTextList* list) const;

private:
    CString KeyName(int index) const;

    CString m_section;
    CString m_prefix = "str";
};
