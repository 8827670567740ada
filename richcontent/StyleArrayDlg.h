#pragma once
// CStyleArrayDlg: "子孫セレクタ", one descendant chain as a list of simple selectors. In rule mode
// it edits the first chain of its copy of the rule and can go on to the group dialog (whose OK
// closes this one too); in chain-only mode it edits its chain field only.
#include "CString.h"
#include "CssStyle.h"
#include "Dialog.h"

class CListBox;

class CStyleArrayDlg : public CDialog {
    DECLARE_DYNAMIC(CStyleArrayDlg)
public:
    explicit CStyleArrayDlg(CWnd* pParent = nullptr) : CDialog(222, pParent) {}

    CStyle m_style;
    CString m_strBasePath;
    CStyleSelectorArray m_chain;
    int m_nChainOnly = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnUp();
    void OnDown();
    void OnGroup();

private:
    CListBox* List();
    void Fill(int row);
    void StoreChain();

    DECLARE_MESSAGE_MAP()
};
