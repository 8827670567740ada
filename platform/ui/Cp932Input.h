#pragma once
// Text on its way into an edit (typed, committed by the input method, pasted) made to fit code
// page 932, for every edit of the layer: the look-alike table first; the characters still left
// are named in a question whose OK puts '?' in their place and whose Cancel lets nothing in.
#include <QString>
#include <functional>

#include "CodePageFit.h"
#include "WinTypes.h"

class QInputMethodEvent;
class QKeyEvent;
class QMenu;
class QWidget;

enum class TextArrival { Typed, Pasted };

// Asks whether text holding these characters may go in with '?' in their place; TRUE: OK.
// The window that has the focus keeps it while the question is open.
BOOL AskToStoreUnstorable(const cp932::Unstorable& lost, TextArrival how);
// Makes the text fit; false when the user cancelled (nothing is to go in).
bool FitForCodePage932(QString& text, TextArrival how);
// For an edit widget's own key handling: a typing key whose text code page 932 cannot hold is
// made to fit and put in by insert (nothing after Cancel, nothing into a read-only edit); true
// then. false: the key goes its ordinary way.
bool TypeFitted(QWidget* edit, bool readOnly, const QKeyEvent* e,
                const std::function<void(const QString&)>& insert);
// For an edit widget's own input method handling: the event goes to handOn, its commit made to
// fit (emptied after Cancel); a read-only edit takes nothing.
void CommitFitted(QWidget* edit, bool readOnly, QInputMethodEvent* e,
                  const std::function<void(QInputMethodEvent*)>& handOn);
// Pastes the clipboard's text into a line or multi-line edit widget, made to fit. A clipboard
// without text, and a read-only edit, change nothing. true when text went in.
bool PasteClipboardText(QWidget* edit);
// Puts text (made to fit) into a line or multi-line edit widget in place of its selection, by
// way of the large text edit when the result is longer than the toolkit's edits lay out; the
// widget it went into.
QWidget* PutTextIntoEdit(QWidget* edit, QString text);
// Makes the paste item of an edit's standard context menu do this instead of the toolkit's paste.
void RoutePasteAction(QMenu* menu, std::function<void()> paste);
