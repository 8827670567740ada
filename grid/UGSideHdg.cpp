#include "UGSideHdg.h"

IMPLEMENT_DYNAMIC(CUGSideHdg, CWnd)

CUGSideHdg::~CUGSideHdg() = default;

void CUGSideHdg::Update() {
    if (m_hWnd) Invalidate(TRUE);
}

void CUGSideHdg::RedrawAfterMove() {
    if (m_hWnd) Invalidate(TRUE);
}
