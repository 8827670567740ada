#pragma once
// CHtmlParamPage: the external link of the HTML export (dialog 1560, "外部リンク設定"): its
// address, column title and text, where it appears, how parameter values are converted, and
// per item the parameter names that carry its value. The names are changed at once, whatever
// becomes of the sheet; such a change marks the document modified and the settings to be
// written. With the search-CGI flag the page choice is the search CGI's.
#include "ListCtrlBox.h"
#include "PropertyPage.h"

class CDocument;
class CItemCard;
class CQueltProperty;

class CHtmlParamPage : public CPropertyPage {
    DECLARE_DYNAMIC(CHtmlParamPage)
public:
    // doc: marked modified when names change (may be null).
    CHtmlParamPage(CQueltProperty* settings, CItemCard* header, CDocument* doc, BOOL forCgi = FALSE);

    enum { kList = 342 };

    CString m_strUrl;
    CString m_strTitle;
    CString m_strLink;
    int m_nPage = 0;
    int m_nCode = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnEditNames();
    void OnClearNames();
    void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnHelp();

    CListCtrlBox m_list;

private:
    void NamesChanged();

    CQueltProperty* m_pSettings;
    CItemCard* m_pHeader;
    CDocument* m_pDoc;
    BOOL m_bCgi;

    DECLARE_MESSAGE_MAP()
};
