#pragma once
// The choice of an ordered list of items (dialog 214): the items not chosen on the left in item
// order, the chosen ones on the right in the order they were added.
#include "Collections.h"
#include "Dialog.h"
#include "ItemCard.h"

class CItemMultiDlg : public CDialog {
    DECLARE_DYNAMIC(CItemMultiDlg)
public:
    explicit CItemMultiDlg(CWnd* pParent = nullptr) : CDialog(214, pParent) {}

    // The header card: its values are the item names.
    const CItemCard* m_pHeader = nullptr;
    // The chosen item indices in their order (in and out).
    CUIntArray m_Chosen;

    BOOL OnInitDialog() override;
    void OnAdd();
    void OnRemove();

    DECLARE_MESSAGE_MAP()

private:
    int ItemCount() const { return m_pHeader ? m_pHeader->GetCount() : 0; }
    bool IsChosen(int item) const;
    // Fills both lists again, keeping the left list's top line, with the given selections.
    void Refill(int leftSel, int rightSel);
};
