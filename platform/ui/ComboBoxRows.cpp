/*
 * Forwards each CTextList call to the wrapped combo box, which must outlive this object; a null
 * edit text becomes empty.
 */
#include "ComboBoxRows.h"

#include "ComboBox.h"

void CComboBoxRows::ResetContent() { m_combo.ResetContent(); }

int CComboBoxRows::AddString(LPCTSTR text) { return m_combo.AddString(text); }

int CComboBoxRows::GetCount() const { return m_combo.GetCount(); }

CString CComboBoxRows::GetText(int row) const {
    CString text;
    m_combo.GetLBText(row, text);
    return text;
}

void CComboBoxRows::SetEditText(LPCTSTR text) { m_combo.SetWindowText(text ? text : ""); }
