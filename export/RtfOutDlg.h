#pragma once
// CRtfOutDlg: the RTF export's output file and whether the file opens after it is written
// (dialog 229, "RTF出力"). OK with no file name says so and keeps the dialog open.
#include "Dialog.h"

class CRtfOutDlg : public CDialog {
    DECLARE_DYNAMIC(CRtfOutDlg)
public:
    enum { IDD = 229, kFile = 356, kBrowse = 154, kOpenAfter = 180 };

    explicit CRtfOutDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    CString m_strFile;
    int m_bOpenAfter = 1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnBrowse();

    DECLARE_MESSAGE_MAP()
};
