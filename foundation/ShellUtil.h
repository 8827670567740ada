#pragma once
// Handing documents and addresses to the desktop, and keeping the window responsive in long
// loops.
#include "CString.h"
#include "WinTypes.h"

// Opens a file, folder or address with the desktop's opener (started with an argument vector,
// the text as one argument). Returns a value above 32 when it was started; an empty text starts
// nothing and gives 0.
INT_PTR ShellOpen(const CString& path);

// Lets the user interface handle what waits for it (a host service that the GUI installs).
void PumpOneMessage();
