#include "UGHScroll.h"

IMPLEMENT_DYNAMIC(CUGHScroll, CScrollBar)

CUGHScroll::~CUGHScroll() = default;

void CUGHScroll::Update() {
    if (m_hWnd) Invalidate(TRUE);
}

void CUGHScroll::Scroll(UINT, UINT) {}
