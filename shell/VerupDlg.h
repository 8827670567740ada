#pragma once
// CVerupDlg: a newer version is out (dialog 170): its version, release date and notice. OK opens
// the product's web page.
#include "Dialog.h"

class CVerupDlg : public CDialog {
    DECLARE_DYNAMIC(CVerupDlg)
public:
    explicit CVerupDlg(CWnd* pParent = nullptr) : CDialog(170, pParent) {}

    CString m_strVersion;
    CString m_strDate;  // "%Y/%m/%d"
    CString m_strMessage;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
