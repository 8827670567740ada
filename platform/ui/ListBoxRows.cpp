/*
 * CListBoxRows forwards each call to the referenced CListBox, and GetText gives an empty string
 * for a row outside the list.
 */
#include "ListBoxRows.h"

#include "ListBox.h"

void CListBoxRows::ResetContent() { m_list.ResetContent(); }

int CListBoxRows::AddString(LPCTSTR text) { return m_list.AddString(text); }

int CListBoxRows::GetCount() const { return m_list.GetCount(); }

CString CListBoxRows::GetText(int row) const {
    CString text;
    if (row >= 0 && row < m_list.GetCount()) m_list.GetText(row, text);
    return text;
}
