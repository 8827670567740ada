/*
 * Edits the HTML export's mark-up settings. The constructor copies the colour, class and
 * style-sheet settings, and with a header card also the link item and the card-page title.
 * OnInitDialog fills the link combo before the data exchange and hides control groups as asked.
 * OnOK writes the fields back and leaves the header-only settings untouched when there is no
 * header.
 */
#include "HtmlHtmlPage.h"

#include "Codec932.h"
#include "ComboBox.h"
#include "DataExchange.h"
#include "ItemCard.h"
#include "QueltDocHost.h"
#include "QueltProperty.h"
#include "StandardIds.h"
#include "TableColorDlg.h"

IMPLEMENT_DYNAMIC(CHtmlHtmlPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CHtmlHtmlPage, CPropertyPage)
ON_BN_CLICKED(233, OnTableColor)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CHtmlHtmlPage::CHtmlHtmlPage(CQueltProperty* settings, const CItemCard* header, BOOL hideStyling)
    : CPropertyPage(1554), m_pSettings(settings), m_pHeader(header), m_bHideStyling(hideStyling) {
    m_bColor = settings->m_isHtmlColor;
    m_bClass = settings->m_isHtmlClass;
    m_strCss = settings->m_htmlCss;
    if (header) {
        m_nLinkItem = settings->m_htmlLinkItem;
        m_strCardTitle = settings->m_htmlCTitle;
    }
}

BOOL CHtmlHtmlPage::OnInitDialog() {
    // The combo is filled before the base OnInitDialog, whose data exchange then selects
    // m_nLinkItem. Entry 0 is the detail column and entry k+1 is item k.
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(297)); combo && m_pHeader) {
        combo->AddString(SJ("詳細欄"));
        for (int i = 0; i < m_pHeader->GetCount(); ++i) combo->AddString(CString(m_pHeader->ValueView(i)));
        // A stored index outside 0..count falls back to the detail column.
        if (m_nLinkItem < 0 || m_nLinkItem > m_pHeader->GetCount()) m_nLinkItem = 0;
    }
    CPropertyPage::OnInitDialog();
    if (!m_pHeader)
        for (int id : {297, 346, 349, 347})
            if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    if (m_bHideStyling)
        for (int id : {154, 233, 292, 293})
            if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    return TRUE;
}

void CHtmlHtmlPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, 154, m_bColor);
    DDX_Check(pDX, 179, m_bClass);
    DDX_Text(pDX, 292, m_strCss);
    if (m_pHeader) {
        DDX_CBIndex(pDX, 297, m_nLinkItem);
        DDX_Text(pDX, 349, m_strCardTitle);
    }
}

void CHtmlHtmlPage::OnOK() {
    if (!m_hWnd) return;
    m_pSettings->m_isHtmlColor = m_bColor;
    m_pSettings->m_isHtmlClass = m_bClass;
    m_pSettings->m_htmlCss = m_strCss;
    if (m_pHeader) {
        // A combo with nothing selected gives -1, which is stored as 0.
        m_pSettings->m_htmlLinkItem = m_nLinkItem < 0 ? 0 : m_nLinkItem;
        m_pSettings->m_htmlCTitle = m_strCardTitle;
    }
}

void CHtmlHtmlPage::OnTableColor() {
    CTableColorDlg dlg(this);
    dlg.DoModal();
}

void CHtmlHtmlPage::OnHelp() { GetQueltDocHost().ShowHelpTopic(HelpTopic::HtmlHtml); }
