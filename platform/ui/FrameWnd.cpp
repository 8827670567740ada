// CFrameWnd: creation, views, routing, the caption, closing, placement, dropped files, help.
#include "FrameWnd.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QToolBar>
#include <QStatusTipEvent>

#include "Clipboard.h"
#include "Codec932.h"
#include "CmdUI.h"
#include "ControlBar.h"
#include "CreateContext.h"
#include "Document.h"
#include "HostServices.h"
#include "Paths.h"
#include "QtText.h"
#include "StringTable.h"
#include "View.h"
#include "WinApp.h"
#include "WndState.h"
#include "WndWidget.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_SETFOCUS()
ON_WM_INITMENUPOPUP()
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_MESSAGE(WM_DROPFILES, OnDropFilesMessage)
ON_COMMAND_EX_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnBarCheck)
ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
END_MESSAGE_MAP()

namespace {

// The frame's events that are not window messages: status tips (menu and bar prompts).
class FrameFilter : public QObject {
public:
    // The frame is held by a raw pointer; the filter is parented to the main window and goes with
    // it.
    explicit FrameFilter(CFrameWnd* frame) : m_frame(frame) {}

    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
            case QEvent::StatusTip:
                // The tip goes to the frame's message text and the event is consumed, so the
                // toolkit does no handling of its own.
                m_frame->SetMessageText(FromQString(static_cast<QStatusTipEvent*>(e)->tip()));
                return true;
            default:
                return QObject::eventFilter(o, e);
        }
    }

private:
    CFrameWnd* m_frame;
};

// The frames that show a document.
int FrameCountOf(CDocument* doc) {
    // Counts distinct frames: two views of a document in one frame and a third in another frame
    // give 2.
    std::vector<CFrameWnd*> frames;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
        CFrameWnd* f = doc->GetNextView(pos)->GetParentFrame();
        if (f && std::find(frames.begin(), frames.end(), f) == frames.end()) frames.push_back(f);
    }
    return static_cast<int>(frames.size());
}

}  // namespace

CFrameWnd* AfxGetParentFrame(const CWnd* pWnd) {
    // The search starts at the parent, so a frame passed in is never returned itself; the nearest
    // frame above it is.
    for (CWnd* p = pWnd ? pWnd->GetParent() : nullptr; p; p = p->GetParent())
        if (auto* frame = dynamic_cast<CFrameWnd*>(p)) return frame;
    return nullptr;
}

CString AfxResourceTitle(UINT nIDResource) {
    const CString* s = FindStringResource(nIDResource);
    if (!s) return CString();
    const int nl = s->Find('\n');
    // The title is the text before the first newline, or the whole string when there is none.
    return nl < 0 ? *s : s->Left(nl);
}

CString AfxCommandPrompt(UINT nID) {
    const CString* s = FindStringResource(nID);
    if (!s) return CString();
    const int nl = s->Find('\n');
    // The prompt is split the same way as the title: "Open\nOpen file" gives "Open".
    return nl < 0 ? *s : s->Left(nl);
}

CString AfxCommandTip(UINT nID) {
    const CString* s = FindStringResource(nID);
    if (!s) return CString();
    const int nl = s->Find('\n');
    // The tip is the text after the first newline, so "Open\nOpen file" gives "Open file"; with no
    // newline it is empty.
    return nl < 0 ? CString() : s->Mid(nl + 1);
}

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
    // Bars that outlive the frame forget it as their dock site.
    for (CControlBar* bar : m_listControlBars) bar->m_pDockSite = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Creation.

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // Only a top-level frame with no size given gets 800 by 600.
    if (!cs.hwndParent) {
        if (cs.cx <= 0) cs.cx = 800;
        if (cs.cy <= 0) cs.cy = 600;
    }
    return TRUE;
}

QWidget* CFrameWnd::CreateWidget(const CREATESTRUCT& cs, QWidget* parent) {
    if (parent) return NewFrameWidget(parent);
    auto* w = new QMainWindow(nullptr);
    // Closing the toolkit window does not delete the widget by itself.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* filter = new FrameFilter(this);
    filter->setParent(w);
    w->installEventFilter(filter);
    m_pEventFilter = filter;
    (void)cs;
    return w;
}

QMainWindow* CFrameWnd::GetMainWindowWidget() const { return qobject_cast<QMainWindow*>(GetWidget()); }

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    m_strTitle = AfxResourceTitle(nIDResource);
    // The caption is the resource's first line, else the application name.
    if (m_strTitle.IsEmpty())
        if (CWinApp* app = AfxGetApp()) m_strTitle = app->m_strAppName;
    if (!pParentWnd) {
        // Only a top-level frame loads a menu, and failing to load it fails the whole frame.
        if (!m_menuDefault.LoadMenu(nIDResource)) return FALSE;
        m_hMenuDefault = m_menuDefault.m_hMenu;
    }
    const RECT rect{0, 0, 0, 0};
    if (!CreateEx(0, nullptr, m_strTitle, dwDefaultStyle, rect, pParentWnd, 0, pContext))
        return FALSE;
    // Set only after creation succeeds; PostNcDestroy deletes the frame only when it is set.
    m_bFrameCreated = TRUE;
    if (!pParentWnd) {
        OnUpdateFrameMenu(nullptr);
        SetMessageText(AFX_IDS_IDLEMESSAGE);
    }
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    auto* context = static_cast<CCreateContext*>(lpcs ? lpcs->lpCreateParams : nullptr);
    // Returning -1 makes window creation fail when the client area cannot be made.
    if (!OnCreateClient(lpcs, context)) return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (pContext && pContext->m_pNewViewClass) {
        if (!CreateView(pContext, AFX_IDW_PANE_FIRST)) return FALSE;
    }
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    if (!pContext || !pContext->m_pNewViewClass) return nullptr;
    // The view class is made through its runtime class; an object that is not a window gives
    // nullptr.
    auto* view = dynamic_cast<CWnd*>(pContext->m_pNewViewClass->CreateObject());
    if (!view) return nullptr;
    const RECT rect{0, 0, 0, 0};
    // A view that cannot be made has already gone with its window.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, this, nID, pContext))
        return nullptr;
    return view;
}

CWnd* CFrameWnd::GetDescendantWindow(UINT nID) const {
    QWidget* w = GetWidget();
    if (!w) return nullptr;
    for (QWidget* child : w->findChildren<QWidget*>()) {
        WndState* st = WndState::Of(child);
        // The first descendant in findChildren order with the id wins, skipping windows being
        // destroyed and widgets with no permanent window object.
        if (st && st->id == nID && !st->destroying && st->permanent) return st->permanent;
    }
    return nullptr;
}

QWidget* CFrameWnd::NewFrameWidget(QWidget* parent) {
    // A frame is no Tab stop: Tab moves among the controls of its views, not to the frame.
    auto* w = new WndWidget(parent);
    w->setFocusPolicy(Qt::ClickFocus);
    return w;
}

// ---------------------------------------------------------------------------------------------
// Views.

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* old = m_pViewActive;
    // Setting the same view again does nothing; otherwise the old view hears of it before the new
    // one, and bNotify FALSE skips both.
    if (pViewNew == old) return;
    m_pViewActive = pViewNew;
    if (bNotify && old) old->OnActivateView(FALSE, pViewNew, old);
    if (bNotify && pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

void CFrameWnd::OnSetFocus(CWnd*) {
    // The focus goes on to the active view, which looks the keys up; the frame itself does not.
    CView* view = GetActiveView();
    QWidget* w = view ? view->GetWidget() : nullptr;
    if (w && w->isVisible() && w->isEnabled()) {
        view->SetFocus();
        return;
    }
    Default();
}

CDocument* CFrameWnd::GetActiveDocument() {
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    CView* view = GetActiveView();
    if (!view) {
        // With no active view yet, the first pane becomes active without notifications.
        view = dynamic_cast<CView*>(GetDescendantWindow(AFX_IDW_PANE_FIRST));
        if (view) SetActiveView(view, FALSE);
    }
    if (bMakeVisible) {
        // WM_INITIALUPDATE goes to every descendant, not only direct children, and only when the
        // frame is shown.
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
        ActivateFrame(-1);
        // The active view is told it is active, with itself as both the new and the old view.
        if (CView* active = GetActiveView()) active->OnActivateView(TRUE, active, active);
    }
    // Frame counts and the caption are updated whether or not the frame is shown.
    if (pDoc) pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    // -1 shows a hidden frame normally, restores a minimised one and leaves a shown one as it is.
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    // An nCmdShow still at -1 here means a frame already shown and not minimised: it is only
    // brought to the top.
    if (nCmdShow != -1) ShowWindow(nCmdShow);
    BringWindowToTop();
}

// ---------------------------------------------------------------------------------------------
// Routing.

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
    // Commands try the active view first, then the frame's own map, then the application.
    if (CView* view = GetActiveView())
        if (view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (RoutesToApplication())
        if (CWinApp* app = AfxGetApp()) return app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const int code = static_cast<int>(HIWORD(wParam));
    // A command from a menu, a key or a bar that has become disabled does not run.
    if (code == CN_COMMAND && lParam == 0 && id != 0 && !IsCommandEnabled(this, id)) return TRUE;
    return CWnd::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// The caption.

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    // The stale flag is cleared even when FWS_ADDTOTITLE is absent and the caption stays as it is.
    m_bTitleStale = FALSE;
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    CDocument* doc = GetActiveDocument();
    if (bAddToTitle && doc)
        UpdateFrameTitleForDocument(doc->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName) {
    CString text = m_strTitle;
    if (lpszDocName && *lpszDocName) {
        text = lpszDocName;
        // Example: title "App", document "a.txt" and window number 2 give "App - a.txt:2"; window
        // number 0 adds no suffix, and no document name leaves just the title.
        if (m_nWindow > 0) {
            CString n;
            n.Format(":%d", m_nWindow);
            text += n;
        }
        if (!m_strTitle.IsEmpty()) text = m_strTitle + " - " + text;
    }
    // The title shown counts too: the toolkit puts back the one it had when a maximised
    // document window is restored.
    CString now;
    GetWindowText(now);
    QWidget* w = GetWidget();
    if (now != text || (w && w->isWindow() && w->windowTitle() != ToWindowText(text)))
        SetWindowText(text);
}

void CFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState*) {
    if (m_bPreviewMode == bPreview) return;
    m_bPreviewMode = bPreview;
    QMainWindow* mw = GetMainWindowWidget();
    if (!mw) return;
    // The tool bars give way to the preview's own bar, and come back after it.
    if (bPreview) {
        m_previewHiddenBars.clear();
        // Only direct-child tool bars that are visible are hidden and remembered, so bars hidden
        // before the preview stay hidden after it.
        for (QToolBar* bar : mw->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
            if (bar->isVisible()) {
                m_previewHiddenBars.push_back(bar);
                bar->hide();
            }
    } else {
        // QPointer skips bars deleted during the preview.
        for (const QPointer<QToolBar>& bar : m_previewHiddenBars)
            if (bar) bar->show();
        m_previewHiddenBars.clear();
    }
}

// ---------------------------------------------------------------------------------------------
// Closing.

void CFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    CDocument* doc = GetActiveDocument();
    // The document may veto closing this frame.
    if (doc && !doc->CanCloseFrame(this)) return;
    // Closing the main frame saves every modified document, closes all documents and destroys the
    // frame; declining to save cancels the close.
    if (app && app->m_pMainWnd == this) {
        if (!app->SaveAllModified()) return;
        app->CloseAllDocuments(FALSE);
        DestroyWindow();
        return;
    }
    if (doc) {
        if (FrameCountOf(doc) <= 1) {
            // The document's last frame: the document closes, and the frame with it.
            doc->OnCloseDocument();
            return;
        }
        // A frame that is not the document's last one tells the document before it goes.
        doc->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {
    CWinApp* app = AfxGetApp();
    // Destroying the main frame ends the application's event loop.
    if (app && app->m_pMainWnd == this) QCoreApplication::quit();
    Default();
}

void CFrameWnd::PostNcDestroy() {
    if (CWinApp* app = AfxGetApp())
        if (app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
    if (m_bFrameCreated) delete this;
}

void CFrameWnd::OnSize(UINT, int, int) {
    // Default handling runs first, so the layout is computed against the new size.
    Default();
    RecalcLayout();
}

void CFrameWnd::RecalcLayout(BOOL) {
    QMainWindow* mw = GetMainWindowWidget();
    CWnd* pane = GetDescendantWindow(AFX_IDW_PANE_FIRST);
    if (mw) {
        // The first pane becomes the central widget only when it is not already, so repeated
        // layouts leave the widget in place.
        if (pane && mw->centralWidget() != pane->GetWidget()) mw->setCentralWidget(pane->GetWidget());
        return;
    }
    // A frame inside another window: its first pane fills it.
    if (pane && pane->GetParent() == this) {
        CRect client;
        GetClientRect(&client);
        pane->MoveWindow(&client);
    }
}

// ---------------------------------------------------------------------------------------------
// Placement.

BOOL CFrameWnd::GetWindowPlacement(WINDOWPLACEMENT* wp) const {
    QWidget* w = GetWidget();
    if (!w || !wp) return FALSE;
    wp->length = sizeof(WINDOWPLACEMENT);
    wp->flags = w->isMaximized() ? WPF_RESTORETOMAXIMIZED : 0;
    wp->showCmd = w->isMinimized()   ? SW_SHOWMINIMIZED
                  : w->isMaximized() ? SW_SHOWMAXIMIZED
                                     : SW_SHOWNORMAL;
    // Minimised and maximised positions are reported as -1 each.
    wp->ptMinPosition = POINT{-1, -1};
    wp->ptMaxPosition = POINT{-1, -1};
    // For a top-level window the normal geometry gives the restored rectangle even while it is
    // maximised; an invalid one falls back to the current geometry.
    const QRect r = w->isWindow() ? w->normalGeometry() : w->geometry();
    const QRect g = r.isValid() ? r : w->geometry();
    wp->rcNormalPosition = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return TRUE;
}

BOOL CFrameWnd::SetWindowPlacement(const WINDOWPLACEMENT* wp) {
    QWidget* w = GetWidget();
    if (!w || !wp) return FALSE;
    const RECT& r = wp->rcNormalPosition;
    // An empty or inverted rectangle leaves the geometry unchanged.
    if (r.right > r.left && r.bottom > r.top)
        w->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    switch (wp->showCmd) {
        case SW_HIDE:
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            // A minimised window that was maximised keeps both states, so restoring it returns to
            // maximised.
            w->setWindowState((wp->flags & WPF_RESTORETOMAXIMIZED) ? Qt::WindowMinimized |
                                                                         Qt::WindowMaximized
                                                                   : Qt::WindowMinimized);
            w->show();
            break;
        case SW_SHOWMAXIMIZED:
            w->showMaximized();
            break;
        default:
            w->showNormal();
            break;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Dropped files.

LRESULT CFrameWnd::OnDropFilesMessage(WPARAM wParam, LPARAM) {
    OnDropFiles(reinterpret_cast<HDROP>(wParam));
    return 0;
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo) {
    // An index of 0xFFFFFFFF asks for the number of files.
    const UINT count = DragQueryFile(hDropInfo, 0xFFFFFFFF, nullptr, 0);
    std::vector<CString> names;
    for (UINT i = 0; i < count; ++i) {
        const UINT len = DragQueryFile(hDropInfo, i, nullptr, 0);
        CString name;
        // The buffer has len + 1 characters to hold the terminator.
        DragQueryFile(hDropInfo, i, name.GetBuffer(static_cast<int>(len) + 1), len + 1);
        name.ReleaseBuffer();
        names.push_back(name);
    }
    // All names are copied before DragFinish releases the drop.
    DragFinish(hDropInfo);
    if (QWidget* w = GetWidget()) w->activateWindow();
    CWinApp* app = AfxGetApp();
    // The frame is activated first, then each file is opened through the application in the order
    // dropped.
    for (const CString& name : names)
        if (app) app->OpenDocumentFile(name);
}

// ---------------------------------------------------------------------------------------------
// Help.

void CFrameWnd::WinHelp(DWORD_PTR, UINT) {}

void CFrameWnd::OnHelp() {
    // The help id is the resource id LoadFrame stored, offset as shown.
    if (CWinApp* app = AfxGetApp()) app->WinHelp(0x20000 + m_nIDHelp, HELP_CONTEXT);
}

void CFrameWnd::OnHelpFinder() {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(0, HELP_FINDER);
}

// Context help does the same as OnHelp.
void CFrameWnd::OnContextHelp() { OnHelp(); }
