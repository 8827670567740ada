#pragma once
// CStyleNameDlg: "複数セレクタ", the selector group of its copy of the rule as a list of chains.
#include "CString.h"
#include "CssStyle.h"
#include "Dialog.h"

class CListBox;

class CStyleNameDlg : public CDialog {
    DECLARE_DYNAMIC(CStyleNameDlg)
public:
    explicit CStyleNameDlg(CWnd* pParent = nullptr) : CDialog(1578, pParent) {}

    CStyle m_style;
    CString m_strBasePath;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnAdd();
    void OnAddChain();
    void OnEdit();
    void OnEditChain();
    void OnDelete();
    void OnUp();
    void OnDown();

private:
    CListBox* List();
    void Fill(int row);
    // The chain dialog on the chain at the row (-1: a new chain appended).
    void EditChain(int row);

    DECLARE_MESSAGE_MAP()
};
