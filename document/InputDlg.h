#pragma once
// A one-line text input with a prompt (dialog 102). The text comes back as typed, empty too:
// the caller decides what an empty text means.
#include "Dialog.h"

class CInputDlg : public CDialog {
    DECLARE_DYNAMIC(CInputDlg)
public:
    explicit CInputDlg(CWnd* pParent = nullptr) : CDialog(102, pParent) {}
    // The prompt is copied: the caller's text need not outlive the call.
    void SetPrompt(LPCTSTR lpszPrompt) { m_strPrompt = lpszPrompt ? lpszPrompt : ""; }
    void SetText(LPCTSTR lpszText) { m_strText = lpszText ? lpszText : ""; }

    CString m_strPrompt;
    CString m_strText;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
