/*
 * A rectangle the mouse moves or resizes, drawn as an outline, a hatched band and eight square
 * handles, with HitTest using the same HandleRect and GetTrueRect that Draw uses. Track and
 * TrackRubberBand both go through TrackLoop. TrackLoop takes the capture, installs an
 * application-wide TrackingFilter and runs a nested QEventLoop. The filter turns each mouse move
 * into a rectangle through Moved, which the TrackerOverlay shows, and ends the loop on release or
 * cancel; the loop then commits or restores m_rect. Sums are done in 64 bits and clamped to the
 * int range, and device coordinates to ±kDeviceLimit. g_tracking forbids nested loops, and the
 * window's depth defers a destruction asked for during the loop until it ends.
 */
#include "RectTracker.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>

#include "Dc.h"
#include "VirtualKeys.h"
#include "WinUser.h"
#include "Wnd.h"
#include "WndState.h"

namespace {

LONG ClampToLong(std::int64_t v) {
    return static_cast<LONG>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

// A rectangle moved by an origin, as the painter takes it: coordinates kept where the painter's
// own sums cannot overflow (what lies further out is not seen anyway).
constexpr std::int64_t kDeviceLimit = 1 << 24;

// Each coordinate is moved by the origin in 64 bits and clamped. The right and bottom lose 1
// because QRect's corner points are inclusive while CRect's right and bottom are exclusive:
// (0,0,10,10) at origin (5,5) gives (5,5)-(14,14), 10 pixels wide.
QRect DeviceRect(const CRect& r, CPoint origin) {
    auto at = [](LONG v, LONG o) {
        const std::int64_t low = -kDeviceLimit, high = kDeviceLimit;
        return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{v} + o, low, high));
    };
    return QRect(QPoint(at(r.left, origin.x), at(r.top, origin.y)),
                 QPoint(at(r.right, origin.x) - 1, at(r.bottom, origin.y) - 1));
}

CRect Normalised(const CRect& r) {
    CRect n = r;
    n.NormalizeRect();
    return n;
}

// The transparent layer above a window's children that shows the rectangle being tracked.
class TrackerOverlay : public QWidget {
public:
    explicit TrackerOverlay(QWidget* parent) : QWidget(parent) {
        // The mouse events go to the window and its children beneath, where the filter reads them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        // The layer covers the parent as it is when tracking starts, and is raised above the
        // children made before it.
        setGeometry(parent->rect());
        raise();
        show();
    }
    void SetFrame(const CRect& r) {
        // The layer lies over the parent at (0,0), so the rectangle needs no origin.
        frame = DeviceRect(Normalised(r), CPoint(0, 0));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QPen pen(Qt::black, 1, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(frame);
        // A white dotted ring one pixel inside the black one.
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.drawRect(frame.adjusted(1, 1, -1, -1));
    }

private:
    QRect frame;
};

// Watches every event of the program while a tracking loop runs: the mouse moves the
// rectangle, the button's release ends it, Esc, a lost capture or a deactivated window cancel.
class TrackingFilter : public QObject {
public:
    enum class End { Running, Released, Cancelled };
    TrackingFilter(QWidget* w, CWnd* wnd, QEventLoop& loop) : widget(w), wnd(wnd), loop(loop) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        // Once finished, every event passes untouched until the loop returns and the filter is
        // removed.
        if (end != End::Running) return false;
        // The window asked to go, or the capture gone elsewhere, ends the tracking.
        WndState* st = widget ? WndState::Of(widget.data()) : nullptr;
        // Checked on every event, before its type. The event itself still goes on.
        if (!st || st->destroyPending || st->destroying || CWnd::GetCapture() != wnd)
            return Finish(End::Cancelled), false;
        switch (e->type()) {
            case QEvent::MouseMove: {
                auto* me = static_cast<QMouseEvent*>(e);
                last = PointOf(o, me);
                if (onMove) onMove(last);
                // A move seen with the left button already up ends the tracking as a release.
                if (!(me->buttons() & Qt::LeftButton)) Finish(End::Released);
                return true;
            }
            case QEvent::MouseButtonRelease: {
                auto* me = static_cast<QMouseEvent*>(e);
                // Releases of other buttons are swallowed and leave the tracking running.
                if (me->button() != Qt::LeftButton) return true;
                last = PointOf(o, me);
                if (onMove) onMove(last);
                Finish(End::Released);
                // The release goes on, so the button is known to be up.
                return false;
            }
            // While tracking, clicks, the wheel and keys reach no widget.
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
                return true;
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) Finish(End::Cancelled);
                return true;
            case QEvent::WindowDeactivate:
                // Only the deactivation of the tracked widget's own top-level window cancels.
                if (o == widget->window()) Finish(End::Cancelled);
                return false;
            default:
                return false;
        }
    }
    // The event's point in the window's client coordinates, from the top-level window the
    // event went to (or a widget in it); the screen position otherwise.
    QPoint PointOf(QObject* o, QMouseEvent* me) const {
        const QPoint local = me->position().toPoint();
        QWidget* top = widget->window();
        if (auto* w = qobject_cast<QWidget*>(o); w && w->window() == top)
            return widget->mapFrom(top, w->mapTo(top, local));
        if (auto* win = qobject_cast<QWindow*>(o); win && win == top->windowHandle())
            return widget->mapFrom(top, local);
        return widget->mapFromGlobal(me->globalPosition().toPoint());
    }
    void Finish(End how) {
        // Only the first end counts: a release after Esc stays a cancel.
        if (end != End::Running) return;
        end = how;
        loop.quit();
    }

    // Becomes null when the widget is destroyed, which TrackLoop reads after the loop.
    QPointer<QWidget> widget;
    CWnd* wnd;
    QEventLoop& loop;
    End end = End::Running;
    QPoint last;
    // Set by TrackLoop; called on each move and once more on the release.
    std::function<void(QPoint)> onMove;
};

// Shared by every tracker: true while any TrackLoop runs.
bool g_tracking = false;

}  // namespace

CRectTracker::CRectTracker(LPCRECT lpSrcRect, UINT nStyle) : m_rect(lpSrcRect), m_nStyle(nStyle) {}

void CRectTracker::GetTrueRect(LPRECT lpTrueRect) const {
    CRect r = Normalised(m_rect);
    // The rectangle grows by the handle size on every side, a negative size counting as 0:
    // (10,10,50,40) with 4 gives (6,6,54,44).
    if (m_nStyle & (hatchedBorder | resizeOutside)) {
        const LONG h = std::max(0, m_nHandleSize);
        r.SetRect(ClampToLong(std::int64_t{r.left} - h), ClampToLong(std::int64_t{r.top} - h),
                  ClampToLong(std::int64_t{r.right} + h), ClampToLong(std::int64_t{r.bottom} + h));
    }
    *lpTrueRect = r;
}

CRect CRectTracker::HandleRect(int handle) const {
    const CRect r = Normalised(m_rect);
    // Handles are at least one pixel.
    const std::int64_t h = std::max(1, m_nHandleSize);
    const bool outside = (m_nStyle & resizeOutside) != 0;
    // Left, centre or right column; top, middle or bottom row.
    const std::int64_t xs[3] = {outside ? r.left - h : r.left,
                                (std::int64_t{r.left} + r.right - h) / 2,
                                outside ? std::int64_t{r.right} : r.right - h};
    const std::int64_t ys[3] = {outside ? r.top - h : r.top,
                                (std::int64_t{r.top} + r.bottom - h) / 2,
                                outside ? std::int64_t{r.bottom} : r.bottom - h};
    static const int cols[8] = {0, 2, 2, 0, 1, 2, 1, 0};
    static const int rows[8] = {0, 0, 2, 2, 0, 1, 2, 1};
    // The tables follow the TrackerHit order, so handle must be 0 to 7. Inside, with r =
    // (0,0,40,20) and h = 4: xs are 0, 18, 36 and ys are 0, 8, 16, so handle 5 (hitRight) is
    // (36,8,40,12).
    const std::int64_t x = xs[cols[handle]], y = ys[rows[handle]];
    return CRect(ClampToLong(x), ClampToLong(y), ClampToLong(x + h), ClampToLong(y + h));
}

void CRectTracker::Draw(CDC* pDC) const {
    QPainter* p = pDC ? pDC->GetPainter() : nullptr;
    if (!p) return;
    // The origin turns the rectangle's logical coordinates into the painter's device coordinates.
    const CPoint org = pDC->GetViewportOrg();
    auto toQ = [&](const CRect& r) { return DeviceRect(r, org); };
    // The caller's pen and brush come back with restore.
    p->save();
    const CRect r = Normalised(m_rect);
    if (m_nStyle & (solidLine | dottedLine)) {
        p->setPen(QPen(Qt::black, 1, (m_nStyle & dottedLine) ? Qt::DotLine : Qt::SolidLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(toQ(r));
    }
    if (m_nStyle & hatchedBorder) {
        CRect outer;
        GetTrueRect(&outer);
        QPainterPath band;
        // A filled path needs the full area, so the pixel DeviceRect took off for an outline is
        // added back. The band is the true rectangle minus the rectangle itself.
        band.addRect(toQ(outer).adjusted(0, 0, 1, 1));
        QPainterPath inner;
        inner.addRect(toQ(r).adjusted(0, 0, 1, 1));
        p->setPen(Qt::NoPen);
        p->setBrush(QBrush(Qt::black, Qt::BDiagPattern));
        p->drawPath(band.subtracted(inner));
    }
    if (m_nStyle & (resizeInside | resizeOutside)) {
        p->setPen(Qt::NoPen);
        p->setBrush(Qt::black);
        for (int i = 0; i < 8; ++i) p->drawRect(toQ(HandleRect(i)).adjusted(0, 0, 1, 1));
    }
    p->restore();
}

int CRectTracker::HitTest(CPoint point) const {
    // Handles are tested before the body, so a handle over the rectangle wins; the index returned
    // is the handle's TrackerHit value.
    if (m_nStyle & (resizeInside | resizeOutside))
        for (int i = 0; i < 8; ++i)
            if (HandleRect(i).PtInRect(point)) return i;
    CRect all;
    GetTrueRect(&all);
    // Anything else inside the true rectangle, border included, counts as the middle.
    return all.PtInRect(point) ? hitMiddle : hitNothing;
}

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const {
    if (!pWnd || nHitTest != HTCLIENT) return FALSE;
    QWidget* widget = pWnd->GetWidget();
    if (!widget) return FALSE;
    // The cursor's position in the window's client coordinates, the ones m_rect is kept in.
    const QPoint at = widget->mapFromGlobal(QCursor::pos());
    const CPoint point(at.x(), at.y());
    const int hit = HitTest(point);
    if (hit == hitNothing) return FALSE;
    // Indexed by hit 0 to 8: diagonal arrows for the corners, vertical for top and bottom,
    // horizontal for left and right, all directions for the middle.
    static const int kCursors[9] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENS,
                                    IDC_SIZEWE,  IDC_SIZENS,  IDC_SIZEWE,  IDC_SIZEALL};
    ::SetCursor(LoadStandardCursor(kCursors[hit]));
    return TRUE;
}

CRect CRectTracker::Moved(const CRect& start, int hit, int dx, int dy, BOOL bAllowInvert) const {
    std::int64_t l = start.left, t = start.top, r = start.right, b = start.bottom;
    const bool moveLeft = hit == hitTopLeft || hit == hitBottomLeft || hit == hitLeft;
    const bool moveRight = hit == hitTopRight || hit == hitBottomRight || hit == hitRight;
    const bool moveTop = hit == hitTopLeft || hit == hitTopRight || hit == hitTop;
    const bool moveBottom = hit == hitBottomLeft || hit == hitBottomRight || hit == hitBottom;
    // The middle moves the whole rectangle; any other part moves only its edges.
    if (hit == hitMiddle) {
        l += dx, r += dx, t += dy, b += dy;
    } else {
        if (moveLeft) l += dx;
        if (moveRight) r += dx;
        if (moveTop) t += dy;
        if (moveBottom) b += dy;
        // Not smaller than the minimum, the moving edge giving way; without inversion the
        // edges never cross, with it the size counts whichever way round it stands.
        const std::int64_t minW = std::max<LONG>(0, m_sizeMin.cx);
        const std::int64_t minH = std::max<LONG>(0, m_sizeMin.cy);
        auto keep = [&](std::int64_t& low, std::int64_t& high, bool lowMoves, std::int64_t minimum) {
            const std::int64_t size = high - low;
            // With minimum 10 and start l = 0, r = 50, dragging the left edge by 45 gives size 5.
            // Without inversion, l becomes 50 - 10 = 40. With inversion, a drag of 55 gives size
            // -5, so want is -10 and l becomes 60; a drag of 60 (size -10) stays as it is.
            if (bAllowInvert ? (size >= minimum || -size >= minimum) : size >= minimum) return;
            const std::int64_t want = (bAllowInvert && size < 0) ? -minimum : minimum;
            if (lowMoves)
                low = high - want;
            else
                high = low + want;
        };
        if (moveLeft || moveRight) keep(l, r, moveLeft, minW);
        if (moveTop || moveBottom) keep(t, b, moveTop, minH);
    }
    return CRect(ClampToLong(l), ClampToLong(t), ClampToLong(r), ClampToLong(b));
}

BOOL CRectTracker::TrackLoop(CWnd* pWnd, CPoint point, int hit, BOOL bAllowInvert, bool band) {
    QWidget* widget = pWnd ? pWnd->GetWidget() : nullptr;
    // Only while the button is down, and never one loop inside another.
    if (!widget || g_tracking || GetKeyState(VK_LBUTTON) >= 0) return FALSE;
    g_tracking = true;
    // Every move is measured from the starting rectangle and point, not added up step by step, and
    // a cancel restores the start.
    const CRect start = m_rect;
    CRect current = start;
    QEventLoop loop;
    TrackingFilter filter(widget, pWnd, loop);
    // The layer is a child of the widget and may go with it; through QPointer the later delete is
    // then of null.
    QPointer<TrackerOverlay> overlay = new TrackerOverlay(widget);
    overlay->SetFrame(start);
    filter.onMove = [&](QPoint p) {
        // A band always may turn over while dragged; it is normalised only at the end.
        current = Moved(start, hit, p.x() - point.x, p.y() - point.y, bAllowInvert || band);
        if (overlay) overlay->SetFrame(current);
    };
    // The widget's destruction also quits the loop.
    QObject::connect(widget, &QObject::destroyed, &loop, &QEventLoop::quit);
    // The loop counts as a handler of the window: a DestroyWindow meanwhile waits for its end.
    QPointer<WndState> state = WndState::Of(widget);
    if (state) ++state->depth;
    pWnd->SetCapture();
    // Installed on the application, so events sent to other windows are seen too.
    qApp->installEventFilter(&filter);
    loop.exec();
    qApp->removeEventFilter(&filter);
    g_tracking = false;
    delete overlay.data();
    // The window still stands, and no destruction was asked for during the loop.
    const bool alive = !filter.widget.isNull() && state && !state->destroyPending;
    // Only a capture this window still holds is released.
    if (!filter.widget.isNull() && CWnd::GetCapture() == pWnd) ReleaseCapture();
    BOOL changed = FALSE;
    if (!alive || filter.end != TrackingFilter::End::Released) {
        m_rect = start;
    } else {
        m_rect = current;
        if (band) m_rect.NormalizeRect();
        // A band counts only if not empty, so a click without a drag gives FALSE; a tracked
        // rectangle counts if it differs from the start.
        changed = band ? !m_rect.IsRectEmpty() : m_rect != start;
    }
    if (state) {
        --state->depth;
        // The last handler on the window to end carries out the destruction.
        if (state->depth == 0 && state->destroyPending) {
            // The destruction asked for while tracking happens now (this object may go with
            // the window: nothing of it is touched after).
            state->destroyPending = false;
            if (state->permanent)
                state->permanent->DestroyWindow();
            else
                state->widget->deleteLater();
        }
    }
    return changed;
}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd*) {
    // Normalised first, so HitTest, the saved start and Moved all work on left ≤ right and top ≤
    // bottom.
    m_rect.NormalizeRect();
    const int hit = HitTest(point);
    if (hit == hitNothing) return FALSE;
    return TrackLoop(pWnd, point, hit, bAllowInvert, false);
}

BOOL CRectTracker::TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert) {
    // The band starts empty at the point and grows by dragging its bottom-right corner.
    m_rect.SetRect(point.x, point.y, point.x, point.y);
    return TrackLoop(pWnd, point, hitBottomRight, bAllowInvert, true);
}
