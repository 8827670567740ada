/*
 * Puts a multiple-document area into the main window and maps the class library's MDI frame calls
 * onto Qt's QMdiArea. OnCreateClient makes the area, registers it as the client window and hooks
 * its activation signal, so a change of active subwindow runs OnMDIActivated, which tells the old
 * and new views and refreshes the menu and caption. Subwindows are turned into CMDIChildWnd
 * objects through their WndState, so arrangement, the window list and command routing all work on
 * child frames, and commands reach the active child before the frame. The window menu lists up to
 * nine children, each posting an id from AFX_IDM_FIRST_MDICHILD that OnCommand turns back into an
 * activation.
 */
#include "MDIFrameWnd.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <algorithm>

#include "CmdUI.h"
#include "Codec932.h"
#include "Document.h"
#include "DocTemplate.h"
#include "DocumentSubWindow.h"
#include "HostServices.h"
#include "MDIChildWnd.h"
#include "QtText.h"
#include "SelectWindowDialog.h"
#include "View.h"
#include "VirtualKeys.h"
#include "WndState.h"

IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
ON_COMMAND_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_NEW, ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

namespace {
// Count of children the window menu lists by number; AFX_IDM_FIRST_MDICHILD plus this count is the
// id of the extra entry that opens the dialog over every window.
constexpr UINT kMaxListedWindows = 9;

// A right click on the area's empty background belongs to the frame, as on the desktop where
// the area is the frame's client.
class AreaClickFilter : public QObject {
public:
    explicit AreaClickFilter(CMDIFrameWnd* frame) : m_frame(frame) {}
    // Only right-button presses are taken: the point is mapped from the viewport into the frame
    // widget's coordinates, packed with MAKELPARAM and sent as WM_RBUTTONDOWN, and the press is
    // consumed; other presses return false so the viewport still handles them, and other event
    // types go to the base filter.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonPress) return QObject::eventFilter(o, e);
        auto* me = static_cast<QMouseEvent*>(e);
        auto* viewport = qobject_cast<QWidget*>(o);
        if (me->button() != Qt::RightButton || !viewport || !m_frame->GetWidget()) return false;
        const QPoint p = viewport->mapTo(m_frame->GetWidget(), me->position().toPoint());
        m_frame->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON,
                             MAKELPARAM(static_cast<WORD>(p.x()), static_cast<WORD>(p.y())));
        return true;
    }

private:
    // Not owned; the filter itself is parented to the area, so it goes when the area does.
    CMDIFrameWnd* m_frame;
};

// Maps a subwindow to its child frame through the WndState of the widget it holds; null for no
// subwindow, no widget, no state, a window being destroyed or a permanent object that is not a
// CMDIChildWnd, so every caller can simply skip such subwindows.
CMDIChildWnd* ChildOf(QMdiSubWindow* sub) {
    if (!sub || !sub->widget()) return nullptr;
    WndState* st = WndState::Of(sub->widget());
    return st && !st->destroying ? dynamic_cast<CMDIChildWnd*>(st->permanent) : nullptr;
}

// A maximised window restored for an arrangement, the caret where it was (the active window's
// keys stay in the value they were typed into).
void Restore(QMdiSubWindow* sub) {
    // A subwindow with no child frame is only shown normal by Qt.
    if (CMDIChildWnd* child = ChildOf(sub))
        child->MDIRestore();
    else
        sub->showNormal();
}
}  // namespace

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() = default;

// Null before OnCreateClient has registered the area or when that failed; every caller below
// checks it.
QMdiArea* CMDIFrameWnd::GetMdiArea() const {
    return m_pMDIClient ? qobject_cast<QMdiArea*>(m_pMDIClient->GetWidget()) : nullptr;
}

// Both creation arguments are unused; without a QMainWindow nothing is made and creation fails.
BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
    QMainWindow* mw = GetMainWindowWidget();
    if (!mw) return FALSE;
    auto* area = new QMdiArea(mw);
    area->setObjectName(QStringLiteral("mdiClient"));
    mw->setCentralWidget(area);
    auto* clicks = new AreaClickFilter(this);
    // Parenting the filter to the area deletes it with the area.
    clicks->setParent(area);
    area->viewport()->installEventFilter(clicks);
    // m_pMDIClient is what GetMdiArea reads, so the area is reachable through the frame only from
    // here on.
    m_pMDIClient = FromHandle(RegisterWidget(area, AFX_IDW_PANE_FIRST, WndKind::Custom));
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [this, area](QMdiSubWindow* s) {
        // The area reports none while the application is inactive; the child stays current.
        if (!s && area->currentSubWindow()) return;
        // Held by QPointer so that, if the subwindow is destroyed while OnMDIActivated runs,
        // data() yields null and Activated is not called on it.
        QPointer<QMdiSubWindow> active = s;
        OnMDIActivated(ChildOf(s));
        if (auto* document = dynamic_cast<DocumentSubWindow*>(active.data())) document->Activated();
    });
    // Reports whether registration produced a client window.
    return m_pMDIClient != nullptr;
}

// Subwindows that ChildOf rejects are left out, so the result can hold fewer entries than the area
// has subwindows.
std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames(BOOL bStackingOrder) const {
    std::vector<CMDIChildWnd*> children;
    if (QMdiArea* area = GetMdiArea())
        for (QMdiSubWindow* sub : area->subWindowList(bStackingOrder ? QMdiArea::StackingOrder
                                                                     : QMdiArea::CreationOrder))
            if (CMDIChildWnd* child = ChildOf(sub)) children.push_back(child);
    return children;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
    QMdiArea* area = GetMdiArea();
    QMdiSubWindow* sub = area ? area->currentSubWindow() : nullptr;
    CMDIChildWnd* child = ChildOf(sub);
    // False when no child is active; sub is non-null whenever child is, because ChildOf returns
    // null for a null subwindow.
    if (pbMaximized) *pbMaximized = child && sub->isMaximized();
    return child;
}

// Only a child frame that has a subwindow is activated. OnMDIActivated is called directly only
// when m_pLastActive does not yet match the active child, so work the area's signal handler
// already did is not repeated.
void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
    auto* child = dynamic_cast<CMDIChildWnd*>(pWndActivate);
    QMdiArea* area = GetMdiArea();
    if (!child || !area || !child->GetSubWindow()) return;
    area->setActiveSubWindow(child->GetSubWindow());
    if (MDIGetActive() != m_pLastActive) OnMDIActivated(MDIGetActive());
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
    if (auto* child = dynamic_cast<CMDIChildWnd*>(pWnd)) child->MDIMaximize();
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
    if (auto* child = dynamic_cast<CMDIChildWnd*>(pWnd)) child->MDIRestore();
}

int CMDIFrameWnd::CascadeStep() const {
    QMdiArea* area = GetMdiArea();
    QStyle* style = area ? area->style() : nullptr;
    // The cascade offset is the style's title bar height, kept at least 1 so CascadePlace never
    // divides by zero; 20 pixels when there is no area or style.
    return style ? std::max(style->pixelMetric(QStyle::PM_TitleBarHeight), 1) : 20;
}

QRect CMDIFrameWnd::CascadePlace(int k, QSize size) const {
    QMdiArea* area = GetMdiArea();
    if (!area) return QRect(QPoint(0, 0), size);
    // A window larger than the area is made as large as the area; one that would leave the area
    // at its step starts again at the top left.
    const QRect room = area->viewport()->rect();
    // Bounding to the room and then growing to 1x1 keeps a non-empty size even for an empty
    // viewport.
    size = size.boundedTo(room.size()).expandedTo(QSize(1, 1));
    const int step = CascadeStep();
    // Number of offsets that still fit on both axes. Example: room 800x600, size 600x450, step 20
    // gives min(200/20, 150/20) + 1 = 8 places, so k = 9 wraps to 1 and lands at (20, 20).
    const int places = std::min((room.width() - size.width()) / step,
                               (room.height() - size.height()) / step) +
                      1;
    k %= std::max(places, 1);
    return QRect(QPoint(k * step, k * step), size);
}

// Counts visible, non-minimised subwindows other than except and uses that count as the cascade
// index, so with none shown the new window goes to the top left.
QRect CMDIFrameWnd::NewChildPlace(QSize size, const QMdiSubWindow* except) const {
    int shown = 0;
    if (QMdiArea* area = GetMdiArea())
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub != except && sub->isVisible() && !sub->isMinimized()) ++shown;
    return CascadePlace(shown, size);
}

void CMDIFrameWnd::MDICascade() {
    QMdiArea* area = GetMdiArea();
    if (!area) return;
    // The front window ends in front, lowest and furthest right; the others stay behind it
    // with their title bars showing.
    std::vector<QMdiSubWindow*> subs;
    // Stacking order runs from the bottom window to the top one, so raising each in turn below
    // keeps the old order and leaves the former top window in front, placed last.
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder)) {
        if (sub->isHidden() || sub->isMinimized()) continue;
        // Maximised windows are restored first so they take part as normal windows; hidden and
        // minimised ones are left where they are.
        if (sub->isMaximized()) Restore(sub);
        subs.push_back(sub);
    }
    if (subs.empty()) return;
    // Each window as large as three quarters of the area (the toolkit's own cascade would make
    // windows that never had a normal size bare title bars), one title bar's height down and
    // right of the one before.
    const QRect room = area->viewport()->rect();
    // Example: a viewport of 800x600 gives every window 600x450.
    const QSize size(std::max(room.width() * 3 / 4, 1), std::max(room.height() * 3 / 4, 1));
    int k = 0;
    for (QMdiSubWindow* sub : subs) {
        sub->setGeometry(CascadePlace(k++, size));
        sub->raise();
    }
}

// Windows are tiled in creation order; any nType other than MDITILE_VERTICAL stacks them one above
// the other.
void CMDIFrameWnd::MDITile(int nType) {
    QMdiArea* area = GetMdiArea();
    if (!area) return;
    std::vector<QMdiSubWindow*> subs;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isHidden() || sub->isMinimized()) continue;
        if (sub->isMaximized()) Restore(sub);
        subs.push_back(sub);
    }
    if (subs.empty()) return;
    const QRect room = area->viewport()->rect();
    const int n = static_cast<int>(subs.size());
    for (int i = 0; i < n; ++i) {
        if (nType == static_cast<int>(MDITILE_VERTICAL)) {
            // Side by side.
            const int w = room.width() / n;
            // Each gets the rounded-down share and the last takes the remainder: width 1000 with
            // three windows gives x = 0, 333, 666 and widths 333, 333, 334.
            const int x = i * w;
            subs[static_cast<size_t>(i)]->setGeometry(x, 0, i == n - 1 ? room.width() - x : w,
                                                      room.height());
        } else {
            // One above the other.
            const int h = room.height() / n;
            const int y = i * h;
            subs[static_cast<size_t>(i)]->setGeometry(0, y, room.width(),
                                                      i == n - 1 ? room.height() - y : h);
        }
    }
}

// Lines minimised subwindows along the bottom of the viewport, left to right in creation order,
// each at its current size; x only grows, so there is no second row.
void CMDIFrameWnd::MDIIconArrange() {
    QMdiArea* area = GetMdiArea();
    if (!area) return;
    const QRect room = area->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized()) continue;
        const QSize size = sub->size();
        sub->move(x, room.height() - size.height());
        x += size.width();
    }
}

void CMDIFrameWnd::MDINext() {
    if (QMdiArea* area = GetMdiArea()) area->activateNextSubWindow();
}

void CMDIFrameWnd::MDIPrev() {
    if (QMdiArea* area = GetMdiArea()) area->activatePreviousSubWindow();
}

// Handles only key-down messages with Ctrl held and Alt not held (the high bit of GetKeyState),
// and only while a child is active; anything else returns FALSE so normal processing goes on.
BOOL CMDIFrameWnd::TranslateMDISysAccel(MSG* pMsg) {
    if (!pMsg || pMsg->message != WM_KEYDOWN) return FALSE;
    if (!(GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000)) return FALSE;
    const UINT vk = static_cast<UINT>(pMsg->wParam);
    CMDIChildWnd* child = MDIGetActive();
    if (!child) return FALSE;
    // VK_F1 + 3 is F4; the close is posted rather than sent, so the child closes after this
    // message has been handled.
    if (vk == VK_F1 + 3) {
        child->PostMessage(WM_CLOSE);
        return TRUE;
    }
    // VK_F1 + 5 is F6; Shift walks backwards through the area's order.
    if (vk == VK_F1 + 5) {
        if (GetKeyState(VK_SHIFT) & 0x8000)
            MDIPrev();
        else
            MDINext();
        return TRUE;
    }
    return FALSE;
}

// Does not call CFrameWnd::PreTranslateMessage; only these accelerators are consumed here.
BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) { return TranslateMDISysAccel(pMsg); }

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* child = MDIGetActive();
    // Without an active child the frame itself is the active frame.
    return child ? static_cast<CFrameWnd*>(child) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveDocument() : nullptr;
}

// The active child gets the first chance at every command and update; the frame's own routing runs
// only when the child does not handle it.
BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
    if (CMDIChildWnd* child = MDIGetActive())
        if (child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // Window-list ids arrive with notification code 0: offsets 0 to 8 index ListedWindows, rebuilt
    // at this moment, and offset 9 opens the chooser over every child. Example:
    // AFX_IDM_FIRST_MDICHILD + 2 activates the third entry, shown as "&3".
    if (HIWORD(wParam) == 0 && id >= AFX_IDM_FIRST_MDICHILD &&
        id <= AFX_IDM_FIRST_MDICHILD + kMaxListedWindows) {
        const size_t index = id - AFX_IDM_FIRST_MDICHILD;
        if (index == kMaxListedWindows) {
            const std::vector<CMDIChildWnd*> children = GetChildFrames();
            const size_t chosen = ChooseWindow(children);
            // ChooseWindow returns the count when nothing was chosen, which fails this test.
            if (chosen < children.size()) children[chosen]->ActivateFrame(-1);
        } else {
            const std::vector<CMDIChildWnd*> listed = ListedWindows();
            if (index < listed.size()) listed[index]->ActivateFrame(-1);
        }
        // An id past the list is still reported as handled, so it does not reach the base class.
        return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

// Captions go in GetChildFrames order; active stays -1 when no child in the list is the active
// one. Cancel or a negative choice gives children.size().
size_t CMDIFrameWnd::ChooseWindow(const std::vector<CMDIChildWnd*>& children) {
    std::vector<CString> captions;
    int active = -1;
    for (CMDIChildWnd* child : children) {
        if (child == MDIGetActive()) active = static_cast<int>(captions.size());
        CString caption;
        child->GetWindowText(caption);
        captions.push_back(caption);
    }
    CSelectWindowDialog dlg(std::move(captions), active, this);
    if (dlg.DoModal() != IDOK || dlg.m_nChosen < 0) return children.size();
    return static_cast<size_t>(dlg.m_nChosen);
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::ListedWindows() const {
    std::vector<CMDIChildWnd*> windows = GetChildFrames();
    if (windows.size() <= kMaxListedWindows) return windows;
    CMDIChildWnd* active = MDIGetActive();
    // Example: with twelve children and the active one eleventh, the first eight are kept and the
    // ninth place is given to the active child; with the active child among the first nine the
    // list is simply cut to nine.
    const bool later = std::find(windows.begin() + kMaxListedWindows, windows.end(), active) != windows.end();
    windows.resize(kMaxListedWindows);
    if (later) windows.back() = active;
    return windows;
}

void CMDIFrameWnd::OnMDIActivated(CMDIChildWnd* pActive) {
    CMDIChildWnd* old = m_pLastActive;
    // Updated before any view is told, so a comparison against m_pLastActive made during the
    // views' handlers already sees the new child.
    m_pLastActive = pActive;
    if (old != pActive) {
        CView* oldView = old ? old->GetActiveView() : nullptr;
        CView* newView = pActive ? pActive->GetActiveView() : nullptr;
        // A click into a view of the window that was not active gave that view the focus as it
        // made the window active: that view is the window's active one now, as the mouse's
        // activation makes it, and keeps the focus the click gave.
        CView* focused = pActive ? CView::FromFocus() : nullptr;
        // Only a focused view inside the newly active child replaces its active view; focus
        // elsewhere leaves the child's own active view.
        if (focused && focused != newView && focused->GetParentFrame() == pActive) {
            pActive->SetActiveView(focused, FALSE);
            newView = focused;
        }
        // The old view is deactivated before the new one is activated, each being told both views;
        // none of this happens when the same child is reported again.
        if (oldView) oldView->OnActivateView(FALSE, newView, oldView);
        if (newView) newView->OnActivateView(TRUE, newView, oldView);
    }
    // Menu and caption are refreshed on every call, repeats included; with no active child no
    // shared menu is passed.
    OnUpdateFrameMenu(pActive ? pActive->m_hMenuShared : nullptr);
    OnUpdateFrameTitle(TRUE);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    // Cleared before the style check, so the title counts as current even when the frame adds
    // nothing to it.
    m_bTitleStale = FALSE;
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    BOOL maximized = FALSE;
    CMDIChildWnd* child = MDIGetActive(&maximized);
    CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    if (bAddToTitle && child && !maximized && doc) {
        UpdateFrameTitleForDocument(doc->GetTitle());
        return;
    }
    if (child && maximized) {
        // The maximised child's caption joins the main one, as the desktop shows it.
        CString caption;
        child->GetWindowText(caption);
        CString text = m_strTitle;
        // Example: title "App" and child caption "a.txt:2" give "App - [a.txt:2]"; an empty
        // caption leaves the title alone.
        if (!caption.IsEmpty()) text += " - [" + caption + "]";
        // Compared first because the idle pass calls this every time, and the text is set only
        // when it differs.
        if (GetWidget()->windowTitle() != ToWindowText(text)) SetWindowText(text);
        return;
    }
    // Neither case applies: the child's own title when it has one, else no document title.
    UpdateFrameTitleForDocument(child && !child->GetTitle().IsEmpty()
                                    ? static_cast<LPCTSTR>(child->GetTitle())
                                    : nullptr);
}

void CMDIFrameWnd::OnIdleUpdateCmdUI() {
    CFrameWnd::OnIdleUpdateCmdUI();
    // Each idle pass updates the frame, then every child frame, then the caption.
    for (CMDIChildWnd* child : GetChildFrames()) child->OnIdleUpdateCmdUI();
    OnUpdateFrameTitle(TRUE);
}

// Needs an active child whose active document has a template; otherwise nothing happens. A second
// frame on the same document is made from that template with the active child passed along, then
// given its initial update; a failed frame shows a message box.
void CMDIFrameWnd::OnWindowNew() {
    CMDIChildWnd* active = MDIGetActive();
    CDocument* doc = active ? active->GetActiveDocument() : nullptr;
    CDocTemplate* tmpl = doc ? doc->GetDocTemplate() : nullptr;
    if (!tmpl) return;
    CFrameWnd* frame = tmpl->CreateNewFrame(doc, active);
    if (!frame) {
        AfxMessageBox(SJ("ウィンドウを作成できません。"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    tmpl->InitialUpdateFrame(frame, doc);
}

// ID_WINDOW_ARRANGE arranges the minimised windows; ids outside the four are ignored.
void CMDIFrameWnd::OnMDIWindowCmd(UINT nID) {
    switch (nID) {
        case ID_WINDOW_ARRANGE:
            MDIIconArrange();
            break;
        case ID_WINDOW_CASCADE:
            MDICascade();
            break;
        case ID_WINDOW_TILE_HORZ:
            MDITile(MDITILE_HORIZONTAL);
            break;
        case ID_WINDOW_TILE_VERT:
            MDITile(MDITILE_VERTICAL);
            break;
        default:
            break;
    }
}

// Every command from ID_WINDOW_NEW to ID_WINDOW_TILE_VERT is enabled only while a child is active.
void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

void CMDIFrameWnd::AppendToMenu(QMenu* menu, HMENU hMenu) {
    CMenu* m = CMenu::FromHandle(hMenu);
    // The window menu is the one that holds the window commands.
    if (!m || m->GetMenuState(ID_WINDOW_CASCADE, MF_BYCOMMAND) == static_cast<UINT>(-1)) return;
    const std::vector<CMDIChildWnd*> children = ListedWindows();
    if (children.empty()) return;
    bool inThisMenu = false;
    // The direct items are checked as well, so the list is added only to the menu holding
    // ID_WINDOW_CASCADE itself, not to a menu above it.
    for (UINT i = 0; i < m->GetMenuItemCount(); ++i)
        if (m->GetMenuItemID(static_cast<int>(i)) == ID_WINDOW_CASCADE) inThisMenu = true;
    if (!inThisMenu) return;
    menu->addSeparator();
    CMDIChildWnd* active = MDIGetActive();
    for (size_t i = 0; i < children.size(); ++i) {
        CString caption;
        children[i]->GetWindowText(caption);
        CString text;
        text.Format("&%d ", static_cast<int>(i + 1));
        // Doubling "&" keeps a caption's ampersand from being read as the entry's letter; the
        // letter is the number from the format above.
        caption.Replace("&", "&&");
        QAction* a = menu->addAction(ToWindowText(text + caption));
        a->setCheckable(true);
        a->setChecked(children[i] == active);
        const UINT id = AFX_IDM_FIRST_MDICHILD + static_cast<UINT>(i);
        // Posting the id sends it back through the message queue to OnCommand, which resolves it
        // against ListedWindows at that time.
        QObject::connect(a, &QAction::triggered, menu,
                         [this, id] { PostMessage(WM_COMMAND, id, 0); });
    }
    // The windows past the ninth are reached through a list of them all.
    if (GetChildFrames().size() > kMaxListedWindows) {
        QAction* more = menu->addAction(QString::fromUtf8("その他のウィンドウ(&M)..."));
        const UINT id = AFX_IDM_FIRST_MDICHILD + kMaxListedWindows;
        QObject::connect(more, &QAction::triggered, menu,
                         [this, id] { PostMessage(WM_COMMAND, id, 0); });
    }
}
