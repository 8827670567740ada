/*
 * Fills the read-only notice as it opens: the mode's own text when no message was given, then the
 * warning icon, path and message. The help button opens the read-only topic.
 */
#include "ReadOnlyDlg.h"

#include "HostServices.h"
#include "Icons.h"
#include "QueltDocHost.h"

IMPLEMENT_DYNAMIC(CReadOnlyDlg, CDialog)

BEGIN_MESSAGE_MAP(CReadOnlyDlg, CDialog)
ON_BN_CLICKED(9, OnHelpButton)
END_MESSAGE_MAP()

BOOL CReadOnlyDlg::OnInitDialog() {
    if (m_strMessage.IsEmpty()) m_strMessage = ReadOnlyNoticeText(m_nMode);
    CDialog::OnInitDialog();
    CenterWindow();
    if (m_wndIcon.SubclassDlgItem(1012, this)) m_wndIcon.SetIcon(LoadStandardIcon(IDI_WARNING));
    SetDlgItemText(1013, m_strPath);
    SetDlgItemText(1014, m_strMessage);
    return TRUE;
}

void CReadOnlyDlg::OnHelpButton() { GetQueltDocHost().ShowHelpTopic(HelpTopic::ReadOnly); }
