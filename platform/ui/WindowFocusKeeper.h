#pragma once
// WindowFocusKeeper: a window's active child window (the main window's document window) and the
// widget that has the focus in it, taken when a modal run, a print or a preview begins and given
// back when it ends. Dialogs, message boxes, the progress window and the print loop move the
// activation meanwhile (the toolkit, giving the main window back, may activate another document
// window); the user goes on where they were, not in another file's window.
#include <QPointer>
#include <QWidget>

class QMdiSubWindow;

class WindowFocusKeeper {
public:
    // Takes the window's active child window and its focus now; by default the main window's.
    explicit WindowFocusKeeper(QWidget* window = nullptr);
    // Gives them back, as far as they still exist and can take them, and makes the window the
    // active one.
    void Restore();
    QWidget* Window() const { return m_window.data(); }

private:
    QPointer<QWidget> m_window;
    QPointer<QMdiSubWindow> m_active;
    QPointer<QWidget> m_focus;
};
