#include "TabOrder.h"

#include <QWidget>

#include "WndState.h"

QWidget* NextTabStop(QWidget* from, bool next, QWidget* within) {
    const WndState* own = WndState::OwnerOf(from);
    QWidget* w = from;
    for (int guard = 0; guard < 100000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) return nullptr;
        if (!within->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus))
            continue;
        const WndState* st = WndState::OwnerOf(w);
        if (st && st != own && st->widget != within) return w;
    }
    return nullptr;
}
