#pragma once
// CNetCgiPage: the first page of the search-form settings (dialog 1571): whether a search with
// nothing entered shows no result, the results per page (0: all) and the return address. The
// search CGI shares these settings.
#include "PropertyPage.h"

class CNetCgiPage : public CPropertyPage {
    DECLARE_DYNAMIC(CNetCgiPage)
public:
    CNetCgiPage() : CPropertyPage(1571) {}

    int m_nNoAll = 0;
    int m_nPageMax = 0;
    CString m_strReturnUrl;

    void DoDataExchange(CDataExchange* pDX) override;
};
