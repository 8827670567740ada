/*
 * Creates the tile without a window border, and reports focus inside it when the tile or its
 * preview has it.
 */
#include "ImageTileControl.h"

BOOL CImageTileControl::CreateControl(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) {
    // The tile draws its own frame.
    return Create(nullptr, nullptr, dwStyle & ~DWORD{WS_BORDER}, rect, pParent, nID);
}

BOOL CImageTileControl::ContainsFocus() const {
    const CWnd* focus = GetFocus();
    return focus == this || focus == &m_preview;
}
