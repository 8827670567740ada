#include "StaticLink.h"

#include "Brush.h"
#include "Dc.h"
#include "DesktopShow.h"
#include "GdiData.h"

IMPLEMENT_DYNAMIC(CStaticLink, CStatic)

BEGIN_MESSAGE_MAP(CStaticLink, CStatic)
ON_WM_NCHITTEST()
ON_WM_CTLCOLOR_REFLECT()
ON_WM_LBUTTONDOWN()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace {
std::function<INT_PTR(const CString&)>& Opener() {
    static std::function<INT_PTR(const CString&)> opener;
    return opener;
}
// A failure at once is a beep; one that comes later is told with the link, as every page handed
// to the desktop is.
INT_PTR Open(const CString& target) {
    return Opener() ? Opener()(target) : ShowWithDesktop(target, CannotShowLead(), false);
}
}  // namespace

namespace platform_testing {
void SetLinkOpener(std::function<INT_PTR(const CString&)> opener) { Opener() = std::move(opener); }
}  // namespace platform_testing

CStaticLink::CStaticLink(LPCTSTR lpText, BOOL bDeleteOnDestroy)
    : m_link(lpText ? lpText : ""), m_color(RGB(0, 0, 255)), m_bDeleteOnDestroy(bDeleteOnDestroy) {}

LRESULT CStaticLink::OnNcHitTest(CPoint) { return HTCLIENT; }

HBRUSH CStaticLink::CtlColor(CDC* pDC, UINT) {
    // Text labels only (left, centred, right); other statics paint as they are.
    if ((GetStyle() & 0xFF) > SS_RIGHT) return nullptr;
    if (!m_font.m_hObject) {
        LOGFONT lf{};
        GetFont()->GetLogFont(&lf);
        lf.lfUnderline = TRUE;
        m_font.CreateFontIndirect(&lf);
    }
    pDC->SelectObject(&m_font);
    pDC->SetTextColor(m_color);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CStaticLink::OnLButtonDown(UINT, CPoint) {
    if (m_link.IsEmpty()) GetWindowText(m_link);
    if (m_link.IsEmpty()) return;
    if (Open(m_link) <= 32) {
        MessageBeep(0);
        return;
    }
    m_color = RGB(128, 0, 128);
    Invalidate();
}

BOOL CStaticLink::OnSetCursor(CWnd*, UINT, UINT) {
    ::SetCursor(LoadStandardCursor(IDC_HAND));
    return TRUE;
}

void CStaticLink::PostNcDestroy() {
    if (m_bDeleteOnDestroy) delete this;
}
