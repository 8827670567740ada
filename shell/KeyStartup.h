#pragma once
// What start-up does with the key table: the choice of the key file and the bindings that every
// start adds when the file lacks them.
#include "CString.h"

class CKeycustArray;

// The key file to read: the path last used (System\Keycust), moved into System\KeycustFile when
// it is set, or System\KeycustFile (default: the program folder's quelt.key). A moved path whose
// file is gone falls back to the program folder's quelt.key. The folder ends with '/'.
CString ChooseKeyFile(const CString& programFolder);

// Space (mark), Alt+PageUp and Alt+PageDown (card up and down), Alt+Down (item down), Ctrl+F4
// (close) and F1 (help contents), each only where the table leaves the key free or holds the
// old command.
void AddDefaultKeyBindings(CKeycustArray& keys);
