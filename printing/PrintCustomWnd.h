#pragma once
// CPrintCustomWnd: the window that shows a custom print layout's page (control 7000).
#include "PrintCustom.h"
#include "Wnd.h"

class CPrintCustomWnd : public CWnd {
    DECLARE_DYNAMIC(CPrintCustomWnd)
public:
    CPrintCustom m_layout;

    void OnPaint();

    DECLARE_MESSAGE_MAP()
};
