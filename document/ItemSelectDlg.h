#pragma once
// The choice of a set of items by check boxes (dialog 165): one checked line per item.
#include "Collections.h"
#include "Dialog.h"
#include "ItemCard.h"

class CItemSelectDlg : public CDialog {
    DECLARE_DYNAMIC(CItemSelectDlg)
public:
    explicit CItemSelectDlg(CWnd* pParent = nullptr) : CDialog(165, pParent) {}

    // The header card: its values are the item names.
    const CItemCard* m_pHeader = nullptr;
    // One entry per item: 1 checked, 0 not (in and out; Cancel leaves it).
    CUIntArray m_Checks;

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    int ItemCount() const { return m_pHeader ? m_pHeader->GetCount() : 0; }
};
