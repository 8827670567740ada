#pragma once
// CUGSideHdg: the row heading left of the cell area (child id 3).
#include "UGRedrawRegions.h"
#include "Wnd.h"

class CUGCtrl;
class CUGGridInfo;

class CUGSideHdg : public CWnd {
    DECLARE_DYNAMIC(CUGSideHdg)
public:
    CUGSideHdg() = default;
    ~CUGSideHdg() override;

    // Repaints the whole heading.
    void Update();
    // Runs after every committed move.
    void RedrawAfterMove();

    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_GI = nullptr;
    CUGRedrawRegions m_redraw;
    int m_sizingArmed = 0;
    int m_sizingActive = 0;
    int m_sizingKind = 0;    // 0 a heading-column width, 1 a row height
    int m_sizingIndex = -1;
    int m_startSize = 0;
    int m_startPosition = 0;
    int m_startHeadingWidth = 0;
    int m_rowsAbove = 0;
    int m_lastDrawnRow = 0;
    CRect m_dragLine{-1, -1, -1, -1};
};
