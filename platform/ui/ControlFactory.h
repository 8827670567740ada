#pragma once
// Widgets and objects by window kind: what Create makes for a class name, and the temporary
// object FromHandle gives for a widget nobody has bound.
#include "Wnd.h"

class QWidget;
class WndState;

WndKind KindFromClassName(LPCTSTR lpszClassName);
// The kind of a widget made elsewhere (a dialog layout), from its toolkit class.
WndKind KindFromWidget(const QWidget* w);
// The style bits a widget made elsewhere stands for.
DWORD StyleFromWidget(const QWidget* w, WndKind kind);
// The caption a label or button made elsewhere carries (its text as the layout gives it, "&"
// included); empty for other widgets.
CString CaptionFromWidget(const QWidget* w);
QWidget* CreateWidgetOfKind(WndKind kind, const CREATESTRUCT& cs, QWidget* parent);
// The widget of an edit: a line or multi-line edit as the style says, or the large text edit
// (which serves both) for a text longer than the toolkit's edits can lay out.
QWidget* CreateEditWidget(DWORD style, DWORD exStyle, bool large, QWidget* parent);
// The object of the class that fits the widget (a check list box for a list with check boxes).
CWnd* NewObjectOfKind(WndKind kind, const QWidget* w);
// Connects a control's signals to the WM_COMMAND notifications of its parent.
void ConnectNotifications(WndState* st);
