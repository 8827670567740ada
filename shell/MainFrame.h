#pragma once
// CMainFrame: the program's main window: the card files' windows inside it, four tool bars, the
// layout bar, the status bar. It keeps its placement and the bars' visibility in the profile,
// switches a document between card form and list, saves all documents and routes help. Keys
// pressed while no document window is active run the commands the key table binds them to; the
// function-key bar at the bottom shows those of F1-F12.
#include <QPointer>

#include "FuncBar.h"
#include "MDIFrameWnd.h"
#include "StatusBar.h"
#include "ToolBar.h"

class CDocTemplate;

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // Places the window as Settings\WindowPos says and shows it; a show command other than
    // normal wins over the stored one. Without a stored placement of ten numbers the window is
    // shown with the given command.
    void RestorePlacement(int nCmdShow);
    // Settings\WindowPos as it is written at close.
    CString FormatPlacement() const;
    // Ten comma-separated numbers, or FALSE.
    static BOOL ParsePlacement(const CString& text, WINDOWPLACEMENT& wp);
    // Shows or hides the layout bar at once.
    void ShowLayoutBar(BOOL bShow);
    // The active document in a view of the class: that view's frame is activated; otherwise
    // the template makes a new frame for it.
    void ShowDocumentView(CDocTemplate* pTemplate, const CRuntimeClass* pViewClass);
    // Opens a help page: topic N's page, or the index.
    void OpenHelpPage(UINT nTopic);
    // Opens a help page with the desktop's opener; when it cannot, at once or once the opener
    // has given up, the user is told which page and why.
    void OpenHelpFile(const CString& page);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;
    void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) override;
    // A document whose settings carry a title shows that title alone.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // The card counter in the status bar shows the active document window's numbers; it is
    // empty while no document window is active.
    void OnMDIActivated(CMDIChildWnd* pActive) override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnClose();
    void OnRButtonDown(UINT nFlags, CPoint point);
    LRESULT OnHelpMessage(WPARAM wParam, LPARAM lParam);

    void OnViewCard();
    void OnViewList();
    void OnViewPrintCustom();
    void OnUpdateNeedsDocument(CCmdUI* pCmdUI);
    // The kana, caps, num and scroll lock panes of the status bar.
    void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    void OnToggleNormal();
    void OnToggleMini();
    void OnToggleExtend();
    void OnToggleArrow();
    void OnUpdateNormal(CCmdUI* pCmdUI);
    void OnUpdateMini(CCmdUI* pCmdUI);
    void OnUpdateExtend(CCmdUI* pCmdUI);
    void OnUpdateArrow(CCmdUI* pCmdUI);
    void OnSaveAll();
    void OnHelpKeyword();
    void OnWebPage(UINT nID);
    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();
    void OnToggleFuncBar();
    void OnUpdateFuncBar(CCmdUI* pCmdUI);
    void OnRefreshFuncBar();
    void OnKeyCustomize();
    void OnCommandLine();
    // The options sheet: its values written back and the active document refreshed on OK.
    void OnOptions();
    // Asks the maker's server whether a newer version is out.
    void OnCheckVersion();

    CStatusBar m_wndStatusBar;
    CToolBar m_wndNormalBar;
    CToolBar m_wndArrowBar;
    CToolBar m_wndExtendBar;
    CToolBar m_wndMiniBar;
    CToolBar m_wndLayoutBar;
    CFuncBar m_wndFuncBar;
    int m_nNormal = 0;
    int m_nArrow = 1;
    int m_nExtend = 1;
    int m_nMini = 1;

protected:
    // A key while no document window is active: its bound command is posted (TRUE), or it goes
    // on (FALSE) when it has no binding or one to command 0.
    virtual BOOL DispatchKey(MSG* pMsg);
    // The function-key bar, created and set up (step 7 of the creation); FALSE when it cannot be.
    BOOL CreateFuncBar();

private:
    void ToggleBar(CToolBar& bar, int& flag);
    void UpdateBar(CCmdUI* pCmdUI, CToolBar& bar, int& flag);
    CString HelpFolder() const;
    // Shift and Ctrl presses and releases refresh the function-key bar at once.
    QPointer<QObject> m_pModifierFilter;

    DECLARE_MESSAGE_MAP()
};
