/*
 * Exchanges the form and result page texts and the two switches with their controls. The body
 * attributes and the two table colours are edited in dialogs of their own, and each of these
 * changes its member only on OK.
 */
#include "CgiHtmlPage.h"

#include "BackDlg.h"
#include "ColorDialog.h"
#include "DataExchange.h"
#include "QueltDocHost.h"
#include "StandardIds.h"

IMPLEMENT_DYNAMIC(CCgiHtmlPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CCgiHtmlPage, CPropertyPage)
ON_BN_CLICKED(CCgiHtmlPage::kBackground, OnBackground)
ON_BN_CLICKED(CCgiHtmlPage::kItemColor, OnItemColor)
ON_BN_CLICKED(CCgiHtmlPage::kBackColor, OnBackColor)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

void CCgiHtmlPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, kTitle, m_strTitle);
    DDX_Text(pDX, kReturnUrl, m_strReturnUrl);
    DDX_Text(pDX, kCss, m_strCss);
    DDX_Check(pDX, kNoFormStyle, m_bNoFormStyle);
    DDX_Text(pDX, kResultTitle, m_strResultTitle);
    DDX_Text(pDX, kListMes, m_strListMes);
    DDX_Check(pDX, kNoResultStyle, m_bNoResultStyle);
}

void CCgiHtmlPage::OnBackground() {
    CBackDlg dlg(this);
    // The background dialog works on a copy, so a cancel keeps m_body as it was.
    dlg.m_body = m_body;
    if (dlg.DoModal() == IDOK) m_body = dlg.m_body;
}

void CCgiHtmlPage::ChooseColor(COLORREF& color) {
    CColorDialog chooser(color, 0, this);
    if (chooser.DoModal() == IDOK) color = chooser.GetColor();
}

// The two colours are not exchanged through DoDataExchange; they change only through these
// buttons.
void CCgiHtmlPage::OnItemColor() { ChooseColor(m_itemColor); }
void CCgiHtmlPage::OnBackColor() { ChooseColor(m_backColor); }
void CCgiHtmlPage::OnHelp() { GetQueltDocHost().ShowHelpTopic(HelpTopic::CgiHtml); }
