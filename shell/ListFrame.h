#pragma once
// CListFrame: the list window, holding the list view alone. It remembers its size, shares the
// child frames' show state, and rebuilds the external-program submenu whenever it is activated.
#include "MDIChildWnd.h"

class CListFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CListFrame)
public:
    static void LoadShowCmd();
    static void SaveShowCmd();
    // Activates the frame again with the shared show state.
    void Reactivate() { ActivateFrame(-1); }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void ActivateFrame(int nCmdShow = -1) override;

    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();

    DECLARE_MESSAGE_MAP()
};
