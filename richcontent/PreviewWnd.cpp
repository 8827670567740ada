#include "DesktopShow.h"
#include "PreviewWnd.h"

#include <algorithm>

#include "Dc.h"
#include "PaintDC.h"
#include "PixelImage.h"
#include "PreviewCache.h"
#include "Process.h"
#include "SysColors.h"

BEGIN_MESSAGE_MAP(CPreviewWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CSize FitPreviewSize(CSize picture, CSize area) {
    const long long W = std::max<long long>(1, area.cx);
    const long long H = std::max<long long>(1, area.cy);
    const long long w = std::max<long long>(1, picture.cx);
    const long long h = std::max<long long>(1, picture.cy);
    if (w <= W && h <= H) return picture;
    const long long windowRatio = W * 100 / H;
    const long long pictureRatio = w * 100 / h;
    // The percentages are kept at least 1, so that extreme shapes never divide by 0, and the
    // result within the area, where whole percent cannot tell shapes apart.
    if (windowRatio > pictureRatio) {
        const long long step = std::max<long long>(1, h * 100 / H);
        return CSize(static_cast<int>(std::clamp<long long>(w * 100 / step, 1, std::min(w, W))), static_cast<int>(H));
    }
    const long long step = std::max<long long>(1, w * 100 / W);
    return CSize(static_cast<int>(W), static_cast<int>(std::clamp<long long>(h * 100 / step, 1, std::min(h, H))));
}

BOOL CPreviewWnd::LoadImage(const CString& path) {
    m_path = path;
    m_loadedPath.Empty();
    CRect area;
    GetClientRect(&area);
    // A picture fitted before for this file, unchanged since, in an area of this size.
    const std::string key = CPreviewCache::KeyOf(path, CSize(area.Width(), area.Height()));
    if (auto cached = CPreviewCache::Previews().Find(key)) {
        m_image.SetPicture(*cached);
        m_loadedPath = path;
        return TRUE;
    }
    if (!m_image.LoadPreviewFile(path, CSize(area.Width(), area.Height()), FALSE)) return FALSE;
    if (m_image.GetBitCount() < 16) m_image.ConvertColor(32, 0, 1, FALSE);
    const CSize size = m_image.GetSize();
    const CSize fitted = FitPreviewSize(size, CSize(area.Width(), area.Height()));
    if (fitted != size) m_image.Resize(fitted.cx, fitted.cy, FALSE);
    if (const CPixelImage* picture = m_image.GetPicture()) CPreviewCache::Previews().Add(key, *picture);
    m_loadedPath = path;
    return TRUE;
}

void CPreviewWnd::DrawImage(CDC* pDC, BOOL) {
    if (!m_image.HasImage() || !pDC) return;
    CRect client;
    GetClientRect(&client);
    const CSize size = m_image.GetSize();
    const int x = (client.Width() - size.cx) / 2;
    const int y = (client.Height() - size.cy) / 2;
    m_image.Draw(pDC, x, y, size.cx, size.cy, 1, 0);
}

void CPreviewWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    DrawImage(&dc, FALSE);
}

BOOL CPreviewWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CPreviewWnd::ForwardToParent(UINT message, UINT nFlags, CPoint point) {
    CWnd* parent = GetParent();
    if (!parent) return;
    MapWindowPoints(parent, &point, 1);
    parent->SendMessage(message, nFlags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

void CPreviewWnd::OnLButtonDown(UINT nFlags, CPoint point) { ForwardToParent(WM_LBUTTONDOWN, nFlags, point); }

void CPreviewWnd::OnRButtonDown(UINT nFlags, CPoint point) { ForwardToParent(WM_RBUTTONDOWN, nFlags, point); }

void CPreviewWnd::OnLButtonDblClk(UINT, CPoint) {
    // Only a picture shown from this very path is opened, as one argument: a value that names
    // no picture (a program, say) is never handed to the desktop.
    if (m_image.HasImage() && !m_path.IsEmpty() && m_loadedPath == m_path) ShowWithDesktop(m_path, CannotShowLead());
}
