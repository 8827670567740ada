/*
 * Implements a scrolling view on the window's own bars: SetScrollSizes records the total, page and
 * line sizes, UpdateBars fits the bars to the client area, and the scroll handlers turn bar codes
 * and wheel notches into deltas for OnScrollBy, which clamps, scrolls the window and stores the
 * positions. OnPrepareDC then shifts each screen DC so drawing works in document coordinates.
 */
#include "ScrollView.h"

#include <algorithm>

#include "Dc.h"
#include "WinGdi.h"

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

CScrollView::CScrollView() = default;

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage,
                                 const SIZE& sizeLine) {
    m_nMapMode = nMapMode;
    // Negative totals become zero, which later makes both bars unneeded.
    m_totalLog = CSize(std::max<LONG>(0, sizeTotal.cx), std::max<LONG>(0, sizeTotal.cy));
    m_pageDev = sizePage;
    if (m_pageDev.cx <= 0) m_pageDev.cx = std::max<LONG>(1, m_totalLog.cx / 10);
    if (m_pageDev.cy <= 0) m_pageDev.cy = std::max<LONG>(1, m_totalLog.cy / 10);
    m_lineDev = sizeLine;
    if (m_lineDev.cx <= 0) m_lineDev.cx = std::max<LONG>(1, m_pageDev.cx / 10);
    if (m_lineDev.cy <= 0) m_lineDev.cy = std::max<LONG>(1, m_pageDev.cy / 10);
    // Before the window exists the sizes are only stored; OnSize applies them later.
    if (m_hWnd) UpdateBars();
}

CPoint CScrollView::GetScrollPosition() const {
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    CView::OnPrepareDC(pDC, pInfo);
    if (pDC && !pDC->IsPrinting()) {
        const CPoint pos = GetScrollPosition();
        // A scroll position of (0,120) sets the origin to (0,-120), so logical row 120 is drawn at
        // the top of the client area.
        pDC->SetViewportOrg(-pos.x, -pos.y);
    }
}

void CScrollView::UpdateBars() {
    if (!m_hWnd) return;
    // Twice: a bar that appears narrows the other direction's room.
    for (int pass = 0; pass < 2; ++pass) {
        CRect client;
        GetClientRect(&client);
        const LONG room[2] = {client.Width(), client.Height()};
        const LONG total[2] = {m_totalLog.cx, m_totalLog.cy};
        for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
            if (bar == SB_HORZ && m_bKeepHorzBar) continue;
            const bool needed = total[bar] > room[bar];
            SCROLLINFO si{};
            si.cbSize = sizeof(si);
            si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            si.nMin = 0;
            // With total 1000 and room 300 the bar spans 0..999 with page 300 and the position is
            // kept within 0..700; an unneeded bar is reset to 0.
            si.nMax = needed ? total[bar] - 1 : 0;
            si.nPage = needed ? static_cast<UINT>(room[bar]) : 0;
            si.nPos = needed ? std::clamp(GetScrollPos(bar), 0,
                                          static_cast<int>(total[bar] - room[bar]))
                             : 0;
            const int old = GetScrollPos(bar);
            SetScrollInfo(bar, &si, TRUE);
            ShowScrollBar(static_cast<UINT>(bar), needed);
            // Content moves opposite to the position change: going from 200 to 150 scrolls the
            // window down by 50 pixels.
            if (old != si.nPos) {
                if (bar == SB_HORZ)
                    ScrollWindow(old - si.nPos, 0);
                else
                    ScrollWindow(0, old - si.nPos);
            }
        }
    }
}

void CScrollView::ScrollToPosition(POINT pt) {
    const CPoint pos = GetScrollPosition();
    OnScrollBy(CSize(pt.x - pos.x, pt.y - pos.y), TRUE);
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
    const CPoint pos = GetScrollPosition();
    // Negative limits are floored at zero so the clamps below always get a valid range.
    const int limitX = std::max(0, GetScrollLimit(SB_HORZ));
    const int limitY = std::max(0, GetScrollLimit(SB_VERT));
    const int x = std::clamp(static_cast<int>(pos.x + sizeScroll.cx), 0, limitX);
    const int y = std::clamp(static_cast<int>(pos.y + sizeScroll.cy), 0, limitY);
    // With bDoScroll FALSE the call only reports whether a move is possible.
    if (x == pos.x && y == pos.y) return FALSE;
    if (bDoScroll) {
        ScrollWindow(pos.x - x, pos.y - y);
        SetScrollPos(SB_HORZ, x);
        SetScrollPos(SB_VERT, y);
    }
    return TRUE;
}

// Returns an unclamped target; OnScrollBy clamps it, so SB_BOTTOM can return the full total and
// still stop at the last page.
int CScrollView::NewPosition(int bar, UINT code, UINT pos) const {
    const int now = GetScrollPos(bar);
    const int line = bar == SB_HORZ ? m_lineDev.cx : m_lineDev.cy;
    const int page = bar == SB_HORZ ? m_pageDev.cx : m_pageDev.cy;
    switch (code) {
        case SB_LINEUP:
            return now - line;
        case SB_LINEDOWN:
            return now + line;
        case SB_PAGEUP:
            return now - page;
        case SB_PAGEDOWN:
            return now + page;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            return static_cast<int>(pos);
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return bar == SB_HORZ ? m_totalLog.cx : m_totalLog.cy;
        default:
            return now;
    }
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    OnScrollBy(CSize(NewPosition(SB_HORZ, nSBCode, nPos) - GetScrollPos(SB_HORZ), 0));
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    OnScrollBy(CSize(0, NewPosition(SB_VERT, nSBCode, nPos) - GetScrollPos(SB_VERT)));
}

namespace {
// Three lines a notch, the desktop's default.
UINT g_wheelScrollLines = 3;
}  // namespace

UINT GetWheelScrollLines() { return g_wheelScrollLines; }

void SetWheelScrollLines(UINT lines) { g_wheelScrollLines = lines; }

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint) {
    // Integer division drops partial notches: a zDelta of 60 gives 0, while +120 (wheel turned
    // away from the user) gives -1 and scrolls up.
    const int notches = -zDelta / WHEEL_DELTA;
    if (GetWheelScrollLines() == WHEEL_PAGESCROLL) return OnScrollBy(CSize(0, notches * m_pageDev.cy));
    // With three lines a notch and a 10-pixel line, one notch down scrolls 30 pixels.
    return OnScrollBy(CSize(0, notches * static_cast<int>(GetWheelScrollLines()) * m_lineDev.cy));
}

// Resizing recomputes which bars are needed and clamps the positions to the new room.
void CScrollView::OnSize(UINT, int, int) { UpdateBars(); }
