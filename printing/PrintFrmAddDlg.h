#pragma once
// CPrintFrmAddDlg: the name and form of a new print setting (dialog 240); a name is needed.
#include "Dialog.h"

class CPrintFrmAddDlg : public CDialog {
    DECLARE_DYNAMIC(CPrintFrmAddDlg)
public:
    enum : int { kForm = 196, kName = 197 };

    explicit CPrintFrmAddDlg(CWnd* pParent = nullptr) : CDialog(240, pParent) {}

    int m_nForm = -1;
    CString m_strName;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
