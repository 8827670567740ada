#pragma once
// The default handling of messages: what the widget does with a message no handler took.
#include "WndState.h"

LRESULT WndDefaultProc(WndState* st, UINT message, WPARAM wParam, LPARAM lParam);
// Lets the widget handle the toolkit event the current message came from (once).
bool ForwardCurrentEvent(WndState* st, UINT message);
// The text of a control as the program sees it (code page 932; CR LF line breaks).
CString ControlGetText(WndState* st);
void ControlSetText(WndState* st, const CString& text);
// Dialog codes of a kind of control.
UINT DefaultDlgCode(WndState* st);
// The event that the layer's filter lets pass untouched (one being handed back to its widget).
void BypassEvent(QEvent* e);
bool IsBypassed(const QEvent* e);
