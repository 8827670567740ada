#pragma once
// CUGCnrBtn: the corner button where the two headings meet (child id 4).
#include "Wnd.h"

class CUGCtrl;
class CUGGridInfo;

class CUGCnrBtn : public CWnd {
    DECLARE_DYNAMIC(CUGCnrBtn)
public:
    CUGCnrBtn() = default;
    ~CUGCnrBtn() override;

    // Repaints the button.
    void Update();

    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_GI = nullptr;
    int m_sizingArmed = 0;
    int m_sizingActive = 0;
    int m_widthZone = 0;
    int m_heightZone = 0;
};
