#pragma once
// The template card's values (dialog 239): one row per item with its name and the value;
// 変更 and a double click edit the selected row's value, クリア empties it after asking. The
// dialog works on its own copy of the card; the owner takes the copy after OK.
#include "Dialog.h"
#include "ListCtrlBox.h"
#include "Quelt.h"

class CItemCard;

class CTemplateCardDlg : public CDialog {
    DECLARE_DYNAMIC(CTemplateCardDlg)
public:
    CTemplateCardDlg(const CItemCard* header, const Quelt& card, CWnd* pParent = nullptr)
        : CDialog(239, pParent), m_pHeader(header), m_card(card) {}

    const CItemCard* m_pHeader;
    Quelt m_card;
    CListCtrlBox m_list;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnChange();
    void OnClear();
    void OnDoubleClick(NMHDR*, LRESULT* result);

private:
    CString ItemName(int row) const;

    DECLARE_MESSAGE_MAP()
};
