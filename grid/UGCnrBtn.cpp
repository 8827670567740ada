#include "UGCnrBtn.h"

#include <algorithm>

#include "Dc.h"
#include "PaintDC.h"
#include "SysColors.h"
#include "UGCellType.h"
#include "UGCtrl.h"

IMPLEMENT_DYNAMIC(CUGCnrBtn, CWnd)

BEGIN_MESSAGE_MAP(CUGCnrBtn, CWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CUGCnrBtn::~CUGCnrBtn() = default;

void CUGCnrBtn::Update() {
    if (!m_hWnd) return;
    Invalidate(TRUE);
    CUGCtrl::UpdateNow(this);
}

void CUGCnrBtn::OnPaint() {
    const CUGCtrl::PaintScope scope;
    CPaintDC dc(this);
    m_ctrl->NotifyPaintDCPrepared(&dc, nullptr, UG_SECTION_TOPHEADING);
    dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
    CUGCell cell;
    m_ctrl->GetCellMerged(-1, -1, &cell);
    CRect client;
    GetClientRect(&client);
    m_ctrl->CellTypeByIndex(cell.IsPropertySet(UGCELL_CELLTYPE) ? cell.GetCellType() : -1)
        ->Draw(&dc, &client, -1, -1, &cell, 0, 0);
}

void CUGCnrBtn::FindSizingZone(CPoint point) {
    m_widthZone = m_heightZone = 0;
    CRect client;
    GetClientRect(&client);
    if (point.x > client.Width() - 4 && m_ctrl->QuerySideHeadingResize()) m_widthZone = 1;
    else if (point.y > client.Height() - 4 && m_ctrl->QueryTopHeadingResize()) m_heightZone = 1;
    m_sizingArmed = m_widthZone || m_heightZone;
}

void CUGCnrBtn::OnMouseMove(UINT flags, CPoint point) {
    if (m_sizingActive) {
        if (m_widthZone) {
            int width = std::max(static_cast<int>(point.x), 0);
            m_ctrl->NotifySideHeadingResizing(&width);
            m_ctrl->SetSideHeadingWidth(std::min(width, 1024));
        } else {
            int height = std::max(static_cast<int>(point.y), 0);
            m_ctrl->NotifyTopHeadingResizing(&height);
            m_ctrl->SetTopHeadingHeight(std::min(height, 1024));
        }
        m_ctrl->AdjustLayout();
        return;
    }
    if (!(flags & MK_LBUTTON)) FindSizingZone(point);
}

void CUGCnrBtn::OnLButtonDown(UINT, CPoint point) {
    if (m_sizingArmed) {
        m_sizingActive = 1;
        SetCapture();
        return;
    }
    CRect rect = m_GI->m_cornerRect;
    m_ctrl->NotifyCornerButton(TRUE, &rect, &point, 0);
}

void CUGCnrBtn::OnLButtonUp(UINT, CPoint point) {
    if (m_sizingActive) {
        m_sizingActive = 0;
        ReleaseCapture();
    }
    CRect rect = m_GI->m_cornerRect;
    m_ctrl->NotifyCornerButton(FALSE, &rect, &point, 0);
}

void CUGCnrBtn::OnLButtonDblClk(UINT, CPoint point) {
    CRect rect = m_GI->m_cornerRect;
    m_ctrl->NotifyCornerDoubleClick(&rect, &point, 0);
}

void CUGCnrBtn::OnRButtonDown(UINT, CPoint point) {
    CRect rect = m_GI->m_cornerRect;
    m_ctrl->NotifyCornerRightButton(TRUE, &rect, &point, 0);
    if (m_GI->m_popupMenusEnabled) {
        CPoint screen = point;
        ClientToScreen(&screen);
        m_ctrl->ShowPopupMenu(-1, -1, screen, UG_SECTION_CORNER);
    }
}

void CUGCnrBtn::OnRButtonUp(UINT, CPoint point) {
    CRect rect = m_GI->m_cornerRect;
    m_ctrl->NotifyCornerRightButton(FALSE, &rect, &point, 0);
}

BOOL CUGCnrBtn::OnSetCursor(CWnd*, UINT, UINT) {
    if (m_widthZone) SetCursor(m_GI->m_sizeWECursor);
    else if (m_heightZone) SetCursor(m_GI->m_sizeNSCursor);
    else SetCursor(m_GI->m_arrowCursor);
    return TRUE;
}
