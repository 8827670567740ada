#pragma once
// CJsonOutDlg: the JSON export's output file and the items it writes (dialog 257, "JSON出力").
// Its OK ("出力") refuses an empty file name and a list with no item ticked, and keeps the dialog
// open; otherwise the ticks go into the flags.
#include "Collections.h"
#include "Dialog.h"

class CJsonOutDlg : public CDialog {
    DECLARE_DYNAMIC(CJsonOutDlg)
public:
    enum { IDD = 257, kFile = 404, kBrowse = 154, kItems = 258 };

    explicit CJsonOutDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    CString m_strFile;
    CStringArray m_names;
    CUIntArray m_flags;  // one per name, non-zero: written

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnBrowse();

    DECLARE_MESSAGE_MAP()
};
