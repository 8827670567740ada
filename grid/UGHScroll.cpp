/*
 * Keeps the horizontal scroll bar in step with the sheet and turns its scroll requests into column
 * moves. Update resets the range and page only when the maximum left column or the frozen column
 * count changed since its last call. It moves the thumb when the left column changed or the range
 * was reset. Thumb positions leave out the frozen columns, so Scroll adds m_frozenColumns back
 * before setting the left column.
 */
#include "UGHScroll.h"

#include <algorithm>

#include "UGCtrl.h"
#include "UGGrid.h"

IMPLEMENT_DYNAMIC(CUGHScroll, CScrollBar)

BEGIN_MESSAGE_MAP(CUGHScroll, CScrollBar)
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CUGHScroll::~CUGHScroll() = default;

void CUGHScroll::Update() {
    CUGGridInfo* gi = m_GI;
    if (!m_hWnd || !gi) return;
    bool rangeSet = false;
    if (gi->m_maxLeftColumn != m_cachedMaxLeftColumn || gi->m_frozenColumns != m_cachedFrozenColumns) {
        m_cachedMaxLeftColumn = gi->m_maxLeftColumn;
        m_cachedFrozenColumns = gi->m_frozenColumns;
        // Page means the standard-width columns that fit beside the frozen part, at least 1; e.g.
        // width 400, frozen 100, column width 75 gives 300/75 = 4.
        const int page =
            std::max((gi->m_cellAreaWidth - gi->m_frozenWidth) / std::max(gi->m_standardColumnWidth, 1), 1);
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
        si.nMin = 0;
        // With m_maxLeftColumn 10, 1 frozen and page 4, nMax is 12, so the thumb stops at 12-4+1 =
        // 9, and 9+1 frozen gives left column 10.
        si.nMax = gi->m_maxLeftColumn - gi->m_frozenColumns + page - 1;
        si.nPage = static_cast<UINT>(page);
        SetScrollInfo(&si, FALSE);
        rangeSet = true;
        // A bar rectangle with no height makes the control redo its layout once the range is set.
        if (gi->m_hScrollRect.Height() == 0) m_ctrl->AdjustLayout();
    }
    if (gi->m_leftColumn != gi->m_prevLeftColumn || rangeSet)
        SetScrollPos(gi->m_leftColumn - gi->m_frozenColumns, TRUE);
}

void CUGHScroll::Scroll(UINT code, UINT position) {
    CWnd* area = m_ctrl->m_cellArea;
    // The cell area takes the focus first, so keys after a scroll go to the cells.
    if (area->m_hWnd && GetFocus() != area) area->SetFocus();
    // Mode 4 tells the commit that follows that scrolling started it.
    m_GI->m_nextMoveMode = 4;
    switch (code) {
    case SB_LINELEFT: m_ctrl->ScrollColumns(0); break;
    case SB_LINERIGHT: m_ctrl->ScrollColumns(1); break;
    case SB_PAGELEFT: m_ctrl->ScrollColumns(2); break;
    case SB_PAGERIGHT: m_ctrl->ScrollColumns(3); break;
    case SB_LEFT: m_ctrl->ScrollColumns(4); break;
    case SB_RIGHT: m_ctrl->ScrollColumns(5); break;
    case SB_THUMBTRACK:
        // Dragging the thumb moves the sheet only when thumb tracking is 1; otherwise the move
        // waits for SB_THUMBPOSITION.
        if (m_GI->m_hThumbTracking == 1) m_ctrl->SetLeftColumn(static_cast<int>(position) + m_GI->m_frozenColumns);
        break;
    case SB_THUMBPOSITION: m_ctrl->SetLeftColumn(static_cast<int>(position) + m_GI->m_frozenColumns); break;
    default: break;
    }
}

void CUGHScroll::OnRButtonDown(UINT flags, CPoint point) {
    if (m_GI->m_popupMenusEnabled) {
        CPoint screen = point;
        ClientToScreen(&screen);
        m_ctrl->ShowPopupMenu(0, 0, screen, UG_SECTION_HSCROLL);
    }
    CScrollBar::OnRButtonDown(flags, point);
}
