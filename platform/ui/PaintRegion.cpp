/*
 * Tells whether the paint event being handled asks for nothing outside the given rectangles.
 */
#include "PaintRegion.h"

#include <QPaintEvent>
#include <QRegion>

#include "WndState.h"

BOOL PaintRegionWithin(const CWnd* wnd, const RECT* rects, int count) {
    WndState* st = wnd ? WndState::Of(wnd->m_hWnd) : nullptr;
    WndCurrentMessage* cur = CurrentMessage();
    if (!st || !cur || cur->state != st || !cur->event || cur->event->type() != QEvent::Paint) return FALSE;
    QRegion asked;
    for (int i = 0; i < count; ++i)
        asked += QRect(rects[i].left, rects[i].top, rects[i].right - rects[i].left, rects[i].bottom - rects[i].top);
    // The result is TRUE when nothing is left after removing the rectangles; with count 0 that
    // holds only for an empty paint region.
    return static_cast<QPaintEvent*>(cur->event)->region().subtracted(asked).isEmpty() ? TRUE : FALSE;
}
