/*
 * Builds a check-list page over the header card's items. The constructor picks the dialog and help
 * topic by kind and copies each item's name and its list or card flag. OnOK lets the base page
 * collect the checks, then writes them back to that same flag.
 */
#include "HtmlItemsPage.h"

#include "ItemCard.h"

IMPLEMENT_DYNAMIC(CHtmlItemsPage, CCgiCheckListPage)

CHtmlItemsPage::CHtmlItemsPage(Kind kind, CItemCard* header)
    : CCgiCheckListPage(kind == kList ? 1555 : 1556, nullptr,
                        kind == kList ? HelpTopic::HtmlList : HelpTopic::HtmlCard, 161),
      m_kind(kind),
      m_header(header) {
    for (int i = 0; i < header->GetCount(); ++i) {
        const CItemProperty& prop = header->GetItemProperty(i);
        m_names.Add(CString(header->ValueView(i)));
        m_flags.Add(kind == kList ? prop.m_isHtmlListView : prop.m_isHtmlCardView);
    }
}

void CHtmlItemsPage::OnOK() {
    if (!m_hWnd) return;
    CCgiCheckListPage::OnOK();
    // Stops at the shorter of the flags and the header, so neither is indexed past its end.
    for (int i = 0; i < m_flags.GetSize() && i < m_header->GetCount(); ++i) {
        CItemProperty& prop = m_header->GetItemProperty(i);
        (m_kind == kList ? prop.m_isHtmlListView : prop.m_isHtmlCardView) = m_flags[i];
    }
}
