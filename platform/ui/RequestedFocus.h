#pragma once
// The focus the program gives while its window is not active: a menu's window holds the keyboard
// until its closing reaches the X server, and the program may move the caret meanwhile (a
// command chosen in the menu). On Windows the focus is where the program put it from that
// moment: here the window gives it there when it has the keyboard again, and the keys that
// come to the window before then go there too.
class QEvent;
class QFocusEvent;
class QObject;
class QWidget;

// The program gave a widget the focus (CWnd::SetFocus). A window that is not active (a menu's
// popup still holds the keyboard) takes no focus at once: the widget then gets it when its window
// has it again, whichever widget the window or its form would give it back to.
void NoteFocusRequest(QWidget* w);
// The widget to give the focus to instead of the one gaining it, when the program asked for it
// while the window was not active; null when none is.
QWidget* RequestedFocusInstead(const QWidget* gaining, const QFocusEvent* e);
// A key that goes to the widget the program gave the focus while the window was not active;
// true when it went there.
bool TakenByRequestedFocus(QObject* o, QEvent* e);
// The widget the program gave the focus in this window while the window was not active; null
// when it gave none there.
QWidget* RequestedFocusIn(const QWidget* window);
