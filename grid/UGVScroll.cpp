/*
 * Keeps a vertical scroll bar in step with the grid sheet and turns the bar's requests into row
 * scrolling. Update compares the sheet's scrollable range, tracking mode and frozen rows with
 * cached copies, rebuilds range, page and scale only when one of them changed, and then moves the
 * thumb. Scroll maps each bar code to a control call and converts thumb positions back to rows
 * through the same scale.
 */
#include "UGVScroll.h"

#include <algorithm>

#include "UGCtrl.h"
#include "UGGrid.h"

IMPLEMENT_DYNAMIC(CUGVScroll, CScrollBar)

BEGIN_MESSAGE_MAP(CUGVScroll, CScrollBar)
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CUGVScroll::~CUGVScroll() = default;

void CUGVScroll::Update() {
    CUGGridInfo* gi = m_GI;
    if (!m_hWnd || !gi) return;
    bool rangeSet = false;
    // The cached values start at -2, so the first call always sets the range.
    if (gi->m_maxTopRow != m_cachedMaxTopRow || gi->m_vThumbTracking != m_cachedTracking ||
        gi->m_frozenRows != m_cachedFrozenRows) {
        m_cachedMaxTopRow = gi->m_maxTopRow;
        m_cachedTracking = gi->m_vThumbTracking;
        m_cachedFrozenRows = gi->m_frozenRows;
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
        si.nMin = gi->m_frozenRows;
        if (gi->m_maxTopRow <= 1000) {
            // Unscaled, the page is the number of standard rows that fit: a 400-pixel area with
            // 20-pixel rows gives 20, so nMax is the last top row plus 19.
            const int page = std::max(gi->m_cellAreaHeight / std::max(gi->m_standardRowHeight, 1), 1);
            si.nMax = gi->m_maxTopRow + page - 1;
            si.nPage = static_cast<UINT>(page);
            m_positionsPerRow = m_rowsPerPosition = 1.0;
        } else {
            // Scaled, 5000 scrollable rows give 0.2 positions per row: top row 2500 puts the thumb
            // at 500, and position 500 maps back to row 2500.
            m_positionsPerRow = 1000.0 / gi->m_maxTopRow;
            m_rowsPerPosition = gi->m_maxTopRow / 1000.0;
            si.nMax = 1000;
            si.nPage = 1;
        }
        SetScrollInfo(&si, FALSE);
        Invalidate(TRUE);
        rangeSet = true;
        if (gi->m_vScrollRect.Width() == 0) m_ctrl->AdjustLayout();
    }
    // A new scale moves the thumb too, though the top row stayed.
    if (gi->m_topRow != gi->m_prevTopRow || rangeSet)
        SetScrollPos(static_cast<int>(gi->m_topRow * m_positionsPerRow), TRUE);
}

void CUGVScroll::Scroll(UINT code, UINT position) {
    CWnd* area = m_ctrl->m_cellArea;
    if (area->m_hWnd && GetFocus() != area) area->SetFocus();
    m_GI->m_nextMoveMode = 4;
    switch (code) {
    case SB_LINEUP: m_ctrl->ScrollRows(0); break;
    case SB_LINEDOWN: m_ctrl->ScrollRows(1); break;
    case SB_PAGEUP: m_ctrl->ScrollRows(2); break;
    case SB_PAGEDOWN: m_ctrl->ScrollRows(3); break;
    case SB_TOP: m_ctrl->ScrollRows(4); break;
    case SB_BOTTOM: m_ctrl->ScrollRows(5); break;
    case SB_THUMBTRACK:
        // With tracking off, dragging the thumb changes nothing until it is released.
        if (m_GI->m_vThumbTracking == 1) m_ctrl->SetTopRow(static_cast<int>(position * m_rowsPerPosition));
        break;
    case SB_THUMBPOSITION: m_ctrl->SetTopRow(static_cast<int>(position * m_rowsPerPosition)); break;
    default: break;
    }
}

void CUGVScroll::OnRButtonDown(UINT flags, CPoint point) {
    if (m_GI->m_popupMenusEnabled) {
        CPoint screen = point;
        ClientToScreen(&screen);
        m_ctrl->ShowPopupMenu(0, 0, screen, UG_SECTION_VSCROLL);
    }
    CScrollBar::OnRButtonDown(flags, point);
}
