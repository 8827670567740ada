/*
 * Builds the account page address from the site typed in the parent dialog, just before the link
 * opens. It refuses with a message when the address is empty or unusable.
 */
#include "AccountPageLink.h"

#include "Codec932.h"
#include "HostServices.h"
#include "NetFileService.h"

IMPLEMENT_DYNAMIC(CAccountPageLink, CStaticLink)

BEGIN_MESSAGE_MAP(CAccountPageLink, CStaticLink)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CAccountPageLink::OnLButtonDown(UINT nFlags, CPoint point) {
    CString site;
    // Without a parent the site stays empty, and the message below is shown.
    if (CWnd* parent = GetParent()) parent->GetDlgItemText(m_nSiteEdit, site);
    site = NetFileService::NormalizeAddress(site);
    if (site.IsEmpty() || !NetFileService::IsUsableAddress(site)) {
        AfxMessageBox(SJ("Webサービスのアドレスが設定されていません"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_link = NetFileService::AccountPageAddress(site);
    CStaticLink::OnLButtonDown(nFlags, point);
}
