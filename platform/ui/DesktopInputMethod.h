#pragma once
// The desktop's input method (fcitx5, through the toolkit's module for it) where the program
// needs more of it than the toolkit gives: to know when it has answered the keys it was handed.
#include <functional>

class QObject;

// Whether the keys typed reach the program through the desktop's input method (fcitx5's module
// of the toolkit), which answers each one on its own time: handed back, or as text.
bool KeysGoThroughDesktopInputMethod();
// Calls done (with context alive) once the desktop's input method has answered everything the
// program handed it so far; at once when the keys do not go through one, and after a while
// when it does not answer.
void WhenDesktopInputMethodAnswered(QObject* context, std::function<void()> done);
