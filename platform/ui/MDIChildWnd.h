#pragma once
// CMDIChildWnd: a document window inside the main window's multiple-document area. Its object's
// window is the client inside the toolkit's sub-window, which carries the caption, the frame and
// the state (normal, maximised, minimised). Its menu (the template's) replaces the main menu
// while it is active.
#include <QMdiSubWindow>
#include <QPointer>

#include "FrameWnd.h"

class CMDIFrameWnd;

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    // Made inside the main frame's area; the creation size is PreCreateWindow's cx and cy.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIMaximize();
    // Restored from maximised or minimised; the focus in it stays where it is.
    void MDIRestore();
    void MDIDestroy();
    BOOL IsMaximized() const;
    BOOL IsMinimized() const;
    // The outer rectangle (caption and border included) in the area's coordinates.
    void GetFrameRect(LPRECT lpRect) const;
    QMdiSubWindow* GetSubWindow() const { return m_pSub; }

    // The menu the template gave this window.
    HMENU m_hMenuShared = nullptr;

    // -1: maximised when the active child is, else normal.
    void ActivateFrame(int nCmdShow = -1) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL DestroyWindow() override;
    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;
    // Sizes arrive with the sub-window's state (SIZE_MAXIMIZED, SIZE_MINIMIZED) and bring the main
    // window's title up to date; the caption goes to the sub-window.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The document's title, numbered when it has several windows.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

protected:
    BOOL RoutesToApplication() const override { return FALSE; }

    QPointer<QMdiSubWindow> m_pSub;
    BOOL m_bPlaced = FALSE;  // given its first place in the area
    QPointer<QObject> m_pSubFilter;  // the sub-window's close box and state, for this frame
};
