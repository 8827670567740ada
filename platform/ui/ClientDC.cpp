/*
 * A device context that takes the window's current font, when it has one, for measuring text.
 */
#include "ClientDC.h"

#include "GdiData.h"
#include "WndState.h"

IMPLEMENT_DYNAMIC(CClientDC, CDC)

CClientDC::CClientDC(CWnd* pWnd) {
    WndState* st = pWnd ? WndState::Of(pWnd->m_hWnd) : nullptr;
    if (st && st->font) SelectObject(static_cast<HGDIOBJ>(st->font));
}
