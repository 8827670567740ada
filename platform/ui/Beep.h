#pragma once
// The layer's beep: MessageBeep, and the refusals of edits.
#include "WinTypes.h"

void LayerBeep();
// (Tests read the count with platform_testing::BeepCount, in Wnd.h.)
