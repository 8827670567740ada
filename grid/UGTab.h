#pragma once
// CUGTab: the sheet tab bar left of the horizontal scroll bar (child id 5). It keeps width 0:
// no tab is ever added.
#include "Wnd.h"

class CUGCtrl;
class CUGGridInfo;

class CUGTab : public CWnd {
    DECLARE_DYNAMIC(CUGTab)
public:
    CUGTab() = default;
    ~CUGTab() override;

    // Repaints the bar.
    void Update();

    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_GI = nullptr;
};
