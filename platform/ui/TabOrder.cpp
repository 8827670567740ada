#include "TabOrder.h"

#include <QWidget>

#include "WndState.h"

namespace {
// Where the focus given to the widget goes: the end of its focus proxies.
const QWidget* FocusTarget(const QWidget* w) {
    for (int guard = 0; w && w->focusProxy() && guard < 100; ++guard) w = w->focusProxy();
    return w;
}
}  // namespace

QWidget* NextTabStop(QWidget* from, bool next, QWidget* within) {
    const WndState* own = WndState::OwnerOf(from);
    QWidget* w = from;
    for (int guard = 0; guard < 100000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) return nullptr;
        if (!within->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // A part of the control that has the focus (a combo box's edit gives it to its box) is
        // no stop of its own.
        if (FocusTarget(w) == FocusTarget(from)) continue;
        const WndState* st = WndState::OwnerOf(w);
        if (st && st != own && st->widget != within) return w;
    }
    return nullptr;
}
