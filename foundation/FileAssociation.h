#pragma once
// Registers the program for a file type with the desktop, for the user alone (root included):
// the type's MIME type (a package of the shared MIME database under $XDG_DATA_HOME/mime with the
// extension's glob, the description and the icon), the icon itself (in the user's icon theme),
// the program's desktop entry in $XDG_DATA_HOME/applications, which lists every registered type
// and takes the files as arguments, and the program as the type's default application (in
// $XDG_CONFIG_HOME/mimeapps.list, the user's other lines kept). Every file is written whole or
// not at all, and only when it changes; the shared database's cache is made again
// (update-mime-database) when the package changed or the cache is older than it. The program's
// card files and settings files keep the types the installation gives them; CSV is the shared
// database's text/csv.
#include "CString.h"
#include "WinTypes.h"

// extension with its leading '.', for example ".qcv"; the icon is the program's icon of that
// index (its files beside the program, "icons/<resource id>.png"), installed under the name
// "quelt-<index>". TRUE when everything was written and every helper succeeded; otherwise
// FALSE, and the reason (code page 932) when one is asked for.
BOOL RegisterFileType(LPCTSTR extension, LPCTSTR description, int iconIndex,
                      CString* reason = nullptr);

// The MIME type the program registers for an extension (with or without its dot).
CString FileTypeMimeName(const CString& extension);
