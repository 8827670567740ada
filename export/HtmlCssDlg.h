#pragma once
// CHtmlCssDlg: the CSS that HTML templates need (dialog 256, "HTMLテンプレート用CSS"): the list
// table's and the card table's, each with a button that copies it. Nothing is stored.
#include "Dialog.h"

class CHtmlCssDlg : public CDialog {
    DECLARE_DYNAMIC(CHtmlCssDlg)
public:
    enum { IDD = 256, kListCss = 402, kCardCss = 403, kCopyList = 400, kCopyCard = 401 };

    explicit CHtmlCssDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    CString m_strListCss;
    CString m_strCardCss;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCopyList();
    void OnCopyCard();

private:
    // Selects the whole text of the edit and copies it.
    void CopyEdit(int id);

    DECLARE_MESSAGE_MAP()
};
