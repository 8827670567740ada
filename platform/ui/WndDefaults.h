#pragma once
// The default handling of messages: what the widget does with a message no handler took.
#include <string_view>

#include "WndState.h"

LRESULT WndDefaultProc(WndState* st, UINT message, WPARAM wParam, LPARAM lParam);
// Lets the widget handle the toolkit event the current message came from (once).
bool ForwardCurrentEvent(WndState* st, UINT message);
// The text of a control as the program sees it (code page 932; CR LF line breaks).
CString ControlGetText(WndState* st);
// An edit's text goes into the large text edit while it is longer than the toolkit's edits can
// lay out, and back into the widget its style asks for when it is not.
void ControlSetText(WndState* st, std::string_view text);
// The widget that text of this many units goes into in place of the selection of an edit's
// widget: the large text edit, put in its place with its text and selection first, when the
// result would be longer than the toolkit's edits lay out (and no limit of the program's stops
// it); else the widget itself.
QWidget* WidenEditFor(QWidget* edit, qsizetype units);
// Puts a new edit widget of the style (the large text edit when large) under the edit's window,
// in the old one's place, with its font, input-method settings and focus; returns its state.
WndState* ReplaceEditWidget(WndState* st, DWORD style, bool large);
// Dialog codes of a kind of control.
UINT DefaultDlgCode(WndState* st);
// The event that the layer's filter lets pass untouched (one being handed back to its widget).
void BypassEvent(QEvent* e);
bool IsBypassed(const QEvent* e);
