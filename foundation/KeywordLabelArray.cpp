#include "KeywordLabelArray.h"

namespace {

int IndexOf(const CStringArray& a, LPCTSTR text) {
    const CString wanted(text ? text : "");
    for (int i = 0; i < a.GetSize(); ++i)
        if (a[i] == wanted) return i;
    return -1;
}

CString At(const CStringArray& a, int index) {
    return index >= 0 && index < a.GetSize() ? a[index] : CString();
}

}  // namespace

void CKeywordLabelArray::Add(LPCTSTR label, LPCTSTR keyword) {
    m_labels.Add(CString(label ? label : ""));
    m_keywords.Add(CString(keyword ? keyword : ""));
}

CString CKeywordLabelArray::GetKeyword(LPCTSTR label) const {
    return At(m_keywords, IndexOf(m_labels, label));
}

CString CKeywordLabelArray::GetLabel(LPCTSTR keyword) const {
    return At(m_labels, IndexOf(m_keywords, keyword));
}

CString CKeywordLabelArray::GetLabelAt(int index) const { return At(m_labels, index); }

int CKeywordLabelArray::FindLabel(LPCTSTR label) const { return IndexOf(m_labels, label); }

int CKeywordLabelArray::FindKeyword(LPCTSTR keyword) const { return IndexOf(m_keywords, keyword); }

void CKeywordLabelArray::RemoveAll() {
    m_labels.RemoveAll();
    m_keywords.RemoveAll();
}

void CKeywordLabelArray::Copy(const CKeywordLabelArray& other) {
    m_labels.Copy(other.m_labels);
    m_keywords.Copy(other.m_keywords);
}
