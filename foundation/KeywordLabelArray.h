#pragma once
// CKeywordLabelArray: pairs of a Japanese display label and the CSS or HTML keyword it stands
// for, so that dialogs show labels and store keywords. Comparisons are exact. The tables the
// style dialogs offer are built here once and shared.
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

    // The labels of a list that offers this table's keywords: entry 0 is the unset entry
    // (UnsetLabel), entry i + 1 the label of pair i.
    void GetChoiceLabels(CStringArray& labels) const;

    // The style dialogs' tables, built on first use: the border styles (solid ... dotted) and
    // the border widths (thin, medium, thick) of the border page, the one pair of the spacing
    // page (auto), and the pseudo-classes (first-letter ... hover).
    static const CKeywordLabelArray& BorderStyleTable();
    static const CKeywordLabelArray& BorderWidthTable();
    static const CKeywordLabelArray& SpacingTable();
    static const CKeywordLabelArray& PseudoClassTable();
    // "指定しない": the label of a list's entry 0, which leaves the property unset.
    static const CString& UnsetLabel();

private:
    CStringArray m_labels;
    CStringArray m_keywords;
};
