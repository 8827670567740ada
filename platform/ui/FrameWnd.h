#pragma once
// CFrameWnd: a window that holds views (and, at the top level, the menu bar, the control bars
// and the status bar). Commands go to the active view (and its document), then to the frame,
// then to the application; update handlers follow the same road. A command that is disabled when
// it arrives does not run.
#include <QPointer>
#include <map>
#include <vector>

#include "CString.h"
#include "Menu.h"
#include "PrintInfo.h"
#include "StandardIds.h"
#include "Wnd.h"

class CControlBar;
class CCmdUI;
class CDocument;
class CView;
class QMainWindow;
class QToolBar;
class QMenu;
struct CCreateContext;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creation: the title is the first part of string nIDResource (or the application's name);
    // a top-level frame takes menu nIDResource as its menu. FALSE when the window, its menu or
    // its client cannot be made.
    virtual BOOL LoadFrame(UINT nIDResource,
                           DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    // Makes the client: by default one view of the context's class as pane AFX_IDW_PANE_FIRST.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    // Views and documents.
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The frame whose view is active: the frame itself, or the main frame's active child.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // The first initial update of the frame's views; shows the frame when bMakeVisible.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    // Shows and activates the frame; -1 lets the frame choose.
    virtual void ActivateFrame(int nCmdShow = -1);

    // The caption: OnUpdateFrameTitle builds it from the title and the document.
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    const CString& GetTitle() const { return m_strTitle; }
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
    // The caption is brought up to date on the next idle pass.
    void DelayUpdateFrameTitle() { m_bTitleStale = TRUE; }
    // The frame's number among its document's frames (":2" in the caption), -1 for none.
    int m_nWindow = -1;

    // Print preview is not built; this is where the program hears of it entering and leaving.
    virtual void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState);
    BOOL IsPreviewMode() const { return m_bPreviewMode; }

    // Layout and control bars (top-level frames).
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    void EnableDocking(DWORD dwDockStyle);
    // Docks a bar on a side (AFX_IDW_DOCKBAR_*, or 0 for the side its style names) on a row of
    // its own below (or beside) the rows already there.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0);
    // Docks a bar on the row of another docked bar, right after it.
    void DockControlBarRightOf(CControlBar* pBar, CControlBar* pLeftBar);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID) const;
    // The bars' places, sides, rows, visibility and floating state, kept as the binary profile
    // value lpszProfileName of section "BarState".
    void SaveBarState(LPCTSTR lpszProfileName) const;
    // Applies a saved state only when every docked bar it names exists; FALSE otherwise (and
    // when nothing, or nothing readable, was saved).
    BOOL LoadBarState(LPCTSTR lpszProfileName);
    // The status bar, when the frame has one.
    CWnd* GetMessageBar() const;
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);

    // Menus.
    // The menu shown while no document window is active (a top-level frame's own menu).
    HMENU m_hMenuDefault = nullptr;
    // The menu on the menu bar now.
    HMENU GetMenuBarMenu() const { return m_hMenuBar; }
    // Puts a menu on the menu bar (null: the frame's default menu).
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    // Runs the update handlers of a menu's items: items without a handler are disabled. The
    // toolkit's menus call it as they open, and a popup menu tracked for the frame
    // (WM_INITMENUPOPUP) before it shows.
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);

    // Idle: the bars' buttons and panes, then the caption.
    virtual void OnIdleUpdateCmdUI();

    // Placement of a top-level frame: its normal rectangle and its state.
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);

    // Files dropped on the frame (DragAcceptFiles) are opened one by one.
    void OnDropFiles(HDROP hDropInfo);

    // Help: the application's help file, by topic.
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
    void OnHelp();
    void OnHelpFinder();
    void OnContextHelp();

    // Routing: active view (and its document), the frame, then the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnClose();
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    // The focus given to the frame goes on to its active view.
    void OnSetFocus(CWnd* pOldWnd);
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    LRESULT OnDropFilesMessage(WPARAM wParam, LPARAM lParam);
    // The class library's bar toggles (ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR): the bar whose id is
    // the command's. A frame without that bar (a document window) leaves the command and its
    // menu item to the frames further on the routing (the main frame).
    BOOL OnBarCheck(UINT nID);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);

    // Bars register themselves with their frame.
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    QMainWindow* GetMainWindowWidget() const;

protected:
    // Whether commands go on to the application from here (not for MDI children: the main
    // frame comes first).
    virtual BOOL RoutesToApplication() const { return TRUE; }
    // The window of a frame inside another window.
    static QWidget* NewFrameWidget(QWidget* parent);
    // Adds to a menu as it opens (the MDI window list).
    virtual void AppendToMenu(QMenu* menu, HMENU hMenu) {}
    // The view or pane with an id among the frame's descendants.
    CWnd* GetDescendantWindow(UINT nID) const;
    void RebuildMenuBar();
    void FillToolkitMenu(QMenu* menu, const std::vector<int>& path);

    CView* m_pViewActive = nullptr;
    QPointer<QObject> m_pEventFilter;  // status tips of a top-level frame
    CString m_strTitle;
    UINT m_nIDHelp = 0;
    CMenu m_menuDefault;
    HMENU m_hMenuBar = nullptr;
    BOOL m_bTitleStale = FALSE;
    // Set once LoadFrame has made the window: from then on the frame deletes itself when its
    // window goes. A frame whose creation failed is deleted by whoever made it.
    BOOL m_bFrameCreated = FALSE;
    BOOL m_bPreviewMode = FALSE;
    std::vector<QPointer<QToolBar>> m_previewHiddenBars;  // shown again after the preview
    DWORD m_dwDockStyle = 0;
    std::vector<CControlBar*> m_listControlBars;
    // Docked rows per side (while the program docks the bars; a loaded state replaces them).
    std::map<UINT, std::vector<std::vector<CControlBar*>>> m_dockRows;

    DECLARE_MESSAGE_MAP()
};

// The frame a window stands in, or null.
CFrameWnd* AfxGetParentFrame(const CWnd* pWnd);
// The string resource's first part (a frame's or template's title), or empty.
CString AfxResourceTitle(UINT nIDResource);
// The prompt (before "\n") or tip (after it) of a command's string.
CString AfxCommandPrompt(UINT nID);
CString AfxCommandTip(UINT nID);
