#pragma once
// The toolkit's own texts (the file, folder, colour and font dialogs, the edits' menus, the
// standard buttons) in Japanese, from the toolkit's translation files.
#include "WinTypes.h"

// Installs the Japanese translations of the toolkit once per process; FALSE (after saying so
// on stderr) when they cannot be found, and the toolkit speaks English.
BOOL InstallToolkitTranslations();
