#pragma once
// Icons: the system's standard ones (drawn by the toolkit's style) and the program's own
// (":/icons/<id>.png"). An icon lives as long as the program, as the system's shared ones do.
#include "WinUser.h"

class QIcon;

constexpr int IDI_APPLICATION = 32512;
constexpr int IDI_HAND = 32513;
constexpr int IDI_QUESTION = 32514;
constexpr int IDI_EXCLAMATION = 32515;
constexpr int IDI_ASTERISK = 32516;
constexpr int IDI_ERROR = IDI_HAND;
constexpr int IDI_WARNING = IDI_EXCLAMATION;
constexpr int IDI_INFORMATION = IDI_ASTERISK;

// A standard icon by its IDI_ id; null for another id.
HICON LoadStandardIcon(int id);
// One of the program's icons by its resource id; null when there is none.
HICON LoadProgramIcon(unsigned id);

// Layer internals: the toolkit's icon of a handle (an empty one for null).
const QIcon& IconOf(HICON hIcon);
