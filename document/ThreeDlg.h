#pragma once
// A message with two answer buttons and Cancel (dialog 232), captioned by the caller. DoModal
// gives IDOK for both answers, m_nResult telling which (0 the first, 1 the second); Cancel
// leaves m_nResult at 0, so a caller tests the DoModal result first.
#include "Dialog.h"

class CThreeDlg : public CDialog {
    DECLARE_DYNAMIC(CThreeDlg)
public:
    explicit CThreeDlg(CWnd* pParent = nullptr) : CDialog(232, pParent) {}

    CString m_strTitle;
    CString m_strMessage;
    CString m_strButton1;
    CString m_strButton2;
    int m_nResult = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSecond();

    DECLARE_MESSAGE_MAP()
};
