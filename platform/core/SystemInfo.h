#pragma once
// The computer, the user and the clock, as the program asks the system for them.
#include "CString.h"
#include "WinTypes.h"

// The computer's host name. FALSE when it cannot be read or held in code page 932.
BOOL GetComputerName(CString& name);
// The login name of the user running the program. FALSE when it cannot be learned or held.
BOOL GetUserName(CString& name);
// Milliseconds since an arbitrary start, from a clock that never goes back; wraps after 49 days.
DWORD GetTickCount();
// Waits the given number of milliseconds.
void Sleep(DWORD dwMilliseconds);
