#pragma once
// CDateNormalizeDlg: the item and the target form of the date normalisation (dialog 215). The
// forms are those of NormalizeDateText: 0 "Y/M/D", 1 "Y年M月D日", 2 "年号y年M月D日".
#include "Dialog.h"

class CItemCard;

class CDateNormalizeDlg : public CDialog {
    DECLARE_DYNAMIC(CDateNormalizeDlg)
public:
    explicit CDateNormalizeDlg(CWnd* pParent = nullptr) : CDialog(215, pParent) {}

    // The controls.
    enum : int {
        kItemCombo = 180,
        kFormCombo = 304,
    };

    // The header card whose values are the item names.
    const CItemCard* m_pHeader = nullptr;
    // In: the item selected at opening; out: the chosen item (-1 for none).
    int m_nItem = 0;
    // Out: the chosen form.
    int m_nForm = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
