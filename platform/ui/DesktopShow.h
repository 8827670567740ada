#pragma once
// Handing a file, folder or address to the desktop to be shown, with the user told which and why
// when nothing shows it: at once when the opener fails at once, or later when it gives up after
// a while (the desktop's opener tries its list of browsers one after another). Every command
// that hands something to the desktop goes through here.
#include "CString.h"
#include "WinTypes.h"

// Opens the target with the desktop's opener. A failure is told as the lead, the target and,
// on a line of its own, "エラー：" and the reason; with tellAtOnce false the caller tells a failure
// that comes at once itself (in its own words) and only a late one is told here. Gives the
// opener's result at once (above 32: started).
INT_PTR ShowWithDesktop(const CString& target, const CString& lead, bool tellAtOnce = true);

// The lead of a target that could not be shown ("表示できません：").
CString CannotShowLead();

// The message for a target that could not be shown.
CString CannotShowText(const CString& lead, const CString& target, INT_PTR reason);
