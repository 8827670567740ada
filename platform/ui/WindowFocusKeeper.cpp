#include "WindowFocusKeeper.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "FrameWnd.h"
#include "WinApp.h"

WindowFocusKeeper::WindowFocusKeeper() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    QMainWindow* mw = frame ? frame->GetMainWindowWidget() : nullptr;
    if (!mw) return;
    m_window = mw;
    auto* area = qobject_cast<QMdiArea*>(mw->centralWidget());
    if (!area && mw->centralWidget()) area = mw->centralWidget()->findChild<QMdiArea*>();
    if (area) m_active = area->currentSubWindow();
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == mw) m_focus = focus;
}

void WindowFocusKeeper::Restore() {
    if (QMdiSubWindow* active = m_active.data())
        if (QMdiArea* area = active->mdiArea()) area->setActiveSubWindow(active);
    QWidget* window = m_window.data();
    if (!window || !window->isVisible()) return;
    window->activateWindow();
    QWidget* focus = m_focus.data();
    if (focus && focus->isVisible() && focus->isEnabled()) focus->setFocus(Qt::OtherFocusReason);
}
