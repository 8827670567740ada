/*
 * Edits the search CGI flags of one item at a time on the page's own copy of the header. The list
 * box chooses the item; LoadItem copies its flags into the check members, and StoreItem copies
 * them back. A change of selection therefore stores the item being left before loading the new
 * one.
 */
#include "CgiItemPropPage.h"

#include "Codec932.h"
#include "ComboBox.h"
#include "DataExchange.h"
#include "ItemProperty.h"
#include "ListBox.h"
#include "QueltDocHost.h"
#include "StandardIds.h"

IMPLEMENT_DYNAMIC(CCgiItemPropPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CCgiItemPropPage, CPropertyPage)
ON_LBN_SELCHANGE(CCgiItemPropPage::kItems, OnItemChange)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

void CCgiItemPropPage::LoadItem() {
    // An index outside the header leaves the members as they are.
    if (m_nItem < 0 || m_nItem >= m_header.GetCount()) return;
    const CItemProperty& p = m_header.GetItemProperty(m_nItem);
    m_bItemView = p.m_isCgiItemView ? 1 : 0;
    m_bListView = p.m_isCgiListView ? 1 : 0;
    m_bSelect = p.m_isCgiSelect ? 1 : 0;
    // The combo holds "なし" at row 0 and then one row per item, so link indexes 0 to GetCount() are
    // valid; any other value shows as row 0.
    m_nLinkItem = p.m_cgiLinkItem >= 0 && p.m_cgiLinkItem <= m_header.GetCount() ? p.m_cgiLinkItem : 0;
}

void CCgiItemPropPage::StoreItem() {
    if (m_nItem < 0 || m_nItem >= m_header.GetCount()) return;
    CItemProperty& p = m_header.GetItemProperty(m_nItem);
    p.m_isCgiItemView = m_bItemView;
    p.m_isCgiListView = m_bListView;
    p.m_isCgiSelect = m_bSelect;
    // A negative combo index (nothing selected) is stored as 0.
    p.m_cgiLinkItem = m_nLinkItem < 0 ? 0 : m_nLinkItem;
}

BOOL CCgiItemPropPage::OnInitDialog() {
    auto* links = dynamic_cast<CComboBox*>(GetDlgItem(kLinkItem));
    auto* items = dynamic_cast<CListBox*>(GetDlgItem(kItems));
    if (links) links->AddString(SJ("なし"));
    for (int i = 0; i < m_header.GetCount(); ++i) {
        const CString name(m_header.ValueView(i));
        if (links) links->AddString(name);
        if (items) items->AddString(name);
    }
    // The first item is loaded before the base OnInitDialog, whose data exchange then puts its
    // flags into the controls.
    m_nItem = 0;
    LoadItem();
    CPropertyPage::OnInitDialog();
    if (items && m_header.GetCount() > 0) items->SetCurSel(0);
    return TRUE;
}

void CCgiItemPropPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, kItemView, m_bItemView);
    DDX_Check(pDX, kListView, m_bListView);
    DDX_Check(pDX, kSelect, m_bSelect);
    DDX_CBIndex(pDX, kLinkItem, m_nLinkItem);
}

void CCgiItemPropPage::OnItemChange() {
    auto* items = dynamic_cast<CListBox*>(GetDlgItem(kItems));
    // When the controls' values cannot be taken, nothing is stored or loaded.
    if (!items || !UpdateData(TRUE)) return;
    StoreItem();
    const int selected = items->GetCurSel();
    if (selected >= 0) m_nItem = selected;
    LoadItem();
    UpdateData(FALSE);
}

void CCgiItemPropPage::OnOK() {
    // A page never opened has no controls to read, and its copy stays as the owner set it.
    if (!m_hWnd) return;
    UpdateData(TRUE);
    // Only the item on screen is stored here; the others were stored when the selection left them.
    StoreItem();
}

void CCgiItemPropPage::OnHelp() { GetQueltDocHost().ShowHelpTopic(HelpTopic::CgiItemProp); }
