#pragma once
// What a view's printing overrides are given. Printing and preview are not built yet: the views
// declare their overrides against this, and drawing goes through OnDraw(CDC*) on any device.
#include "Geometry.h"
#include "WinTypes.h"

struct CPrintInfo {
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF;
    CRect m_rectDraw;
    void SetMinPage(UINT n) { m_nMinPage = n; }
    void SetMaxPage(UINT n) { m_nMaxPage = n; }
};

// The print preview's state, which frames keep while preview runs.
struct CPrintPreviewState;
