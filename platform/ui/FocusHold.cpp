// The focus holds: while one lasts, and while a menu has the focus, the focus the toolkit takes
// from the widget that had it and gives back reaches the widget alone, not its window.
#include "FocusHold.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

#include "WndState.h"

namespace {

// The widget whose focus a FocusHold keeps, and whether it has lost the focus meanwhile.
struct HeldFocus {
    QPointer<QWidget> widget;
    bool holding = false;
    bool lost = false;
} g_held;

// The held widget's window hears now that it lost the focus, to the window that has it.
void ReleaseHeldFocus(HWND other) {
    WndState* st = g_held.widget ? WndState::Of(g_held.widget.data()) : nullptr;
    g_held = HeldFocus{};
    if (!st || st->destroying) return;
    QPointer<WndState> guard(st);
    if (st->permanent) DispatchToWindow(st, WM_KILLFOCUS, reinterpret_cast<WPARAM>(other), 0);
    if (guard) NotifyFocus(guard, false);
}

}  // namespace

bool FocusHold::Keeps(WndState* st, QObject* o, QEvent* e, bool gained) {
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(e)->reason();
    const bool menu = reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
    // A menu takes the focus: kept as a hold keeps it, until it comes back.
    if (!gained && menu && !g_held.widget) g_held = HeldFocus{st->widget, false, false};
    if (!g_held.widget) return false;
    if (o == g_held.widget) {
        if (!gained && (g_held.holding || menu)) {
            o->event(e);
            g_held.lost = true;
            return true;
        }
        if (gained && g_held.lost) {
            o->event(e);
            g_held.lost = false;
            if (!g_held.holding) g_held.widget = nullptr;
            return true;
        }
        // Taken from a menu's keeping by a focus given elsewhere: the window hears it now, once.
        if (!gained && !g_held.holding) g_held = HeldFocus{};
        return false;
    }
    if (gained && g_held.lost && !g_held.holding) ReleaseHeldFocus(CWnd::HandleOf(st->widget));
    return false;
}

FocusHold::FocusHold() {
    if (g_held.holding) return;
    m_outer = true;
    QWidget* focus = QApplication::focusWidget();
    // A focus the last hold kept and that went nowhere since is the one to keep again.
    if (g_held.widget && g_held.lost && g_held.widget != focus) ReleaseHeldFocus(nullptr);
    if (!g_held.widget) g_held = HeldFocus{focus, true, false};
    g_held.holding = true;
}

FocusHold::~FocusHold() {
    if (!m_outer) return;
    g_held.holding = false;
    if (!g_held.lost) g_held.widget = nullptr;
}
