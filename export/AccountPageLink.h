#pragma once
// CAccountPageLink: the account dialog's link to the page where an account of the web file
// service is made. It opens "/wfs/" on the site typed in the dialog's address field, and says
// so when no usable address is there.
#include "StaticLink.h"

class CAccountPageLink : public CStaticLink {
    DECLARE_DYNAMIC(CAccountPageLink)
public:
    // The parent's edit that holds the site's address.
    UINT m_nSiteEdit = 0;

    void OnLButtonDown(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()
};
