#pragma once
// CMoniDlg: the item and the text of "項目の内容の統一" (dialog 1538): one item chosen from the
// list of item names, and the text every target card gets in it (empty allowed).
#include "Dialog.h"

class CItemCard;

class CMoniDlg : public CDialog {
    DECLARE_DYNAMIC(CMoniDlg)
public:
    explicit CMoniDlg(CWnd* pParent = nullptr) : CDialog(1538, pParent) {}

    enum : int {
        kItemList = 1000,
        kText = 1001,
    };

    // The header card whose values are the item names.
    const CItemCard* m_pHeader = nullptr;
    // In: the item selected at opening; out: the chosen item (-1 for none).
    int m_nItem = 0;
    CString m_strText;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
