#include "WindowFocusKeeper.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "FrameWnd.h"
#include "WinApp.h"

WindowFocusKeeper::WindowFocusKeeper(QWidget* window) {
    if (!window) {
        auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
        window = frame ? frame->GetMainWindowWidget() : nullptr;
    }
    if (!window) return;
    window = window->window();
    m_window = window;
    if (auto* mw = qobject_cast<QMainWindow*>(window)) {
        auto* area = qobject_cast<QMdiArea*>(mw->centralWidget());
        if (!area && mw->centralWidget()) area = mw->centralWidget()->findChild<QMdiArea*>();
        if (area) m_active = area->currentSubWindow();
    }
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == window) m_focus = focus;
}

void WindowFocusKeeper::Restore() {
    QWidget* window = m_window.data();
    if (QMdiSubWindow* active = m_active.data())
        if (QMdiArea* area = active->mdiArea(); area && active->isVisible())
            area->setActiveSubWindow(active);
    if (!window || !window->isVisible()) return;
    window->activateWindow();
    QWidget* focus = m_focus.data();
    if (focus && focus->isVisible() && focus->isEnabled()) focus->setFocus(Qt::OtherFocusReason);
}
