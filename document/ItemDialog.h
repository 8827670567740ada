#pragma once
// The choice of one item (dialog 121): one line per item name of the header card, after an
// optional "選択無し" line. The caller gives the header card's item names.
#include "Collections.h"
#include "Dialog.h"

class CItemDialog : public CDialog {
    DECLARE_DYNAMIC(CItemDialog)
public:
    explicit CItemDialog(CWnd* pParent = nullptr) : CDialog(121, pParent) {}

    CStringArray m_ItemNames;
    // In: the item to select; out: the chosen item, -1 for "選択無し" (or no line chosen).
    int m_nIndex = 0;
    int m_bOfferNone = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;

    DECLARE_MESSAGE_MAP()
};
