// A window's own scroll bars (WS_HSCROLL, WS_VSCROLL): children at its right and bottom edges
// that keep the program's 32-bit range, page and position and report the user's requests as
// WM_HSCROLL and WM_VSCROLL.
#include <QResizeEvent>
#include <QScrollBar>
#include <QWidget>

#include "QuietScrollBar.h"
#include "ScrollBar.h"
#include "WndState.h"

// SB_ENDSCROLL doubles as "no request" for actions with no scroll code. The action handler drops
// it, and the real end of scrolling is sent when the slider is released.
UINT ScrollCodeOfAction(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return SB_LINEUP;
        case QAbstractSlider::SliderSingleStepAdd:
            return SB_LINEDOWN;
        case QAbstractSlider::SliderPageStepSub:
            return SB_PAGEUP;
        case QAbstractSlider::SliderPageStepAdd:
            return SB_PAGEDOWN;
        case QAbstractSlider::SliderToMinimum:
            return SB_TOP;
        case QAbstractSlider::SliderToMaximum:
            return SB_BOTTOM;
        case QAbstractSlider::SliderMove:
            return SB_THUMBTRACK;
        default:
            return SB_ENDSCROLL;
    }
}

namespace {

// Thickness of each bar in pixels. When both bars are shown, each stops 17 pixels short of the
// other's edge, which leaves the corner empty.
constexpr int kBarSize = 17;

// Index 1 is SB_VERT and index 0 is SB_HORZ. Only bars that are shown get placed, and the length
// of each depends on whether the other is shown.
void Layout(WndState* st) {
    QWidget* w = st->widget;
    QScrollBar* v = st->scroll[1].shown ? st->scroll[1].bar : nullptr;
    QScrollBar* h = st->scroll[0].shown ? st->scroll[0].bar : nullptr;
    if (v) v->setGeometry(w->width() - kBarSize, 0, kBarSize, w->height() - (h ? kBarSize : 0));
    if (h) h->setGeometry(0, w->height() - kBarSize, w->width() - (v ? kBarSize : 0), kBarSize);
    // The bars stay above the window's children, as a window's frame does.
    if (v) v->raise();
    if (h) h->raise();
}

// Creates a bar on first use, hidden and unable to take focus, and connects its signals only then.
// Later calls return the same bar.
QScrollBar* EnsureBar(WndState* st, int bar) {
    WndScrollBar& sb = st->scroll[bar];
    if (sb.bar) return sb.bar;
    QScrollBar* b = new QuietScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, st->widget);
    b->setFocusPolicy(Qt::NoFocus);
    b->hide();
    sb.bar = b;
    const UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    // The slider has already moved when this runs. The requested position is saved in trackPos,
    // and except during a thumb drag the slider goes back to the program's pos, so only
    // SetScrollInfo really moves it. For example, a page down from 10 with page 20 leaves the
    // slider at 10 and sends SB_PAGEDOWN with 30.
    QObject::connect(b, &QAbstractSlider::actionTriggered, st, [st, b, bar, msg](int action) {
        const UINT code = ScrollCodeOfAction(action);
        if (code == SB_ENDSCROLL) return;
        WndScrollBar& s = st->scroll[bar];
        s.trackPos = b->sliderPosition();
        if (code != SB_THUMBTRACK) b->setSliderPosition(s.pos);
        // The position rides in the high word of wParam, so it is cut to 16 bits. The full value
        // is available as nTrackPos from GetScrollInfo.
        DispatchToWindow(st, msg,
                         MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(s.trackPos)), 0);
    });
    // On release the final thumb position is sent, then SB_ENDSCROLL. The slider is then reset to
    // whatever pos the program set in response, and the blocker keeps that reset from emitting
    // signals.
    QObject::connect(b, &QAbstractSlider::sliderReleased, st, [st, b, bar, msg] {
        WndScrollBar& s = st->scroll[bar];
        s.trackPos = b->sliderPosition();
        DispatchToWindow(st, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s.trackPos)), 0);
        DispatchToWindow(st, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
        const QSignalBlocker block(b);
        b->setValue(st->scroll[bar].pos);
    });
    return b;
}

// Does nothing when the visibility is unchanged, so WM_SIZE goes out only on a real change.
void Show(WndState* st, int bar, bool show) {
    WndScrollBar& sb = st->scroll[bar];
    if (sb.shown == show) return;
    sb.shown = show;
    QScrollBar* b = EnsureBar(st, bar);
    b->setVisible(show);
    Layout(st);
    // The client area changed: the window hears of it.
    if (st->permanent) {
        CRect r;
        st->permanent->GetClientRect(&r);
        // The width and height are packed as 16-bit words of lParam.
        DispatchToWindow(st, WM_SIZE, SIZE_RESTORED,
                         MAKELPARAM(static_cast<WORD>(r.Width()), static_cast<WORD>(r.Height())));
    }
}

// The slider's maximum is the highest pos at which a whole page still fits. With min 0, max 99 and
// page 10 that gives top 90, and a stored pos of 95 is clamped to 90 and written back.
void Sync(WndState* st, int bar, bool disableNoScroll) {
    WndScrollBar& sb = st->scroll[bar];
    QScrollBar* b = EnsureBar(st, bar);
    const int top = std::max(sb.min, sb.max - std::max(static_cast<int>(sb.page) - 1, 0));
    sb.pos = std::clamp(sb.pos, sb.min, top);
    {
        const QSignalBlocker block(b);
        b->setRange(sb.min, top);
        b->setPageStep(std::max(static_cast<int>(sb.page), 1));
        b->setSingleStep(1);
        b->setValue(sb.pos);
    }
    // A bar is needed only when the range is non-empty and a page does not cover it. With min 0,
    // max 99 and page 100, 100 > 99, so the bar is not needed. Page 0 means it is needed whenever
    // max > min.
    const bool needed =
        sb.max > sb.min && (sb.page == 0 || static_cast<int>(sb.page) <= sb.max - sb.min);
    // With SIF_DISABLENOSCROLL a bar that is not needed stays shown but disabled. Without it, such
    // a bar is hidden.
    if (disableNoScroll) {
        b->setEnabled(needed);
        Show(st, bar, true);
    } else {
        b->setEnabled(true);
        Show(st, bar, needed);
    }
}

bool IsWindowBar(int nBar) { return nBar == SB_HORZ || nBar == SB_VERT; }

}  // namespace

// For SB_CTL this window is treated as a CScrollBar and the call is handed to it. Only the masked
// fields change, but Sync always runs, so pos is clamped again and visibility is rechecked. The
// redraw flag is ignored.
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO si, BOOL) {
    if (nBar == SB_CTL) {
        auto* bar = static_cast<CScrollBar*>(this);
        return bar->SetScrollInfo(si);
    }
    WndState* st = WndState::Of(m_hWnd);
    if (!st || !si || !IsWindowBar(nBar)) return FALSE;
    WndScrollBar& sb = st->scroll[nBar];
    if (si->fMask & SIF_RANGE) {
        sb.min = si->nMin;
        sb.max = si->nMax;
    }
    if (si->fMask & SIF_PAGE) sb.page = si->nPage;
    if (si->fMask & SIF_POS) sb.pos = si->nPos;
    Sync(st, nBar, (si->fMask & SIF_DISABLENOSCROLL) != 0);
    return TRUE;
}

// Every field is filled whatever nMask says, and fMask only echoes nMask. nTrackPos is the
// slider's live position when a bar exists, and pos otherwise.
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO si, UINT nMask) {
    if (nBar == SB_CTL) return static_cast<CScrollBar*>(this)->GetScrollInfo(si, nMask);
    WndState* st = WndState::Of(m_hWnd);
    if (!st || !si || !IsWindowBar(nBar)) return FALSE;
    const WndScrollBar& sb = st->scroll[nBar];
    si->fMask = nMask;
    si->nMin = sb.min;
    si->nMax = sb.max;
    si->nPage = sb.page;
    si->nPos = sb.pos;
    si->nTrackPos = sb.bar ? sb.bar->sliderPosition() : sb.pos;
    return TRUE;
}

// Returns the pos from before the call. The new pos may be clamped by Sync, so GetScrollPos
// afterwards can differ from nPos.
int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) {
    const int old = GetScrollPos(nBar);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, nPos, 0};
    SetScrollInfo(nBar, &si, bRedraw);
    return old;
}

// With no state or an invalid bar, si stays zeroed, so the result is 0.
int CWnd::GetScrollPos(int nBar) const {
    SCROLLINFO si{};
    const_cast<CWnd*>(this)->GetScrollInfo(nBar, &si, SIF_POS);
    return si.nPos;
}

void CWnd::SetScrollRange(int nBar, int nMin, int nMax, BOOL bRedraw) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, nMin, nMax, 0, 0, 0};
    SetScrollInfo(nBar, &si, bRedraw);
}

void CWnd::GetScrollRange(int nBar, int* lpMin, int* lpMax) const {
    SCROLLINFO si{};
    const_cast<CWnd*>(this)->GetScrollInfo(nBar, &si, SIF_RANGE);
    if (lpMin) *lpMin = si.nMin;
    if (lpMax) *lpMax = si.nMax;
}

// Uses the same formula as the slider maximum in Sync.
int CWnd::GetScrollLimit(int nBar) {
    SCROLLINFO si{};
    GetScrollInfo(nBar, &si, SIF_ALL);
    return std::max(si.nMin, si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0));
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) {
    WndState* st = WndState::Of(m_hWnd);
    if (!st) return;
    if (nBar == SB_HORZ || nBar == SB_BOTH) Show(st, SB_HORZ, bShow != FALSE);
    if (nBar == SB_VERT || nBar == SB_BOTH) Show(st, SB_VERT, bShow != FALSE);
}

// Creates the bar if needed but does not show it. The next Sync sets the enabled state again and
// overrides this.
void CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable) {
    WndState* st = WndState::Of(m_hWnd);
    if (!st) return;
    if (nBar == SB_HORZ || nBar == SB_BOTH) EnsureBar(st, SB_HORZ)->setEnabled(bEnable);
    if (nBar == SB_VERT || nBar == SB_BOTH) EnsureBar(st, SB_VERT)->setEnabled(bEnable);
}

// Lets ScrollWindow put the bars back after QWidget::scroll has moved every child.
void LayoutWindowScrollBars(WndState* st) { Layout(st); }
