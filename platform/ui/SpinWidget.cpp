/*
 * Draws and drives the up-down control: a click in the upper or lower half calls Step, which
 * restarts from the buddy's number when there is one, clamps the target to the range, asks the
 * parent through UDN_DELTAPOS, then moves, reports the position with a scroll message and writes
 * it to the buddy.
 */
#include "SpinWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "Wnd.h"
#include "WndState.h"

SpinWidget::SpinWidget(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

namespace {
// The buddy edit that shows the position as a number (UDS_SETBUDDYINT), or null.
CWnd* BuddyOf(const SpinWidget* spin) {
    const WndState* st = WndState::Of(const_cast<SpinWidget*>(spin));
    if (!st || !(st->style & 0x0002)) return nullptr;
    return CWnd::FromHandle(reinterpret_cast<HWND>(spin->property("quelt_buddy").value<void*>()));
}
}  // namespace

void SpinWidget::Step(int delta) {
    // The number typed into the buddy is where the step starts.
    CWnd* buddy = BuddyOf(this);
    if (buddy) {
        CString text;
        buddy->GetWindowText(text);
        // Text that is not a number reads as 0 and, like any value, is clamped to the range.
        pos = std::clamp(std::atoi(text), std::min(lower, upper), std::max(lower, upper));
    }
    int next = pos + delta;
    const int lo = std::min(lower, upper), hi = std::max(lower, upper);
    // At the edge a step is absorbed: range 0..10, pos 10, delta +1 still gives 10.
    next = std::clamp(next, lo, hi);
    if (WndState* st = WndState::Of(this)) {
        // UDN_DELTAPOS: the parent may refuse the step.
        struct {
            NMHDR hdr;
            int iPos;
            int iDelta;
        } nm{{CWnd::HandleOf(this), st->id, -722}, pos, delta};
        if (WndState* parent = ParentWindowState(this)) {
            // A nonzero reply refuses the step and returns before the position, buddy text or
            // painting change.
            if (DispatchToWindow(parent, WM_NOTIFY, st->id, reinterpret_cast<LPARAM>(&nm))) return;
            // The position is stored before the scroll message so a handler calling GetPos sees
            // the new value.
            pos = next;
            const UINT msg = (st->style & 0x0080 /*UDS_HORZ*/) ? WM_HSCROLL : WM_VSCROLL;
            // The high word carries only 16 bits of the position; a handler needing all 32 reads
            // GetPos.
            DispatchToWindow(parent, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos)),
                             reinterpret_cast<LPARAM>(CWnd::HandleOf(this)));
        } else {
            pos = next;
        }
    } else {
        pos = next;
    }
    if (buddy) {
        CString text;
        text.Format("%d", pos);
        buddy->SetWindowText(text);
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
    // Clicks above the midline step by dir, below it by -dir.
    Step(e->position().y() < height() / 2 ? dir : -dir);
}
