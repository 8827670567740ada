#pragma once
// The input method's composition (its pre-edit) for windows that show it themselves: the window
// hears WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION with GCS_COMPSTR at each change and
// WM_IME_ENDCOMPOSITION, and reads the text being composed; the committed text still arrives as
// WM_CHAR. The composition window's rectangle is where the desktop's input method places its
// candidates.
#include "WinGdi.h"

constexpr UINT WM_IME_COMPOSITION = 0x010F;
constexpr DWORD GCS_COMPSTR = 0x0008;
constexpr DWORD CFS_RECT = 0x0001;
constexpr DWORD CFS_POINT = 0x0002;

struct COMPOSITIONFORM {
    DWORD dwStyle;
    POINT ptCurrentPos;
    RECT rcArea;
};

// GCS_COMPSTR: the text being composed in code page 932, copied into the buffer when one is
// given; the result is its length in bytes (the length needed when no buffer is given).
LONG ImmGetCompositionString(HIMC hIMC, DWORD dwIndex, LPVOID lpBuf, DWORD dwBufLen);
// CFS_RECT: the area (client coordinates); CFS_POINT: a caret point of one line's height.
BOOL ImmSetCompositionWindow(HIMC hIMC, const COMPOSITIONFORM* lpCompForm);
