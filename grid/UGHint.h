#pragma once
// CUGHint: the hint window, a window of its own; it is created hidden and never shown.
#include "Wnd.h"

class CUGCtrl;

class CUGHint : public CWnd {
    DECLARE_DYNAMIC(CUGHint)
public:
    CUGHint() = default;
    ~CUGHint() override;

    CUGCtrl* m_ctrl = nullptr;
};
