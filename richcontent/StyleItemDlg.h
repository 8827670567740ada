#pragma once
// CStyleItemDlg: "スタイル対象の設定", one simple selector: tag name, class or id name and
// pseudo-class. In rule mode it edits the first selector of its copy of the rule and can go on to
// the chain and group dialogs (whose OK closes this one too); in selector-only mode it edits its
// selector field only.
#include "CString.h"
#include "CssStyle.h"
#include "Dialog.h"

class CStyleItemDlg : public CDialog {
    DECLARE_DYNAMIC(CStyleItemDlg)
public:
    explicit CStyleItemDlg(CWnd* pParent = nullptr) : CDialog(1583, pParent) {}

    CStyle m_style;
    CStyleSelector m_selector;
    CString m_strBasePath;
    int m_nSelectorOnly = 0;
    CString m_strClassName;
    CString m_strPseudoLabel;
    int m_nId = 0;
    CString m_strTagName;

    // Entry count of the pseudo-class table offered for an element: six for A, else two.
    static int PseudoClassCount(const CString& element);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnTagNameChange();
    void OnChain();
    void OnGroup();

private:
    void FillPseudoClasses();
    void StoreSelector();

    DECLARE_MESSAGE_MAP()
};
