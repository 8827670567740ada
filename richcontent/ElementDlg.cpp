/*
 * Edits one attribute: its name and value are copied into the two texts when the dialog opens, and
 * back into the attribute on OK once the exchange validates.
 */
#include "ElementDlg.h"

#include "TagDialogIds.h"

IMPLEMENT_DYNAMIC(CElementDlg, CDialog)

CElementDlg::CElementDlg() : CDialog(tagdlg::kElementDlg, nullptr) {}

BOOL CElementDlg::OnInitDialog() {
    m_name = m_attribute.GetName();
    m_value = m_attribute.GetValue();
    CDialog::OnInitDialog();
    CenterWindow();
    // For an attribute that is not empty, focus goes to the value; returning FALSE tells the
    // dialog that focus was set here.
    if (!m_attribute.IsEmpty()) {
        if (CWnd* value = GetDlgItem(tagdlg::kValue)) {
            GotoDlgCtrl(value);
            return FALSE;
        }
    }
    return TRUE;
}

void CElementDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, tagdlg::kName, m_name);
    DDX_Text(pDX, tagdlg::kValue, m_value);
}

void CElementDlg::OnOK() {
    // A failed exchange keeps the dialog open and leaves the attribute unchanged.
    if (!UpdateData(TRUE)) return;
    m_attribute.SetName(m_name);
    m_attribute.SetValue(m_value);
    EndDialog(IDOK);
}
