#pragma once
// CUGGrid: the cell area of the grid control (child id 1). It keeps the cell ranges queued for
// its next drawing pass; the selection list feeds it the stripes a selection change touched.
#include "UGRedrawRegions.h"
#include "Wnd.h"

class CUGCtrl;
class CUGGridInfo;

class CUGGrid : public CWnd {
    DECLARE_DYNAMIC(CUGGrid)
public:
    CUGGrid() = default;
    ~CUGGrid() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Repaint requests of the control.
    void RedrawCell(int column, int row);
    void RedrawRow(int row);
    void RedrawColumn(int column);
    void RedrawRange(int startColumn, int startRow, int endColumn, int endRow);
    void RedrawAll();
    // Runs after every committed move and every queued repaint.
    void RedrawAfterMove();

    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_GI = nullptr;
    CUGRedrawRegions m_redraw;
    int m_hasFocus = 0;
    int m_cellTypeOwnsMouse = 0;
    int m_dragArmed = 0;
};
