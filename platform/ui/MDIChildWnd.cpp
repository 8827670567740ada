#include "MDIChildWnd.h"

#include <QEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "CreateContext.h"
#include "DocTemplate.h"
#include "Document.h"
#include "DocumentSubWindow.h"
#include "MDIFrameWnd.h"
#include "QtText.h"
#include "WinApp.h"
#include "WndState.h"

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace {
// The sub-window's close box and menu close the frame as WM_CLOSE does.
class SubWindowFilter : public QObject {
public:
    explicit SubWindowFilter(CMDIChildWnd* frame) : m_frame(frame) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Close) {
            e->ignore();
            if (m_frame->m_hWnd) m_frame->PostMessage(WM_CLOSE);
            return true;
        }
        // A new state (maximised, restored, minimised) is a size of its own, at once.
        if (e->type() == QEvent::WindowStateChange && m_frame->m_hWnd) {
            CRect client;
            m_frame->GetClientRect(&client);
            m_frame->SendMessage(WM_SIZE, SIZE_RESTORED,
                                 MAKELPARAM(static_cast<WORD>(client.Width()),
                                            static_cast<WORD>(client.Height())));
        }
        return QObject::eventFilter(o, e);
    }

private:
    CMDIChildWnd* m_frame;
};

}  // namespace

CMDIChildWnd::CMDIChildWnd() = default;

CMDIChildWnd::~CMDIChildWnd() {
    if (CMDIFrameWnd* mdi = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()))
        if (mdi->m_pLastActive == this) mdi->m_pLastActive = nullptr;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    QWidget* w = m_pSub ? m_pSub->window() : nullptr;
    WndState* st = w ? WndState::Of(w) : nullptr;
    return st ? dynamic_cast<CMDIFrameWnd*>(st->permanent) : nullptr;
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // A quarter smaller than the area, as the desktop would make a new document window.
    if (WndState* area = WndState::Of(cs.hwndParent)) {
        const QSize room = area->widget->size();
        if (cs.cx <= 0) cs.cx = std::max(320, room.width() * 3 / 4);
        if (cs.cy <= 0) cs.cy = std::max(240, room.height() * 3 / 4);
    }
    if (cs.cx <= 0) cs.cx = 640;
    if (cs.cy <= 0) cs.cy = 480;
    return TRUE;
}

QWidget* CMDIChildWnd::CreateWidget(const CREATESTRUCT& cs, QWidget* parent) {
    auto* area = qobject_cast<QMdiArea*>(parent);
    if (!area) return NewFrameWidget(parent);
    auto* sub = new DocumentSubWindow;
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    QWidget* inner = NewFrameWidget(nullptr);
    sub->setWidget(inner);
    auto* filter = new SubWindowFilter(this);
    filter->setParent(sub);
    sub->installEventFilter(filter);
    m_pSubFilter = filter;
    QIcon icon(QStringLiteral(":/icons/%1.png").arg(m_nIDHelp));
    if (!icon.isNull()) sub->setWindowIcon(icon);
    area->addSubWindow(sub);
    sub->hide();
    sub->resize(cs.cx, cs.cy);
    m_pSub = sub;
    return inner;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    m_strTitle = AfxResourceTitle(nIDResource);
    auto* mdi = dynamic_cast<CMDIFrameWnd*>(pParentWnd ? pParentWnd : AfxGetMainWnd());
    if (!mdi || !mdi->GetMDIClient()) return FALSE;
    if (pContext && pContext->m_pNewDocTemplate)
        m_hMenuShared = pContext->m_pNewDocTemplate->m_hMenuShared;
    const RECT rect{0, 0, 0, 0};
    if (!CreateEx(0, nullptr, m_strTitle, dwDefaultStyle & ~WS_VISIBLE, rect,
                  mdi->GetMDIClient(), 0, pContext)) {
        delete m_pSub.data();
        return FALSE;
    }
    m_bFrameCreated = TRUE;
    return TRUE;
}

BOOL CMDIChildWnd::IsMaximized() const { return m_pSub && m_pSub->isMaximized(); }
BOOL CMDIChildWnd::IsMinimized() const { return m_pSub && m_pSub->isMinimized(); }

void CMDIChildWnd::GetFrameRect(LPRECT lpRect) const {
    const QRect r = m_pSub ? m_pSub->geometry() : QRect();
    *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CMDIChildWnd::MDIActivate() {
    if (CMDIFrameWnd* mdi = GetMDIFrame()) mdi->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize() {
    if (m_pSub) m_pSub->showMaximized();
}

void CMDIChildWnd::MDIRestore() {
    if (m_pSub) m_pSub->showNormal();
}

void CMDIChildWnd::MDIDestroy() { DestroyWindow(); }

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
    if (!m_pSub) {
        CFrameWnd::ActivateFrame(nCmdShow);
        return;
    }
    CMDIFrameWnd* mdi = GetMDIFrame();
    if (nCmdShow == -1) {
        BOOL maximized = FALSE;
        CMDIChildWnd* active = mdi ? mdi->MDIGetActive(&maximized) : nullptr;
        if (m_pSub->isMinimized())
            nCmdShow = SW_RESTORE;
        else if (m_pSub->isHidden())
            nCmdShow = active && active != this && maximized ? SW_SHOWMAXIMIZED : SW_SHOW;
        else
            nCmdShow = SW_SHOW;
    }
    // Shown the first time: at the cascade's next place, wholly inside the area (its normal
    // place too when it starts maximised).
    if (!m_bPlaced && nCmdShow != SW_HIDE && mdi) {
        m_bPlaced = TRUE;
        m_pSub->setGeometry(mdi->NewChildPlace(m_pSub->size(), m_pSub));
    }
    switch (nCmdShow) {
        case SW_HIDE:
            m_pSub->hide();
            return;
        case SW_SHOWMAXIMIZED:
            // The area maximises a window it shows, not one that is still hidden.
            if (m_pSub->isHidden()) m_pSub->showNormal();
            m_pSub->showMaximized();
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            m_pSub->showMinimized();
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            m_pSub->showNormal();
            break;
        default:
            m_pSub->show();
            break;
    }
    if (mdi) mdi->MDIActivate(this);
}

BOOL CMDIChildWnd::DestroyWindow() {
    // The sub-window no longer speaks for a frame that is going.
    delete m_pSubFilter.data();
    QPointer<QMdiSubWindow> sub = m_pSub;
    QPointer<QMdiArea> area = sub ? sub->mdiArea() : nullptr;
    // The document windows share the maximised state: the window that comes forward in place
    // of a maximised one is maximised too (the area would show it restored).
    const bool wasMaximized = sub && sub->isVisible() && sub->isMaximized();
    // The active window that goes gives the activation to the one below it, the window the user
    // was in before (the toolkit would give it to the window after it in the focus chain, the
    // first one opened), before it hides: that window takes it with its keyboard where it was.
    if (sub && area && area->currentSubWindow() == sub) {
        QMdiSubWindow* below = nullptr;
        for (QMdiSubWindow* w : area->subWindowList(QMdiArea::StackingOrder))
            if (w != sub && w->isVisible()) below = w;  // the top one
        if (below) area->setActiveSubWindow(below);
    }
    WndState* st = WndState::Of(m_hWnd);
    const bool deferred = st && !st->destroying && st->depth > 0;
    // The object may be gone after this (frames delete themselves).
    const BOOL result = CFrameWnd::DestroyWindow();
    if (sub) {
        sub->hide();
        if (!deferred) {
            if (auto* area = sub->mdiArea()) area->removeSubWindow(sub);
            if (DispatchNesting() > 0)
                sub->deleteLater();
            else
                delete sub;
        }
    }
    if (wasMaximized && area) {
        QMdiSubWindow* next = area->currentSubWindow();
        if (!next || next == sub || !next->isVisible()) {
            next = nullptr;
            for (QMdiSubWindow* w : area->subWindowList(QMdiArea::StackingOrder))
                if (w != sub && w->isVisible()) next = w;  // the top one
        }
        if (next && !next->isMaximized()) {
            area->setActiveSubWindow(next);
            next->showMaximized();
        }
    }
    return result;
}

LRESULT CMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE && m_pSub) {
        wParam = m_pSub->isMinimized()   ? SIZE_MINIMIZED
                 : m_pSub->isMaximized() ? SIZE_MAXIMIZED
                                         : SIZE_RESTORED;
    }
    const LRESULT result = CFrameWnd::WindowProc(message, wParam, lParam);
    if (message == WM_SETTEXT && m_pSub && lParam)
        m_pSub->setWindowTitle(ToWindowText(CString(reinterpret_cast<const char*>(lParam))));
    // The main window's title depends on whether this window is maximised: it follows at once,
    // not at the next idle moment (which a dialog or a print can keep from coming).
    if (message == WM_SIZE && m_pSub)
        if (CMDIFrameWnd* mdi = GetMDIFrame()) mdi->OnUpdateFrameTitle(TRUE);
    return result;
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    m_bTitleStale = FALSE;
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    CDocument* doc = GetActiveDocument();
    CString text = m_strTitle;
    if (bAddToTitle && doc) {
        text = doc->GetTitle();
        if (m_nWindow > 0) {
            CString n;
            n.Format(":%d", m_nWindow);
            text += n;
        }
    }
    CString now;
    GetWindowText(now);
    if (now != text || (m_pSub && m_pSub->windowTitle() != ToWindowText(text))) SetWindowText(text);
}
