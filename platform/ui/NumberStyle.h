#pragma once
// The number style of an edit (ES_NUMBER): it takes the digits 0 to 9 only, typed, committed by
// the input method, pasted or dropped; other text is refused whole with a beep and a tip that
// says why. What the program itself puts into the edit is not checked.
#include <QString>

class QWidget;

// Whether the edit has the number style: its window's style, or the style its layout gives it
// before it is a window of the program's.
bool HasNumberStyle(const QWidget* edit);
// For text on its way into the edit: true when the edit has the number style and the text holds
// anything but digits, which is then refused (beep and tip); false lets it in.
bool RefusedByNumberStyle(QWidget* edit, const QString& text);
