#pragma once
// The keys and the focus around the menus: a menu's window holds the keyboard until its closing
// reaches the X server, and what is typed or given the focus meanwhile is routed here to where it
// would go on Windows. The program's side is the first two calls; the event bridge asks the rest.
#include <qnamespace.h>

class QEvent;
class QFocusEvent;
class QObject;
class QWidget;

// The program gave a widget the focus (CWnd::SetFocus). A window that is not active (a menu's
// popup still holds the keyboard) takes no focus at once: the widget then gets it when its window
// has it again, whichever widget the window or its form would give it back to.
void NoteFocusRequest(QWidget* w);
// A command chosen in a menu was posted: the keys typed behind it wait until it has run.
void HoldKeysBehindCommand();
// The same for a command a key posted: the key's own press goes on.
void HoldKeysBehindCommand(int key, Qt::KeyboardModifiers mods);

// The widget to give the focus to instead of the one gaining it, when the program asked for it
// while the window was not active; null when none is.
QWidget* RequestedFocusInstead(const QWidget* gaining, const QFocusEvent* e);
// A key (or its override check) held behind a menu command; true when it was taken to wait.
bool TakenBehindCommand(QObject* o, QEvent* e);
// A key that goes to the widget the program gave the focus while the window was not active;
// true when it went there.
bool TakenByRequestedFocus(QObject* o, QEvent* e);
// Installs, owned by the application object, the window system's two key filters: the rescue
// of the keys the X server sends to windows that are gone (menus' windows), and the hold of the
// keys typed ahead: of a dialog (sent to the window it blocks) until it has the keyboard, and
// of the desktop's input method until it has answered the keys before them.
void InstallStrayKeysAndTypeAheadHold();

namespace platform_testing {
// Whether keys typed are still held by the program (behind a command, a modal window or the input
// method's answers), or would be (the input method is being turned on or off for the window with
// the keyboard): tests that type through the window system wait until none is.
bool TypedKeysHeld();
}  // namespace platform_testing
