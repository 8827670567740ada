#pragma once
// The desktop's file manager, asked over the session bus (the freedesktop FileManager1
// interface).
#include "CString.h"
#include "WinTypes.h"

// Asks the file manager to show its properties of the file (the file as a percent-encoded
// file:// address). TRUE when a file manager took the request; FALSE when there is no session
// bus, no file manager on it, or it gave no answer within a few seconds.
BOOL ShowFileProperties(const CString& path);
