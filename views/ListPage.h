#pragma once
// The list page of the item settings (dialog 1545): the column's own width and alignment.
#include "HelpTopics.h"
#include "PropertyPage.h"

class CListPage : public CPropertyPage {
    DECLARE_DYNAMIC(CListPage)
public:
    CListPage() : CPropertyPage(1545) {}

    static constexpr HelpTopic kHelpTopic = HelpTopic::ItemList;

    int m_nOwnWidth = 0;
    int m_nWidth = 0;
    int m_nAlign = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOwnWidth();
    void OnWidthChange();
    void OnAlignChange();
    void OnHideColumn();
    void OnHelp();

    // Filling the controls from the members raises their change notifications: not the user's.
    int m_nFilling = 0;

    DECLARE_MESSAGE_MAP()
};
