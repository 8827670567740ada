#pragma once
// CHtmlItemsPage: the items of the HTML export with a check each: the list table's columns
// (dialog 1555, "一覧表項目") or the card table's rows (dialog 1556, "カード画面"). Filled from the
// header card's flags and stored back into them on OK; a page never shown stores nothing.
#include "CgiCheckListPage.h"

class CItemCard;

class CHtmlItemsPage : public CCgiCheckListPage {
    DECLARE_DYNAMIC(CHtmlItemsPage)
public:
    enum Kind { kList, kCard };
    CHtmlItemsPage(Kind kind, CItemCard* header);

    void OnOK() override;

private:
    Kind m_kind;
    CItemCard* m_header;
};
