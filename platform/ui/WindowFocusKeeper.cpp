#include "WindowFocusKeeper.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindow>

#include "FrameWnd.h"
#include "WinApp.h"

namespace {
// The window given back, until the window system has made a window active.
QPointer<QWidget> g_givenBack;

void NoteGivenBack(QWidget* window) {
    static bool watching = false;
    if (!watching && qApp) {
        watching = true;
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* now) {
            if (now) g_givenBack = nullptr;
        });
    }
    g_givenBack = window;
}
}  // namespace

QWidget* WindowFocusKeeper::PendingFocus() {
    QWidget* window = g_givenBack.data();
    if (!window || !window->isVisible() || window->isActiveWindow()) return nullptr;
    QWidget* focus = window->focusWidget();
    return focus && focus->isVisible() ? focus : nullptr;
}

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
    // Between one modal window and the next the window system may not have given the owner its
    // activation back yet: its focus is the one it was given back with.
    QWidget* focus = QApplication::focusWidget();
    if (!focus) focus = PendingFocus();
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
    if (!window->isActiveWindow()) NoteGivenBack(window);
}
