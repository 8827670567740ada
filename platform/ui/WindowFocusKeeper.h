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

    // The widget that has the keyboard in a window given back, from the moment it is given back
    // until the window system has made it (or another window) active: on Windows the owner of a
    // modal window that ends is active again at once, and its focus with it, so that the
    // command that asked goes on where the user was. Null when no window waits for it.
    static QWidget* PendingFocus();

private:
    QPointer<QWidget> m_window;
    QPointer<QMdiSubWindow> m_active;
    QPointer<QWidget> m_focus;
};
