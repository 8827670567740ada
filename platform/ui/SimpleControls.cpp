// Static labels, buttons, scroll bars, progress bars and spin buttons.
#include <QAbstractButton>
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

#include "Button.h"
#include "ControlWidgets.h"
#include "ProgressCtrl.h"
#include "ScrollBar.h"
#include "SpinButtonCtrl.h"
#include "Static.h"
#include "WndState.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID) {
    // The class name passed to CWnd::Create picks the kind of control made; the same holds for
    // BUTTON, SCROLLBAR and the common-control names below.
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID) {
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const {
    // SendMessage is non-const, hence the cast; the reply to BM_GETCHECK is the check state.
    return static_cast<int>(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK));
}
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
// Button styles live in the low word of the window style.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }

void CButton::SetButtonStyle(UINT nStyle, BOOL) {
    WndState* st = WndState::Of(m_hWnd);
    if (!st) return;
    // Only the low word is replaced; window styles in the high word such as WS_VISIBLE are kept.
    st->style = (st->style & ~0xFFFFu) | (nStyle & 0xFFFF);
    // For a push button the toolkit's default flag follows whether the new type is
    // BS_DEFPUSHBUTTON; other widgets only get the stored style.
    if (auto* b = qobject_cast<QPushButton*>(st->widget))
        b->setDefault((nStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
}

// ---------------------------------------------------------------------------------------------

namespace {
// Null when the window's widget is not a QScrollBar, which the scroll bar methods answer with 0 or
// FALSE.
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
    // With no bar the fields keep their initial zeros, so both outputs are 0.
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
    // Unmasked fields come from the stored properties, which read as 0 before the first set.
    int mn = b->property("quelt_min").toInt(), mx = b->property("quelt_max").toInt();
    int page = b->property("quelt_page").toInt(), pos = b->property("quelt_pos").toInt();
    if (si->fMask & SIF_RANGE) {
        mn = si->nMin;
        mx = si->nMax;
    }
    if (si->fMask & SIF_PAGE) page = static_cast<int>(si->nPage);
    if (si->fMask & SIF_POS) pos = si->nPos;
    // Top is max minus page plus one, floored at min: range 0..50 with page 20 gives 31, and a
    // page wider than the range gives min.
    const int top = std::max(mn, mx - std::max(page - 1, 0));
    pos = std::clamp(pos, mn, top);
    b->setProperty("quelt_min", mn);
    b->setProperty("quelt_max", mx);
    b->setProperty("quelt_page", page);
    b->setProperty("quelt_pos", pos);
    // No valueChanged signals fire while the bar is set.
    const QSignalBlocker block(b);
    b->setRange(mn, top);
    // A page of 0 still gives the toolkit a step of 1.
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
    si->nTrackPos = b->sliderPosition();
    return TRUE;
}

void CScrollBar::ShowScrollBar(BOOL bShow) { ShowWindow(bShow ? SW_SHOW : SW_HIDE); }

// ---------------------------------------------------------------------------------------------

namespace {
// Null when the widget is not a QProgressBar; the progress methods then return 0 or do nothing.
QProgressBar* Progress(const CWnd* w) { return qobject_cast<QProgressBar*>(w->GetWidget()); }
}  // namespace

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("msctls_progress32", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CProgressCtrl::SetRange32(int nLower, int nUpper) {
    if (QProgressBar* p = Progress(this)) p->setRange(nLower, nUpper);
}
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
    QProgressBar* p = Progress(this);
    // Both bounds are 0 without a progress widget.
    nLower = p ? p->minimum() : 0;
    nUpper = p ? p->maximum() : 0;
}
int CProgressCtrl::GetPos() const {
    QProgressBar* p = Progress(this);
    return p ? p->value() : 0;
}
int CProgressCtrl::SetPos(int nPos) {
    QProgressBar* p = Progress(this);
    if (!p) return 0;
    const int old = p->value();
    // Out-of-range positions are clamped; the previous value is returned.
    p->setValue(std::clamp(nPos, p->minimum(), p->maximum()));
    return old;
}
// Moves relative to the present value, clamped by SetPos.
int CProgressCtrl::OffsetPos(int nPos) { return SetPos(GetPos() + nPos); }
int CProgressCtrl::SetStep(int nStep) {
    QProgressBar* p = Progress(this);
    if (!p) return 0;
    // The step reads as 10 until first set, and the old step is returned.
    const int old = p->property("quelt_step").isValid() ? p->property("quelt_step").toInt() : 10;
    p->setProperty("quelt_step", nStep);
    return old;
}
int CProgressCtrl::StepIt() {
    QProgressBar* p = Progress(this);
    if (!p) return 0;
    const int step = p->property("quelt_step").isValid() ? p->property("quelt_step").toInt() : 10;
    int next = p->value() + step;
    // Overshoot wraps past the minimum: range 0..100, value 95, step 10 gives 105, then 0 + 5 - 1
    // = 4.
    if (next > p->maximum())
        next = p->minimum() + (next - p->maximum()) - 1;  // wraps, as the control does
    return SetPos(next);
}

// ---------------------------------------------------------------------------------------------

namespace {
// Null when the widget is not a SpinWidget, so the spin methods fall back to 0 or null.
SpinWidget* Spin(const CWnd* w) { return qobject_cast<SpinWidget*>(w->GetWidget()); }
}  // namespace

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("msctls_updown32", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) {
    if (SpinWidget* s = Spin(this)) {
        s->lower = nLower;
        s->upper = nUpper;
    }
}
void CSpinButtonCtrl::GetRange32(int& nLower, int& nUpper) const {
    SpinWidget* s = Spin(this);
    nLower = s ? s->lower : 0;
    nUpper = s ? s->upper : 0;
}
int CSpinButtonCtrl::SetPos(int nPos) {
    SpinWidget* s = Spin(this);
    if (!s) return 0;
    const int old = s->pos;
    // Clamping uses the smaller and larger bound so a reversed range like 10..0 still allows 0 to
    // 10.
    s->pos = std::clamp(nPos, std::min(s->lower, s->upper), std::max(s->lower, s->upper));
    return old;
}
int CSpinButtonCtrl::GetPos() const {
    SpinWidget* s = Spin(this);
    return s ? s->pos : 0;
}
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
    SpinWidget* s = Spin(this);
    if (!s) return nullptr;
    // The buddy is kept as a window handle in the quelt_buddy property and turned back into a CWnd
    // through FromHandle.
    CWnd* old = FromHandle(reinterpret_cast<HWND>(s->property("quelt_buddy").value<void*>()));
    s->setProperty("quelt_buddy",
                   QVariant::fromValue<void*>(pWndBuddy ? pWndBuddy->m_hWnd : nullptr));
    return old;
}
