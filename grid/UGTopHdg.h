#pragma once
// CUGTopHdg: the column heading above the cell area (child id 2).
#include "UGRedrawRegions.h"
#include "Wnd.h"

class CUGCtrl;
class CUGGridInfo;

class CUGTopHdg : public CWnd {
    DECLARE_DYNAMIC(CUGTopHdg)
public:
    CUGTopHdg() = default;
    ~CUGTopHdg() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Repaints the whole heading.
    void Update();
    // Runs after every committed move.
    void RedrawAfterMove();

    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_GI = nullptr;
    CUGRedrawRegions m_redraw;
    int m_sizingArmed = 0;
    int m_sizingActive = 0;
    int m_sizingKind = 0;    // 0 a column width, 1 a heading-row height
    int m_sizingIndex = -1;
    int m_startSize = 0;
    int m_startPosition = 0;
    int m_startHeadingHeight = 0;
    CRect m_dragLine{-1, -1, -1, -1};
};
