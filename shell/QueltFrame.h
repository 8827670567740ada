#pragma once
// CQueltFrame: the card window: the item list pane and the card form side by side in a splitter.
// It remembers its size, shares the child frames' show state, and rebuilds the external-program
// submenu whenever it is activated.
#include "MDIChildWnd.h"
#include "SplitterWnd.h"

class CQueltFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CQueltFrame)
public:
    static void LoadShowCmd();
    static void SaveShowCmd();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // -1 is the shared show state.
    void ActivateFrame(int nCmdShow = -1) override;

    void OnShowItemList();
    void OnHideItemList();
    void OnSaveSplitPosition();
    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();

    CSplitterWnd m_wndSplitter;

    DECLARE_MESSAGE_MAP()
};
