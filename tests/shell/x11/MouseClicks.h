#pragma once
// Clicks of the mouse through the X server on the program's widgets: a point of a widget, a
// command of a menu of the menu bar (the menu opened by a click on its title, the command
// clicked in it). Each waits until the program is idle again.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QString>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>

#include "XKeyboard.h"

namespace mouse {

inline void Click(XKeyboard& keys, QWidget* w, const QPoint& at) {
    const QPoint global = w->mapToGlobal(at);
    keys.Click(global.x(), global.y());
    keys.WaitIdle();
}

// The action whose text begins with the given text; null when none.
inline QAction* ActionStarting(const QList<QAction*>& actions, const char* utf8) {
    for (QAction* a : actions)
        if (a->text().startsWith(QString::fromUtf8(utf8))) return a;
    return nullptr;
}

// A menu of the bar opened and one of its commands chosen, both by clicks; false when the menu
// or the command was not there to click.
inline bool ClickMenu(XKeyboard& keys, QMenuBar* bar, const char* title, const char* command) {
    QAction* menuAction = bar ? ActionStarting(bar->actions(), title) : nullptr;
    if (!menuAction) return false;
    Click(keys, bar, bar->actionGeometry(menuAction).center());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* chosen = menu ? ActionStarting(menu->actions(), command) : nullptr;
    if (!chosen) return false;
    Click(keys, menu, menu->actionGeometry(chosen).center());
    return true;
}

// The middle of a part of a document window's title bar (a button, or the caption itself), in
// the window's own coordinates, where its style draws it.
inline QPoint TitleBarPart(QMdiSubWindow* sub, QStyle::SubControl part) {
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = sub->windowState();
    opt.subControls = QStyle::SC_All;
    opt.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub));
    return sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, part, sub).center();
}

// The middle of its close button.
inline QPoint CloseButton(QMdiSubWindow* sub) { return TitleBarPart(sub, QStyle::SC_TitleBarCloseButton); }

}  // namespace mouse
