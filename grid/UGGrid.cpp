#include "UGGrid.h"

#include "UGCtrl.h"

IMPLEMENT_DYNAMIC(CUGGrid, CWnd)

CUGGrid::~CUGGrid() = default;

BOOL CUGGrid::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= static_cast<LONG>(WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    return CWnd::PreCreateWindow(cs);
}

// Until the cell area draws cell by cell, every request repaints the whole window, and what was
// queued for a pass is covered by it.
void CUGGrid::RedrawCell(int, int) { RedrawAfterMove(); }
void CUGGrid::RedrawRow(int) { RedrawAfterMove(); }
void CUGGrid::RedrawColumn(int) { RedrawAfterMove(); }
void CUGGrid::RedrawRange(int, int, int, int) { RedrawAfterMove(); }
void CUGGrid::RedrawAll() { RedrawAfterMove(); }

void CUGGrid::RedrawAfterMove() {
    m_redraw.Clear();
    if (m_hWnd) Invalidate(FALSE);
}
