#pragma once
// CReadOnlyDlg: tells that a file opens read-only, and why (dialog 204). Modes: 0 another
// holder's lock, 1 the read-only attribute, 2 the lock could not be made, 3 text that code page
// 932 cannot hold, 4 a settings file that cannot be read, 6 a name that is another user's
// link. It shows the system's warning icon and offers no choice; the help button opens topic
// 201.
#include "Dialog.h"
#include "Static.h"

class CReadOnlyDlg : public CDialog {
    DECLARE_DYNAMIC(CReadOnlyDlg)
public:
    explicit CReadOnlyDlg(CWnd* pParent = nullptr) : CDialog(204, pParent) {}

    int m_nMode = 0;
    CString m_strPath;
    CString m_strMessage;  // said instead of the mode's own message when not empty
    CStatic m_wndIcon;  // the system's warning icon

    BOOL OnInitDialog() override;
    void OnHelpButton();

    DECLARE_MESSAGE_MAP()
};
