/*
 * Tab bar window; Update repaints it once it is created.
 */
#include "UGTab.h"

IMPLEMENT_DYNAMIC(CUGTab, CWnd)

CUGTab::~CUGTab() = default;

void CUGTab::Update() {
    if (m_hWnd) Invalidate(TRUE);
}
