#pragma once
// The text a key types, by one rule for every edit of the layer: its printable characters, and
// only while neither Ctrl, Alt nor the logo key is held (Ctrl and Alt together stand for AltGr,
// which types). An Alt+letter belongs to the menu bar, as on Windows; one that is no menu's
// letter types nothing.
class QEvent;
class QKeyEvent;
class QObject;

// Whether the key types its text into an edit.
bool KeyTypesText(const QKeyEvent& e);
// For the application's key filter, at the widget where a key press starts: an Alt key that
// comes with printable text, on its way to a widget that takes text, goes on without that text,
// so that no edit (the toolkit's own ones too) types it while its windows still hear the key.
// true then: the key given is done with.
bool SendKeyWithoutText(QObject* receiver, QKeyEvent* e);
// Whether the event is such a key on its way (it has been through the filter already).
bool SendingKeyWithoutText(const QEvent* e);
