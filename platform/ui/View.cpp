/*
 * Implements the window side of CView. Creation registers the view with the document named in the
 * creation context, and focus changes make the focused view its frame's active view. Destruction
 * clears that active view and removes the view from its document. Commands try the view's own map
 * first and then its document; painting prepares the paint DC and calls OnDraw, which base
 * printing also reaches through OnPrint.
 */
#include "View.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "CreateContext.h"
#include "Document.h"
#include "FrameWnd.h"
#include "PaintDC.h"
#include "StandardIds.h"
#include "WndState.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

namespace {
// The view a widget stands in, or null.
CView* ViewOf(QWidget* w) {
    // The walk stops at the widget's top-level window, so a view in some other window is never
    // returned.
    for (; w; w = w->parentWidget()) {
        if (WndState* st = WndState::Of(w))
            if (auto* view = dynamic_cast<CView*>(st->permanent)) return view;
        if (w->isWindow()) break;
    }
    return nullptr;
}

// A view whose window (or a control in it) takes the focus becomes its frame's active view.
void WatchFocus() {
    // The connection is made once per process, and only once an application exists; if qApp was
    // missing, a later Create tries again.
    static bool connected = false;
    if (connected || !qApp) return;
    connected = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        CView* view = ViewOf(now);
        if (!view) return;
        if (CFrameWnd* frame = view->GetParentFrame())
            if (frame->GetActiveView() != view) frame->SetActiveView(view, FALSE);
    });
}
}  // namespace

CView::CView() = default;

CView::~CView() {
    if (m_pDocument) m_pDocument->RemoveView(this);
}

CView* CView::FromFocus() { return ViewOf(QApplication::focusWidget()); }

CFrameWnd* CView::GetParentFrame() const {
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (auto* frame = dynamic_cast<CFrameWnd*>(p)) return frame;
    return nullptr;
}

BOOL CView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                   CWnd* pParentWnd, UINT nID, void* pContext) {
    WatchFocus();
    // The context is only valid during CWnd::Create, whose OnCreate reads it to join the document.
    m_pCreating = static_cast<CCreateContext*>(pContext);
    const BOOL ok =
        CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
    m_pCreating = nullptr;
    return ok;
}

int CView::OnCreate(LPCREATESTRUCT) {
    if (m_pCreating && m_pCreating->m_pCurrentDoc) m_pCreating->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    // The frame stops naming a view that goes.
    if (CFrameWnd* frame = GetParentFrame())
        if (frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
    Default();
}

// The view deletes itself when its window is gone, and its destructor then removes it from its
// document.
void CView::PostNcDestroy() { delete this; }

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo) {
    // A view that does not know its page count prints one page.
    if (pInfo)
        pInfo->m_bContinuePrinting = pInfo->m_nMaxPage != 0xFFFF || pInfo->m_nCurPage == 1;
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
    if (bActivate && pActivateView == this) {
        QWidget* w = GetWidget();
        QWidget* focus = QApplication::focusWidget();
        // Focus moves only when it is not already in the view, so a focused control inside the
        // view keeps it.
        if (w && !(focus && (focus == w || w->isAncestorOf(focus)))) SetFocus();
    }
}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
    // A command of the view writes its document's values (a print into a file, say).
    std::optional<COutputLeave::Holding> held;
    // The document's values are held only for plain commands, not for update or extra-data calls,
    // and across both the view's and the document's handlers; they are released on return.
    if (m_pDocument && nCode == CN_COMMAND && !pExtra && !pHandlerInfo)
        held.emplace(m_pDocument->OutputValues());
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // The document sees the command only when the view's own map did not handle it.
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
}
