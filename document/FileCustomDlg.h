#pragma once
// CFileCustomDlg: edits one user-defined text format (dialog 226): name, separator, line-break
// text and extension. OK needs a name and a separator; an empty extension becomes "*".
#include "Dialog.h"

class CFileCustomDlg : public CDialog {
    DECLARE_DYNAMIC(CFileCustomDlg)
public:
    explicit CFileCustomDlg(CWnd* pParent = nullptr) : CDialog(226, pParent) {}

    CString m_strName;
    CString m_strExt;
    CString m_strEnter;
    CString m_strSeparator;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
