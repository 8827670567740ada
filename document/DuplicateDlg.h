#pragma once
// CDuplicateDlg: the items on which cards count as duplicates (dialog 208, "重複カードの絞り込み"):
// every item ticked at opening, "全て(&A)" and "全解除(&N)", and the mode: 0 every card of a
// group of equal cards, 1 all but the first of each group. OK needs one ticked item.
#include "Collections.h"
#include "Dialog.h"

class CItemCard;

class CDuplicateDlg : public CDialog {
    DECLARE_DYNAMIC(CDuplicateDlg)
public:
    enum : int { kItems = 1100, kAll = 1101, kNone = 1102, kMode = 1103 };

    explicit CDuplicateDlg(CWnd* pParent = nullptr) : CDialog(208, pParent) {}

    // In: the header card, whose values name the items.
    const CItemCard* m_pHeader = nullptr;
    // Out: the ticked items in order, and the mode.
    CUIntArray m_Items;
    int m_nMode = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAll() { TickAll(1); }
    void OnNone() { TickAll(0); }

private:
    int ItemCount() const;
    void TickAll(int check);

    DECLARE_MESSAGE_MAP()
};
