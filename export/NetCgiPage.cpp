/*
 * Exchanges the check box, page count and return address between the page's controls and members.
 */
#include "NetCgiPage.h"

#include "DataExchange.h"

IMPLEMENT_DYNAMIC(CNetCgiPage, CPropertyPage)

void CNetCgiPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, 385, m_nNoAll);
    DDX_Text(pDX, 386, m_nPageMax);
    DDX_Text(pDX, 191, m_strReturnUrl);
}
