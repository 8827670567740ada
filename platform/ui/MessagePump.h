#pragma once
// The program's message queue over the toolkit's event loop.
#include <functional>

#include "WinUser.h"

// Runs one waiting event of the program's queue (a posted message first), then returns.
void DispatchOneMessage();
// Posted messages not yet delivered.
int PostedMessageCount();
// The application's own pre-translation, after the windows' (the application object sets it).
void SetPreTranslateHook(std::function<BOOL(MSG*)> hook);
