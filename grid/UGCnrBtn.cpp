/*
 * The corner button paints cell (-1, -1) with that cell's type, or asks for type index -1 when the
 * cell names none. It passes presses, double clicks and right clicks to the control's corner
 * notifications with the corner rectangle. FindSizingEdge picks which heading a drag near the
 * right or bottom edge resizes, and Drag applies the new size and lays the control out again.
 */
#include "UGCnrBtn.h"

#include <algorithm>

#include "Dc.h"
#include "SysColors.h"
#include "UGCellType.h"
#include "UGCtrl.h"

IMPLEMENT_DYNAMIC(CUGCnrBtn, CUGHeading)

CUGCnrBtn::~CUGCnrBtn() = default;

void CUGCnrBtn::Update() {
    // Without a window there is nothing to repaint; otherwise the repaint happens at once.
    if (!m_hWnd) return;
    Invalidate(TRUE);
    CUGCtrl::UpdateNow(this);
}

int CUGCnrBtn::Section() const { return UG_SECTION_CORNER; }

void CUGCnrBtn::Paint(CDC* dc) {
    m_ctrl->NotifyPaintDCPrepared(dc, nullptr, UG_SECTION_TOPHEADING);
    dc->SetBkColor(GetSysColor(COLOR_BTNFACE));
    CUGCell cell;
    m_ctrl->GetCellMerged(-1, -1, &cell);
    CRect client;
    GetClientRect(&client);
    m_ctrl->CellTypeByIndex(cell.IsPropertySet(UGCELL_CELLTYPE) ? cell.GetCellType() : -1)
        ->Draw(dc, &client, -1, -1, &cell, 0, 0);
}

void CUGCnrBtn::FindSizingEdge(CPoint point) {
    m_sizingArmed = 0;
    CRect client;
    GetClientRect(&client);
    // The last 3 pixels on the right take precedence over the bottom ones, and each edge is armed
    // only if the control allows that resize.
    if (point.x > client.Width() - 4 && m_ctrl->QuerySideHeadingResize()) {
        m_sizingArmed = 1;
        m_sizingKind = 0;
    } else if (point.y > client.Height() - 4 && m_ctrl->QueryTopHeadingResize()) {
        m_sizingArmed = 1;
        m_sizingKind = 1;
    }
}

void CUGCnrBtn::Drag(CPoint point) {
    if (m_sizingKind == 0) {
        // The size is kept at 0 or above before the notification, which may change it, and is
        // capped at 1024 after it.
        int width = std::max(static_cast<int>(point.x), 0);
        m_ctrl->NotifySideHeadingResizing(&width);
        m_ctrl->SetSideHeadingWidth(std::min(width, 1024));
    } else {
        int height = std::max(static_cast<int>(point.y), 0);
        m_ctrl->NotifyTopHeadingResizing(&height);
        m_ctrl->SetTopHeadingHeight(std::min(height, 1024));
    }
    m_ctrl->AdjustLayout();
}

bool CUGCnrBtn::EndSizing() {
    m_sizingActive = 0;
    ReleaseCapture();
    return true;
}

void CUGCnrBtn::Button(CPoint point, BOOL down) {
    CRect rect = m_GI->m_cornerRect;
    m_ctrl->NotifyCornerButton(down, &rect, &point, 0);
}

void CUGCnrBtn::DoubleClick(CPoint point) {
    CRect rect = m_GI->m_cornerRect;
    m_ctrl->NotifyCornerDoubleClick(&rect, &point, 0);
}

void CUGCnrBtn::RightButton(CPoint point, BOOL down, int* column, int* row) {
    *column = *row = -1;
    CRect rect = m_GI->m_cornerRect;
    m_ctrl->NotifyCornerRightButton(down, &rect, &point, 0);
}
