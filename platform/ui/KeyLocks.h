#pragma once
// The lock keys' state as the desktop keeps it: Caps Lock, Num Lock, Scroll Lock and Kana
// (VK_CAPITAL, VK_NUMLOCK, VK_SCROLL, VK_KANA). The toolkit does not report them; on X11 the
// server's keyboard indicators of those names do.
#include "WinTypes.h"

// 1 when the lock is on, 0 when off, -1 when the desktop does not tell (no X server, or no
// indicator of that name in its keyboard map).
int DesktopKeyLock(UINT vk);
