#pragma once
// CUGVScroll: the grid's vertical scroll bar (child id 6), kept in step with the top row. Past
// 1000 scrollable rows its positions are scaled: the bar has 1001 positions at most.
#include "ScrollBar.h"

class CUGCtrl;
class CUGGridInfo;

class CUGVScroll : public CScrollBar {
    DECLARE_DYNAMIC(CUGVScroll)
public:
    CUGVScroll() = default;
    ~CUGVScroll() override;

    // Range, page and thumb from the sheet.
    void Update();
    // A scroll request of the control's scroll message.
    void Scroll(UINT code, UINT position);

    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_GI = nullptr;
    int m_cachedMaxTopRow = -2;
    int m_cachedTracking = -2;
    int m_cachedFrozenRows = -2;
    double m_positionsPerRow = 1.0;
    double m_rowsPerPosition = 1.0;

protected:
    void OnRButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
