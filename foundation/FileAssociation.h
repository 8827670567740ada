#pragma once
// Registers the program for a file type with the desktop, per user: the type's MIME type (a
// package of the shared MIME database under $XDG_DATA_HOME/mime with the extension's glob, the
// description and the icon), and the program's desktop entry in $XDG_DATA_HOME/applications,
// which lists every registered type and takes the files as arguments. The desktop's databases
// are updated only when a file changed. Nothing is reported: a registration that cannot be
// written stays incomplete, as a missing xdg-mime does.
#include "WinTypes.h"

// extension with its leading '.', for example ".qcv"; the icon is the program's icon of that
// index, installed under the name "quelt-<index>".
void RegisterFileType(LPCTSTR extension, LPCTSTR description, int iconIndex);
