#pragma once
// CKeywordLabelArray: pairs of a Japanese display label and the CSS or HTML keyword it stands
// for, so that dialogs show labels and store keywords. Comparisons are exact.
#include "CString.h"
#include "Collections.h"
#include "WinTypes.h"

class CKeywordLabelArray {
public:
    int GetSize() const { return m_labels.GetSize(); }
    void Add(LPCTSTR label, LPCTSTR keyword);
    // The keyword of the first equal label; "" when none.
    CString GetKeyword(LPCTSTR label) const;
    CString KeywordOf(LPCTSTR label) const { return GetKeyword(label); }
    // The label of the first equal keyword; "" when none.
    CString GetLabel(LPCTSTR keyword) const;
    // The label at an index; "" out of range.
    CString GetLabelAt(int index) const;
    // Index of the first equal label or keyword, -1 when none.
    int FindLabel(LPCTSTR label) const;
    int FindKeyword(LPCTSTR keyword) const;
    void RemoveAll();
    // Replaces the pairs by the other table's.
    void Copy(const CKeywordLabelArray& other);

private:
    CStringArray m_labels;
    CStringArray m_keywords;
};
