#pragma once
// WindowFocusKeeper: the main window's active child window and the widget that has the focus,
// taken when a print or a preview begins and given back when it ends. Dialogs, the progress
// window and the print loop move the activation meanwhile; the user goes on where the job was
// started, not in another file's window.
#include <QPointer>

class QMdiSubWindow;
class QWidget;

class WindowFocusKeeper {
public:
    // Takes the main window's active child window and the focus now.
    WindowFocusKeeper();
    // Gives them back, as far as they still exist and can take them.
    void Restore();

private:
    QPointer<QWidget> m_window;
    QPointer<QMdiSubWindow> m_active;
    QPointer<QWidget> m_focus;
};
