#pragma once
// The choice of one item (dialog 121): one line per item name of the header card, after an
// optional "選択無し" line.
#include "Collections.h"
#include "Dialog.h"
#include "ItemCard.h"

class CItemDialog : public CDialog {
    DECLARE_DYNAMIC(CItemDialog)
public:
    explicit CItemDialog(CWnd* pParent = nullptr) : CDialog(121, pParent) {}

    // The header card: its values are the item names.
    const CItemCard* m_pHeader = nullptr;
    // In: the item to select; out: the chosen item, -1 for "選択無し" (or no line chosen).
    int m_nIndex = 0;
    int m_bOfferNone = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;

    DECLARE_MESSAGE_MAP()

private:
    int ItemCount() const { return m_pHeader ? m_pHeader->GetCount() : 0; }
};
