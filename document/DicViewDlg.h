#pragma once
// CDicViewDlg: what the dictionary gave for a word (dialog 249, "辞書引き結果").
#include "Dialog.h"

class CDicViewDlg : public CDialog {
    DECLARE_DYNAMIC(CDicViewDlg)
public:
    explicit CDicViewDlg(CWnd* pParent = nullptr) : CDialog(249, pParent) {}

    static constexpr int kWord = 380;
    static constexpr int kReply = 379;

    CString m_strWord;
    CString m_strReply;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
