/*
 * Draws on a window only while that window's paint event is being handled. The constructor begins
 * on the event's receiving widget, selects the window's font, clips to the event's rectangle and
 * clears the window's queued invalid region. The destructor ends drawing.
 */
#include "PaintDC.h"

#include <QPaintEvent>
#include <QWidget>

#include "GdiData.h"
#include "WndState.h"

IMPLEMENT_DYNAMIC(CPaintDC, CDC)

CPaintDC::CPaintDC(CWnd* pWnd) : m_pWnd(pWnd) {
    m_ps = PAINTSTRUCT{m_hDC, FALSE, RECT{0, 0, 0, 0}};
    WndState* st = pWnd ? WndState::Of(pWnd->m_hWnd) : nullptr;
    WndCurrentMessage* cur = CurrentMessage();
    // Outside a paint event of this window, the device is never begun and rcPaint stays empty.
    if (!st || !cur || cur->state != st || !cur->event || cur->event->type() != QEvent::Paint)
        return;
    cur->forwarded = true;
    auto* pe = static_cast<QPaintEvent*>(cur->event);
    auto* target = qobject_cast<QWidget*>(cur->receiver);
    Begin(target ? target : st->widget);
    const QRect r = pe->rect();
    // RECT's right and bottom are exclusive: a rect 10 wide at left 5 gives right 15.
    m_ps.rcPaint = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    if (st->font) SelectObject(static_cast<HGDIOBJ>(st->font));
    IntersectClipRect(&m_ps.rcPaint);
    m_ps.fErase = TRUE;
    st->invalid = QRegion();
    if (st->kind == WndKind::Custom) {
        if (!pWnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(m_hDC))) m_ps.fErase = TRUE;
    }
}

CPaintDC::~CPaintDC() { End(); }
