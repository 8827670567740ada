#pragma once
// CCgiItemPropPage: the search CGI's settings of each item (dialog 1598, "項目設定"): in the
// form, in the list, a choice list, and the item whose value it links to. Works on its own copy
// of the header card; the owner copies the flags back after OK.
#include "ItemCard.h"
#include "PropertyPage.h"

class CCgiItemPropPage : public CPropertyPage {
    DECLARE_DYNAMIC(CCgiItemPropPage)
public:
    enum { kItems = 1041, kItemView = 1042, kListView = 1043, kSelect = 1044, kLinkItem = 1045 };

    CCgiItemPropPage() : CPropertyPage(1598) {}

    CItemCard m_header;
    int m_nItem = 0;

    int m_bItemView = 0;
    int m_bListView = 0;
    int m_bSelect = 0;
    int m_nLinkItem = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnItemChange();
    void OnHelp();

private:
    void LoadItem();
    void StoreItem();

    DECLARE_MESSAGE_MAP()
};
