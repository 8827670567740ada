#pragma once
// Keys typed behind a command chosen in a menu (or posted by a key) wait until it has run, as on
// Windows, where the command the menu posts is taken from the queue before the input behind it.
// The program's side is the first two calls; the event bridge asks the third.
#include <qnamespace.h>

class QEvent;
class QObject;

// A command chosen in a menu was posted: the keys typed behind it wait until it has run.
void HoldKeysBehindCommand();
// The same for a command a key posted: the key's own press goes on.
void HoldKeysBehindCommand(int key, Qt::KeyboardModifiers mods);
// A key (or its override check) held behind a menu command; true when it was taken to wait.
bool TakenBehindCommand(QObject* o, QEvent* e);
// Whether a command posted has yet to run.
bool CommandPending();
// Whether keys are held behind a command, or one has yet to run.
bool KeysHeldBehindCommand();
