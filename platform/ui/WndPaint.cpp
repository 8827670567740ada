// CWnd painting: invalidation, synchronous updates, scrolling the image, the paint and
// measuring devices, cursors.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPaintEvent>
#include <QWidget>

#include "ClientDC.h"
#include "DcState.h"
#include "Font.h"
#include "GdiData.h"
#include "Rgn.h"
#include "WndState.h"

namespace {
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Marks a region of a window for painting, or paints it now. A scroll area (a list box, an
// edit) draws in its viewport, which the toolkit does not paint again for its parent's region.
void PaintRegion(QWidget* w, const QRegion& region, bool now) {
    if (now)
        w->repaint(region);
    else
        w->update(region);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        QWidget* viewport = area->viewport();
        const QRegion inner =
            region.translated(-viewport->mapTo(w, QPoint(0, 0))) & viewport->rect();
        if (inner.isEmpty()) return;
        if (now)
            viewport->repaint(inner);
        else
            viewport->update(inner);
    }
}
}  // namespace

void CWnd::SetRedraw(BOOL bRedraw) {
    if (QWidget* w = GetWidget()) w->setUpdatesEnabled(bRedraw != FALSE);
}

void CWnd::Invalidate(BOOL bErase) { InvalidateRect(nullptr, bErase); }

void CWnd::InvalidateRect(LPCRECT r, BOOL bErase) {
    WndState* st = WndState::Of(m_hWnd);
    if (!st) return;
    const QRect q = r ? ToQRect(*r) : st->widget->rect();
    st->invalid += q;
    PaintRegion(st->widget, q, false);
}

void CWnd::ValidateRect(LPCRECT r) {
    WndState* st = WndState::Of(m_hWnd);
    if (!st) return;
    if (r)
        st->invalid -= ToQRect(*r);
    else
        st->invalid = QRegion();
}

void CWnd::UpdateWindow() {
    WndState* st = WndState::Of(m_hWnd);
    if (!st || st->invalid.isEmpty() || !st->widget->isVisible()) return;
    PaintRegion(st->widget, st->invalid, true);
}

BOOL CWnd::GetUpdateRect(LPRECT r, BOOL) {
    WndState* st = WndState::Of(m_hWnd);
    if (!st) return FALSE;
    const QRect b = st->invalid.boundingRect();
    if (r) *r = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    return !st->invalid.isEmpty();
}

BOOL CWnd::RedrawWindow(LPCRECT r, CRgn* rgn, UINT flags) {
    WndState* st = WndState::Of(m_hWnd);
    if (!st) return FALSE;
    if (flags & RDW_INVALIDATE) {
        if (rgn && rgn->m_hObject) {
            st->invalid += rgn->m_hObject->region;
            PaintRegion(st->widget, rgn->m_hObject->region, false);
        } else {
            InvalidateRect(r, (flags & RDW_ERASE) != 0);
        }
    }
    if (flags & RDW_UPDATENOW) UpdateWindow();
    return TRUE;
}

void LayoutWindowScrollBars(WndState* st);

void CWnd::ScrollWindow(int dx, int dy, LPCRECT lpRect, LPCRECT lpClipRect) {
    WndState* st = WndState::Of(m_hWnd);
    if (!st) return;
    // What was waiting to be painted moves with the image.
    if (!st->invalid.isEmpty()) st->invalid.translate(dx, dy);
    QRect area = lpRect ? ToQRect(*lpRect) : QRect();
    if (lpClipRect)
        area = area.isNull() ? ToQRect(*lpClipRect) : area.intersected(ToQRect(*lpClipRect));
    if (area.isNull()) {
        st->widget->scroll(dx, dy);
        // The toolkit moved every child, the window's own scroll bars too: they go back.
        LayoutWindowScrollBars(st);
    } else {
        st->widget->scroll(dx, dy, area);
    }
    // The uncovered strip waits for the next paint.
    const QRect full = area.isNull() ? st->widget->rect() : area;
    QRegion exposed(full);
    exposed -= QRegion(full.translated(dx, dy)).intersected(full);
    st->invalid += exposed;
}

CDC* CWnd::GetDC() { return new CClientDC(this); }

int CWnd::ReleaseDC(CDC* pDC) {
    delete pDC;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Cursors.

namespace {
QCursor* CursorOf(int id) {
    // The cursors live as long as the program, as the system's own do.
    static auto& cursors = *new std::map<int, QCursor*>;
    QCursor*& c = cursors[id];
    if (!c) {
        Qt::CursorShape shape = Qt::ArrowCursor;
        switch (id) {
            case IDC_IBEAM:
                shape = Qt::IBeamCursor;
                break;
            case IDC_WAIT:
                shape = Qt::WaitCursor;
                break;
            case IDC_CROSS:
                shape = Qt::CrossCursor;
                break;
            case IDC_SIZEWE:
                shape = Qt::SizeHorCursor;
                break;
            case IDC_SIZENS:
                shape = Qt::SizeVerCursor;
                break;
            case IDC_SIZENWSE:
                shape = Qt::SizeFDiagCursor;
                break;
            case IDC_SIZENESW:
                shape = Qt::SizeBDiagCursor;
                break;
            case IDC_SIZEALL:
                shape = Qt::SizeAllCursor;
                break;
            case IDC_HAND:
                shape = Qt::PointingHandCursor;
                break;
            default:
                break;
        }
        c = new QCursor(shape);
    }
    return c;
}
HCURSOR g_current = nullptr;
}  // namespace

HCURSOR LoadStandardCursor(int id) { return reinterpret_cast<HCURSOR>(CursorOf(id)); }

HCURSOR SetCursor(HCURSOR hCursor) {
    HCURSOR old = g_current;
    g_current = hCursor;
    // The window being handled (or under the pointer) shows it.
    QWidget* w = nullptr;
    if (WndCurrentMessage* cur = CurrentMessage()) w = cur->state->widget;
    if (!w) w = QApplication::widgetAt(QCursor::pos());
    if (w) {
        if (hCursor)
            w->setCursor(*reinterpret_cast<QCursor*>(hCursor));
        else
            w->setCursor(Qt::BlankCursor);
        if (WndState* st = WndState::Of(w)) st->cursorSet = true;
    }
    return old;
}
