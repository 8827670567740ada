#pragma once
// The questions that the dialogs keeping a list of named settings (print forms, label sheets)
// ask alike.
#include "CString.h"

class CWnd;

// Asks for a setting's new name, starting from its current one; false when cancelled.
bool AskSettingName(CWnd* parent, const CString& current, CString& name);
// Whether the current of count settings may go: the last one never, else the user confirms.
bool ConfirmSettingDelete(int count);
