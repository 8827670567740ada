#pragma once
// CMDIFrameWnd: the main window of several documents: the toolkit's main window with a
// multiple-document area as its client. Its menu bar shows the active child's template menu (its
// own menu while no child is active); commands go to the active child first. It arranges the
// children (cascade, tile, icons, next), opens a second window on a document, lists the windows
// in its window menu and takes Ctrl+F4 (close the child) and Ctrl+F6 (next child).
#include <QRect>
#include <QSize>
#include <vector>

#include "FrameWnd.h"

class CMDIChildWnd;
class QMdiArea;
class QMdiSubWindow;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNAMIC(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    // The active child, and whether it is maximised (children share that state: a child
    // activated while the active one is maximised is maximised too).
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDICascade();
    // Place k of the cascade for a window of this size (no larger than the area): k title bars
    // down and right of the top left, starting again there when the window would leave the area.
    QRect CascadePlace(int k, QSize size) const;
    // Where a new document window of this size goes: the cascade's next place after the windows
    // shown.
    QRect NewChildPlace(QSize size, const QMdiSubWindow* except) const;
    // MDITILE_VERTICAL: side by side; MDITILE_HORIZONTAL: one above the other.
    void MDITile(int nType = MDITILE_HORIZONTAL);
    void MDIIconArrange();
    void MDINext();
    void MDIPrev();
    // The children in the order they were made (the window list's order), or in stacking order
    // from the bottom one to the top one.
    std::vector<CMDIChildWnd*> GetChildFrames(BOOL bStackingOrder = FALSE) const;
    // The window list's commands and Ctrl+F4, Ctrl+F6.
    BOOL TranslateMDISysAccel(MSG* pMsg);

    CWnd* GetMDIClient() const { return m_pMDIClient; }
    QMdiArea* GetMdiArea() const;

    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // The toolkit's main window lays out the area and the bars.
    void RecalcLayout(BOOL = TRUE) override {}
    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The class library's rule: the application's title, with the active document's title
    // when the child is not maximised (else "[child's caption]"), or the title alone.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void OnIdleUpdateCmdUI() override;

    // A child was activated or the last one went: menu, caption, views.
    virtual void OnMDIActivated(CMDIChildWnd* pActive);

    void OnWindowNew();
    void OnMDIWindowCmd(UINT nID);
    void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);

protected:
    int CascadeStep() const;
    // The window list's last entry: every window to choose from; the index chosen, or the
    // count when none was.
    size_t ChooseWindow(const std::vector<CMDIChildWnd*>& children);
    // The windows the window list shows, in their places: the first nine, or the first eight
    // and the active window ninth when it comes later.
    std::vector<CMDIChildWnd*> ListedWindows() const;
    void AppendToMenu(QMenu* menu, HMENU hMenu) override;

    CWnd* m_pMDIClient = nullptr;
    CMDIChildWnd* m_pLastActive = nullptr;
    friend class CMDIChildWnd;

    DECLARE_MESSAGE_MAP()
};
