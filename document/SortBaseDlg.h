#pragma once
// CSortBaseDlg: what the one-key and the multi-key sort dialogs share: the item list (the item
// names, then "[マーク]", whose index is the item count and stands for the mark), the four sort
// modes as radio buttons whose index is the mode (text ascending, number ascending, text
// descending, number descending), and the compare word that "比較の設定(&C)..." edits.
#include "Dialog.h"

class CItemCard;
class CListBox;

class CSortBaseDlg : public CDialog {
    DECLARE_DYNAMIC(CSortBaseDlg)
public:
    enum : int { kItemList = 1100, kFirstMode = 1101, kCompare = 1105 };

    CSortBaseDlg(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

    // In: the header card, whose values name the items.
    const CItemCard* m_pHeader = nullptr;
    // The compare word, in and out (changed by the comparison options).
    int m_nCompare = 255;
    // The radio index.
    int m_nRadio = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnCompare();

protected:
    int ItemCount() const;
    CListBox* ItemList();
    // The item names and "[マーク]"; the line given is selected.
    void FillItemList(int selected);

    DECLARE_MESSAGE_MAP()
};
