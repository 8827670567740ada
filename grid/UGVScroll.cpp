#include "UGVScroll.h"

IMPLEMENT_DYNAMIC(CUGVScroll, CScrollBar)

CUGVScroll::~CUGVScroll() = default;

void CUGVScroll::Update() {
    if (m_hWnd) Invalidate(TRUE);
}

void CUGVScroll::Scroll(UINT, UINT) {}
