/*
 * Lays out an image card tile: the tile frames itself and keeps a preview child window inset by
 * one pixel, which is resized with the tile. The preview loads its picture at the tile's first
 * paint after a path is set, or at once through Reload, and m_triedPath, shared by both, keeps a
 * path from being tried twice. Mouse presses go to the parent with the point mapped into its
 * client coordinates.
 */
#include "ImageTile.h"

#include "Brush.h"
#include "Dc.h"
#include "PaintDC.h"
#include "SysColors.h"

IMPLEMENT_DYNAMIC(CImageTile, CWnd)

BEGIN_MESSAGE_MAP(CImageTile, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {
// The client area less a one-pixel rim; a tile under 2 pixels wide or high gives an empty
// rectangle rather than an inverted one.
CRect PreviewRectOf(const CWnd& tile) {
    CRect r;
    tile.GetClientRect(&r);
    r.DeflateRect(1, 1);
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}
}  // namespace

int CImageTile::OnCreate(LPCREATESTRUCT) {
    m_preview.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP,
                     PreviewRectOf(*this), this, kPreviewId);
    return 0;
}

void CImageTile::OnSize(UINT, int, int) {
    if (!m_preview.GetSafeHwnd()) return;
    m_preview.MoveWindow(PreviewRectOf(*this), TRUE);
}

void CImageTile::SetImagePath(const CString& path) {
    m_preview.m_path = path;
    // A name without a folder is the file name itself, never the last card's.
    m_fileName = path.Mid(path.ReverseFind('/') + 1);
}

void CImageTile::Reload() {
    // Recorded first, so that the paint that follows does not load the same path a second time.
    m_triedPath = m_preview.m_path;
    m_preview.LoadImage(m_preview.m_path);
    Invalidate(TRUE);
    m_preview.Invalidate(TRUE);
    UpdateWindow();
    m_preview.UpdateWindow();
}

void CImageTile::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    CBrush shadow(GetSysColor(COLOR_3DSHADOW));
    CBrush highlight(GetSysColor(COLOR_3DHILIGHT));
    dc.FrameRect(&r, &shadow);
    for (int i = 0; i < 2; ++i) {
        r.DeflateRect(1, 1);
        dc.FrameRect(&r, &highlight);
    }
    r.DeflateRect(1, 1);
    dc.FillSolidRect(&r, GetSysColor(m_selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // Loading here, after OnSize has sized the preview, lets LoadImage fit the picture to the
    // preview's final client area.
    if (!m_preview.HasImage() && !m_preview.m_path.IsEmpty() && m_preview.m_path != m_triedPath) {
        m_triedPath = m_preview.m_path;
        m_preview.LoadImage(m_preview.m_path);
        m_preview.Invalidate(FALSE);
    }
}

BOOL CImageTile::OnEraseBkgnd(CDC*) { return TRUE; }

void CImageTile::ForwardToParent(UINT message, UINT nFlags, CPoint point) {
    CWnd* parent = GetParent();
    if (!parent) return;
    MapWindowPoints(parent, &point, 1);
    parent->SendMessage(message, nFlags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

void CImageTile::OnLButtonDown(UINT nFlags, CPoint point) { ForwardToParent(WM_LBUTTONDOWN, nFlags, point); }
void CImageTile::OnRButtonDown(UINT nFlags, CPoint point) { ForwardToParent(WM_RBUTTONDOWN, nFlags, point); }
void CImageTile::OnLButtonDblClk(UINT nFlags, CPoint point) { ForwardToParent(WM_LBUTTONDBLCLK, nFlags, point); }
