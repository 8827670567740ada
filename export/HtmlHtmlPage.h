#pragma once
// CHtmlHtmlPage: the mark-up of the HTML export (dialog 1554, "HTML"): colours (and the table
// colour dialog), class attributes, an outside style sheet and, with a header card, the item
// that links to the per-card pages and their title. The copy commands hide the styling
// controls; their values are kept. A page never shown stores nothing.
#include "PropertyPage.h"

class CItemCard;
class CQueltProperty;

class CHtmlHtmlPage : public CPropertyPage {
    DECLARE_DYNAMIC(CHtmlHtmlPage)
public:
    // header: null hides the link item and the card-page title.
    CHtmlHtmlPage(CQueltProperty* settings, const CItemCard* header, BOOL hideStyling);

    int m_bColor = 0;
    int m_bClass = 0;
    CString m_strCss;
    CString m_strCardTitle;
    int m_nLinkItem = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnTableColor();
    void OnHelp();

private:
    CQueltProperty* m_pSettings;
    const CItemCard* m_pHeader;
    BOOL m_bHideStyling;

    DECLARE_MESSAGE_MAP()
};
