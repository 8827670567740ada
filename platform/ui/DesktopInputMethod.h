#pragma once
// The desktop's input method (fcitx5, through the toolkit's module for it) where the program
// needs more of it than the toolkit gives: to know when it has answered the keys it was handed,
// and to turn it on and off through its own interface (fcitx5's controller on the session bus),
// since the toolkit's Latin hint reaches no input method that ignores hints. "Off" is the input
// method's own inactive state, which its own key (the trigger key) turns on again: the user can
// always switch Japanese input back on.
#include <QString>
#include <functional>

class QObject;
class QWidget;

// Whether the keys typed reach the program through the desktop's input method (fcitx5's module
// of the toolkit), which answers each one on its own time: handed back, or as text.
bool KeysGoThroughDesktopInputMethod();
// Calls done (with context alive) once the desktop's input method has answered everything the
// program handed it so far; at once when the keys do not go through one, and after a while
// when it does not answer.
void WhenDesktopInputMethodAnswered(QObject* context, std::function<void()> done);

// Waits (for at most the time given, serving only the window system's own events meanwhile) until
// the desktop's input method has answered everything the program sent it, and lets the answered
// calls' objects go. Run before the toolkit ends, so that no input context of a closed window
// and no call of the toolkit's module is left pending when the module goes; at once when the
// keys do not go through one.
void SettleDesktopInputMethod(int timeoutMs = 2000);

// Turns the input method of the widget's window on or off, when the toolkit's input method
// module is fcitx5's (the controller acts on the input context that has the focus, never on
// another program's). The widget holds the caret in its window; when that window has not got
// the keyboard yet (a menu's popup holds it, a dialog is not active yet), the request waits until
// it has, and goes then if the widget still holds the caret. A window that has just got the
// keyboard gets its input context from fcitx5 first: the request waits for that too.
void SetDesktopInputMethodOpen(QWidget* w, bool open);
// Starts following which windows have had the keyboard, which the switch above needs to know
// from the first (a window new to the keyboard gets its input context late). Run at start.
void WatchDesktopInputMethod();
// Whether a request to turn the input method on or off waits for the window that has the
// keyboard: keys typed there now would meet the input method as it was, or pass it by.
bool DesktopInputMethodSwitching();
// Calls done (with context alive) once no such request waits; at once when none does.
void WhenDesktopInputMethodSwitched(QObject* context, std::function<void()> done);
// The input context that has the focus as fcitx5 last told (its path on the bus); empty before it
// told of one.
QString FocusedDesktopInputContext();
// Calls refocused (with context alive) each time fcitx5 gives an input context of the program
// the focus back after taking it away by itself, without the program having moved the focus:
// what the context was composing is gone, and the key that came next began anew. It is handed
// the context's path and a call that drops what the context composes since.
using RefocusCall = std::function<void(const QString& path, std::function<void()> drop)>;
void WatchDesktopInputMethodRefocus(QObject* context, RefocusCall refocused);
