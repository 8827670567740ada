#include "UGTopHdg.h"

IMPLEMENT_DYNAMIC(CUGTopHdg, CWnd)

CUGTopHdg::~CUGTopHdg() = default;

BOOL CUGTopHdg::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= static_cast<LONG>(WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    return CWnd::PreCreateWindow(cs);
}

void CUGTopHdg::Update() {
    if (m_hWnd) Invalidate(TRUE);
}

void CUGTopHdg::RedrawAfterMove() {
    if (m_hWnd) Invalidate(TRUE);
}
