#include "UGCnrBtn.h"

IMPLEMENT_DYNAMIC(CUGCnrBtn, CWnd)

CUGCnrBtn::~CUGCnrBtn() = default;

void CUGCnrBtn::Update() {
    if (m_hWnd) Invalidate(TRUE);
}
