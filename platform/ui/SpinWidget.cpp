#include "SpinWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "Wnd.h"
#include "WndState.h"

SpinWidget::SpinWidget(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void SpinWidget::Step(int delta) {
    int next = pos + delta;
    const int lo = std::min(lower, upper), hi = std::max(lower, upper);
    next = std::clamp(next, lo, hi);
    if (WndState* st = WndState::Of(this)) {
        // UDN_DELTAPOS: the parent may refuse the step.
        struct {
            NMHDR hdr;
            int iPos;
            int iDelta;
        } nm{{CWnd::HandleOf(this), st->id, -722}, pos, delta};
        if (WndState* parent = ParentWindowState(this)) {
            if (DispatchToWindow(parent, WM_NOTIFY, st->id, reinterpret_cast<LPARAM>(&nm))) return;
            pos = next;
            const UINT msg = (st->style & 0x0080 /*UDS_HORZ*/) ? WM_HSCROLL : WM_VSCROLL;
            DispatchToWindow(parent, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos)),
                             reinterpret_cast<LPARAM>(CWnd::HandleOf(this)));
        } else {
            pos = next;
        }
    } else {
        pos = next;
    }
    update();
}

void SpinWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int h = height() / 2;
    p.fillRect(rect(), QColor(0xF0, 0xF0, 0xF0));
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    p.drawRect(0, 0, width() - 1, h - 1);
    p.drawRect(0, h, width() - 1, height() - h - 1);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, width(), h), Qt::AlignCenter, QStringLiteral("▲"));
    p.drawText(QRect(0, h, width(), height() - h), Qt::AlignCenter, QStringLiteral("▼"));
}

void SpinWidget::mousePressEvent(QMouseEvent* e) {
    // Up increases when the range runs upwards, as the control does.
    const int dir = lower <= upper ? 1 : -1;
    Step(e->position().y() < height() / 2 ? dir : -dir);
}
