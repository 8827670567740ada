#pragma once
// CCgiHtmlPage: how the search form and the result pages look (dialog 1548, "表示"): titles,
// return address, style sheets, the form page's background (CBackDlg), the result table's
// colours and the two "no fixed style rules" switches.
#include "HtmlBodyAttributes.h"
#include "PropertyPage.h"

class CCgiHtmlPage : public CPropertyPage {
    DECLARE_DYNAMIC(CCgiHtmlPage)
public:
    enum { kTitle = 1011, kReturnUrl = 1012, kCss = 1013, kBackground = 1014, kNoFormStyle = 1015,
           kResultTitle = 1016, kListMes = 1017, kItemColor = 1018, kBackColor = 1019, kNoResultStyle = 1020 };

    CCgiHtmlPage() : CPropertyPage(1548) {}

    CString m_strTitle;
    CString m_strReturnUrl;
    CString m_strCss;
    CHtmlBodyAttributes m_body;
    int m_bNoFormStyle = 0;
    CString m_strResultTitle;
    CString m_strListMes;
    COLORREF m_itemColor = RGB(128, 255, 128);
    COLORREF m_backColor = RGB(255, 255, 255);
    int m_bNoResultStyle = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnBackground();
    void OnItemColor();
    void OnBackColor();
    void OnHelp();

private:
    void ChooseColor(COLORREF& color);

    DECLARE_MESSAGE_MAP()
};
