#pragma once
// CPassCheckDlg: asks for one password (dialog 247). The caller sets the prompt line before the
// dialog opens and reads the entered text after OK; the text is kept between runs.
#include "Dialog.h"

class CPassCheckDlg : public CDialog {
    DECLARE_DYNAMIC(CPassCheckDlg)
public:
    explicit CPassCheckDlg(CWnd* pParent = nullptr) : CDialog(247, pParent) {}

    CString m_strPrompt;    // shown in control 315
    CString m_strPassword;  // the masked edit 377

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
