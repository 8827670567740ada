#pragma once
// CInitFuncDlg: the functions for automatic initial values (dialog 250), each with its help text.
#include "Collections.h"
#include "Dialog.h"

class CInitFuncDlg : public CDialog {
    DECLARE_DYNAMIC(CInitFuncDlg)
public:
    explicit CInitFuncDlg(CWnd* pParent = nullptr);

    // The controls.
    enum : int {
        kEntryList = 1160,
        kHelpText = 1161,
    };

    // After OK: the chosen entry, for example "Today()".
    CString m_strResult;
    // The help texts, parallel to the list.
    CStringArray m_helps;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelChange();

    DECLARE_MESSAGE_MAP()
};
