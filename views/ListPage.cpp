/*
 * Exchanges the list page's own-width check, width and alignment choice, and reports user changes
 * to the sheet with message 405 and by marking the page modified.
 */
#include "ListPage.h"

#include "DataExchange.h"
#include "ItemPropSheet.h"
#include "StandardIds.h"

IMPLEMENT_DYNAMIC(CListPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CListPage, CPropertyPage)
ON_BN_CLICKED(219, OnOwnWidth)
ON_EN_CHANGE(204, OnWidthChange)
ON_CBN_SELCHANGE(212, OnAlignChange)
ON_BN_CLICKED(326, OnHideColumn)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

BOOL CListPage::OnInitDialog() {
    CItemPropSheet::FillCombo(*this, 212, {"左寄せ", "中央", "右寄せ"});
    return CPropertyPage::OnInitDialog();
}

void CListPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    const bool filling = !pDX->m_bSaveAndValidate;
    // A counter rather than a flag, so nested exchanges still suppress change handling until the
    // outermost one ends.
    if (filling) ++m_nFilling;
    DDX_Check(pDX, 219, m_nOwnWidth);
    DDX_Text(pDX, 204, m_nWidth);
    CItemPropSheet::ExchangeChoice(pDX, 212, m_nAlign);
    if (filling) --m_nFilling;
}

// Toggling own width only notifies the sheet; the page is not marked modified here.
void CListPage::OnOwnWidth() { GetParent()->SendMessage(kMsgItemPropChanged, 0, 0); }

void CListPage::OnWidthChange() {
    if (!m_nFilling) SetModified();
}

void CListPage::OnAlignChange() {
    if (m_nFilling) return;
    GetParent()->SendMessage(kMsgItemPropChanged, 0, 0);
    SetModified();
}

// A column of width 0 is hidden in the list.
void CListPage::OnHideColumn() {
    // Setting the text raises the width control's change notification, which marks the page
    // modified.
    CheckDlgButton(219, 1);
    SetDlgItemText(204, "0");
}

void CListPage::OnHelp() { CItemPropSheet::ShowHelp(kHelpTopic); }
