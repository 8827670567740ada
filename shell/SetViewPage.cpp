/*
 * Moves the view page's settings between controls and members. It enables the cell-count field
 * from the auto-width choice and centres the whole sheet when this page initialises.
 */
#include "SetViewPage.h"

#include "QueltApp.h"

IMPLEMENT_DYNAMIC(CSetViewPage, CDependentFieldsPage)

BEGIN_MESSAGE_MAP(CSetViewPage, CDependentFieldsPage)
ON_CBN_SELCHANGE(333, OnListWidthChange)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

void CSetViewPage::DoDataExchange(CDataExchange* pDX) {
    CDependentFieldsPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, 190, m_nCard);
    DDX_CBIndex(pDX, 333, m_nListAutoWidth);
    DDX_Text(pDX, 334, m_nListAutoWidthCell);
    DDX_CBIndex(pDX, 192, m_nItemPosMode);
    DDX_Text(pDX, 231, m_nMaxTate);
    // Values outside 1 to 100 fail the exchange and keep the page open.
    DDV_MinMaxInt(pDX, m_nMaxTate, 1, 100);
    DDX_Check(pDX, 317, m_nNoEnterSingle);
    DDX_Check(pDX, 316, m_nEditEdge);
    DDX_Check(pDX, 179, m_nCalcComma);
    DDX_CBIndex(pDX, 260, m_nCalcNull);
    DDX_Text(pDX, 306, m_nPreviewWidth);
    DDX_Text(pDX, 307, m_nPreviewHeight);
    DDX_Text(pDX, 310, m_nHtmlWidth);
    DDX_Text(pDX, 311, m_nHtmlHeight);
}

BOOL CSetViewPage::OnInitDialog() {
    // The base initialisation runs before centring, and its result is ignored.
    CDependentFieldsPage::OnInitDialog();
    // The first page centres the sheet on its owner.
    if (CWnd* sheet = GetParent()) sheet->CenterWindow();
    // Returning TRUE leaves the default focus in place.
    return TRUE;
}

void CSetViewPage::OnHelp() {
    if (CQueltApp* app = QueltApp()) app->ShowHelpTopic(HelpTopic::Options);
}
