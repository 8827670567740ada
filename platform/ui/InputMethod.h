#pragma once
// The input method per window. "Closing" it asks the desktop's input method to prefer Latin
// input for the window (a hint) and, where the input method has an interface for it (fcitx5),
// turns it off while the window has the focus; it never disables it, so the user can always
// switch Japanese input back on with the input method's own key. "Opening" it clears the hint
// and turns it on. Committed text reaches the window as WM_CHAR, lead byte first; a starting
// composition sends WM_IME_NOTIFY with code 13.
#include "WinGdi.h"

constexpr WPARAM IMN_GUIDELINE = 13;
constexpr DWORD NI_COMPOSITIONSTR = 0x0015;
constexpr DWORD CPS_COMPLETE = 0x0001;

HIMC ImmGetContext(HWND hWnd);
BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC);
BOOL ImmGetOpenStatus(HIMC hIMC);
BOOL ImmSetOpenStatus(HIMC hIMC, BOOL fOpen);
// The font of the composition shown in the window (its pre-edit).
BOOL ImmSetCompositionFont(HIMC hIMC, const LOGFONT* lplf);
// NI_COMPOSITIONSTR with CPS_COMPLETE: the composition open in the window becomes text in it,
// as if the user had committed it, and the input method starts anew. TRUE when none is left open.
BOOL ImmNotifyIME(HIMC hIMC, DWORD dwAction, DWORD dwIndex, DWORD dwValue);
