#pragma once
// CUGHScroll: the grid's horizontal scroll bar (child id 7), kept in step with the left column.
#include "ScrollBar.h"

class CUGCtrl;
class CUGGridInfo;

class CUGHScroll : public CScrollBar {
    DECLARE_DYNAMIC(CUGHScroll)
public:
    CUGHScroll() = default;
    ~CUGHScroll() override;

    // Range, page and thumb from the sheet.
    void Update();
    // A scroll request of the control's scroll message.
    void Scroll(UINT code, UINT position);

    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_GI = nullptr;
    int m_cachedMaxLeftColumn = -1;
    int m_cachedFrozenColumns = -1;

protected:
    void OnRButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
