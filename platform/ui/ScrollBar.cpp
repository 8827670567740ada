/*
 * Maps the scroll bar control onto a QScrollBar, keeping the Windows range, page and position in
 * the widget's quelt_ properties while the toolkit bar only displays them. Each setter funnels
 * through SetScrollInfo, which merges the masked fields with the stored ones, clamps the position
 * and pushes the result to the bar; the getters read the properties back.
 */
#include "ScrollBar.h"

#include <QScrollBar>
#include <algorithm>

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {
QScrollBar* Bar(const CWnd* w) { return qobject_cast<QScrollBar*>(w->GetWidget()); }
}  // namespace

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CScrollBar::GetScrollPos() const {
    QScrollBar* b = Bar(this);
    return b ? b->property("quelt_pos").toInt() : 0;
}

int CScrollBar::SetScrollPos(int nPos, BOOL) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, nPos, 0};
    const int old = GetScrollPos();
    SetScrollInfo(&si);
    return old;
}

void CScrollBar::GetScrollRange(int* lpMin, int* lpMax) const {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    // GetScrollInfo is non-const, hence the cast; without a bar the fields keep their zeros.
    const_cast<CScrollBar*>(this)->GetScrollInfo(&si, SIF_RANGE);
    if (lpMin) *lpMin = si.nMin;
    if (lpMax) *lpMax = si.nMax;
}

void CScrollBar::SetScrollRange(int nMin, int nMax, BOOL) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, nMin, nMax, 0, 0, 0};
    SetScrollInfo(&si);
}

// The control keeps the program's range, page and position; the toolkit's bar shows them.
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO si, BOOL) {
    QScrollBar* b = Bar(this);
    if (!b || !si) return FALSE;
    // Fields not named in the mask keep their stored values, so SIF_POS alone leaves range and
    // page untouched.
    int mn = b->property("quelt_min").toInt(), mx = b->property("quelt_max").toInt();
    int page = b->property("quelt_page").toInt(), pos = b->property("quelt_pos").toInt();
    if (si->fMask & SIF_RANGE) {
        mn = si->nMin;
        mx = si->nMax;
    }
    if (si->fMask & SIF_PAGE) page = static_cast<int>(si->nPage);
    if (si->fMask & SIF_POS) pos = si->nPos;
    // The highest reachable position is max minus page plus one: range 0..99 with page 10 gives
    // 90, so a position of 95 is stored as 90.
    const int top = std::max(mn, mx - std::max(page - 1, 0));
    pos = std::clamp(pos, mn, top);
    b->setProperty("quelt_min", mn);
    b->setProperty("quelt_max", mx);
    b->setProperty("quelt_page", page);
    b->setProperty("quelt_pos", pos);
    // Blocking signals keeps these programmatic changes from emitting valueChanged to listeners.
    const QSignalBlocker block(b);
    b->setRange(mn, top);
    b->setPageStep(std::max(page, 1));
    b->setValue(pos);
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO si, UINT nMask) {
    QScrollBar* b = Bar(this);
    if (!b || !si) return FALSE;
    si->fMask = nMask;
    si->nMin = b->property("quelt_min").toInt();
    si->nMax = b->property("quelt_max").toInt();
    si->nPage = static_cast<UINT>(b->property("quelt_page").toInt());
    si->nPos = b->property("quelt_pos").toInt();
    // nTrackPos is the slider's live position, which can differ from the stored one while the
    // thumb is dragged.
    si->nTrackPos = b->sliderPosition();
    return TRUE;
}

void CScrollBar::ShowScrollBar(BOOL bShow) { ShowWindow(bShow ? SW_SHOW : SW_HIDE); }
