// CFrameWnd: control bars, docking, the saved bar state, the message pane and the idle update.
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QMainWindow>
#include <QToolBar>
#include <algorithm>
#include <cstring>

#include "CmdUI.h"
#include "ControlBar.h"
#include "FrameWnd.h"
#include "ProfileStore.h"
#include "StatusBar.h"
#include "StringTable.h"

namespace {

// Maps a dock side id to the toolkit's toolbar area; any id that is not bottom, left or right, 0
// included, gives the top area.
Qt::ToolBarArea AreaOf(UINT side) {
    switch (side) {
        case AFX_IDW_DOCKBAR_BOTTOM:
            return Qt::BottomToolBarArea;
        case AFX_IDW_DOCKBAR_LEFT:
            return Qt::LeftToolBarArea;
        case AFX_IDW_DOCKBAR_RIGHT:
            return Qt::RightToolBarArea;
        default:
            return Qt::TopToolBarArea;
    }
}

// Tests bottom, then left, then right, so a style with several alignment bits takes the first
// match in that order, and a style with none gives the top.
UINT SideOfStyle(DWORD style) {
    if (style & CBRS_ALIGN_BOTTOM) return AFX_IDW_DOCKBAR_BOTTOM;
    if (style & CBRS_ALIGN_LEFT) return AFX_IDW_DOCKBAR_LEFT;
    if (style & CBRS_ALIGN_RIGHT) return AFX_IDW_DOCKBAR_RIGHT;
    return AFX_IDW_DOCKBAR_TOP;
}

// Tag at the start of a saved bar state; LoadBarState refuses data whose first four bytes differ.
constexpr char kBarStateMagic[4] = {'Q', 'B', 'S', '1'};
// Passed to both saveState and restoreState; a toolkit record saved under another number fails to
// restore, and LoadBarState then returns FALSE.
constexpr int kQtStateVersion = 1;

}  // namespace

// A bar already in the list is not added again, so the list never holds the same pointer twice.
void CFrameWnd::AddControlBar(CControlBar* pBar) {
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) ==
        m_listControlBars.end())
        m_listControlBars.push_back(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
    m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), pBar),
                            m_listControlBars.end());
    // The bar also leaves every docked row on every side; rows emptied this way stay until
    // DockControlBar prunes that side.
    for (auto& [side, rows] : m_dockRows)
        for (auto& row : rows) row.erase(std::remove(row.begin(), row.end(), pBar), row.end());
}

// Linear search by control id: the first registered bar with that id is returned, and null when
// there is none.
CControlBar* CFrameWnd::GetControlBar(UINT nID) const {
    for (CControlBar* bar : m_listControlBars)
        if (static_cast<UINT>(bar->GetDlgCtrlID()) == nID) return bar;
    return nullptr;
}

// Only the alignment bits are kept; any other style bits in dwDockStyle are dropped.
void CFrameWnd::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID) {
    QMainWindow* mw = GetMainWindowWidget();
    auto* tb = pBar ? qobject_cast<QToolBar*>(pBar->GetWidget()) : nullptr;
    if (!mw || !tb) return;
    // 0 means the side the bar's own style names, e.g. a bar with CBRS_ALIGN_LEFT docks on the
    // left.
    const UINT side = nDockBarID ? nDockBarID : SideOfStyle(pBar->GetBarStyle());
    // Removing and adding again moves the bar to the end of the list and takes it off any row it
    // was on, so a bar docked twice ends up on one row only.
    RemoveControlBar(pBar);
    AddControlBar(pBar);
    auto& rows = m_dockRows[side];
    // Empty rows are pruned first, so a side whose bars have all been removed counts as empty and
    // gets no leading break.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](auto& r) { return r.empty(); }),
               rows.end());
    const bool first = rows.empty();
    // The visibility is read before the toolbar is taken off the window and set again once it has
    // been re-added.
    const bool shown = !tb->isHidden();
    mw->removeToolBar(tb);
    // The break closes the rows already on that side so the bar starts a row of its own; the first
    // bar on a side needs none.
    if (!first) mw->addToolBarBreak(AreaOf(side));
    mw->addToolBar(AreaOf(side), tb);
    tb->setVisible(shown);
    rows.push_back({pBar});
    // Bars on the left or right side run vertically, those at the top or bottom horizontally.
    tb->setOrientation(side == AFX_IDW_DOCKBAR_LEFT || side == AFX_IDW_DOCKBAR_RIGHT
                           ? Qt::Vertical
                           : Qt::Horizontal);
}

void CFrameWnd::DockControlBarRightOf(CControlBar* pBar, CControlBar* pLeftBar) {
    QMainWindow* mw = GetMainWindowWidget();
    auto* tb = pBar ? qobject_cast<QToolBar*>(pBar->GetWidget()) : nullptr;
    // Nothing happens for a null left bar or for a bar docked beside itself.
    if (!mw || !tb || !pLeftBar || pBar == pLeftBar) return;
    RemoveControlBar(pBar);
    AddControlBar(pBar);
    // Searches every side's rows for pLeftBar; the first row holding it takes the bar, both in the
    // toolkit's layout and in the row record.
    for (auto& [side, rows] : m_dockRows) {
        for (size_t r = 0; r < rows.size(); ++r) {
            auto& row = rows[r];
            auto it = std::find(row.begin(), row.end(), pLeftBar);
            if (it == row.end()) continue;
            const bool shown = !tb->isHidden();
            mw->removeToolBar(tb);
            auto next = it + 1;
            if (next != row.end()) {
                // Before the bar that follows on the same row.
                mw->insertToolBar(static_cast<QToolBar*>((*next)->GetWidget()), tb);
            } else if (r + 1 == rows.size() || rows[r + 1].empty()) {
                // pLeftBar ends the last row of its side, or the next row is empty, so adding the
                // bar at the end of the area puts it on pLeftBar's row.
                mw->addToolBar(AreaOf(side), tb);
            } else {
                // At the end of a row that another row follows: join the rows, put the bar
                // before the next row's first bar, and part them again after it.
                auto* following = static_cast<QToolBar*>(rows[r + 1].front()->GetWidget());
                // Without the break removed first, inserting before the following bar would put
                // the new bar at the start of the next row.
                mw->removeToolBarBreak(following);
                mw->insertToolBar(following, tb);
                mw->insertToolBarBreak(following);
            }
            // The row record keeps the toolkit's order: the bar comes right after pLeftBar and
            // before whatever followed it.
            row.insert(next, pBar);
            tb->setVisible(shown);
            // The bar takes pLeftBar's orientation, and horizontal when pLeftBar has no widget.
            tb->setOrientation(pLeftBar->GetWidget() &&
                                       static_cast<QToolBar*>(pLeftBar->GetWidget())
                                               ->orientation() == Qt::Vertical
                                   ? Qt::Vertical
                                   : Qt::Horizontal);
            return;
        }
    }
    // pLeftBar is on no recorded row (not docked, or the rows were dropped by LoadBarState), so
    // the bar gets a new row on the side pLeftBar's style names.
    DockControlBar(pBar, SideOfStyle(pLeftBar->GetBarStyle()));
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
    if (!pBar) return;
    pBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    // The frame's layout is recalculated right after the bar is shown or hidden.
    RecalcLayout();
}

// The saved state: "QBS1", the number of bars, per bar its id and a flags byte (1 shown,
// 2 floating), then the toolkit's own record of the bars' places.
void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const {
    QMainWindow* mw = GetMainWindowWidget();
    // A frame without a main window writes nothing.
    if (!mw) return;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.writeRawData(kBarStateMagic, 4);
    std::vector<CControlBar*> bars;
    // Only bars whose widget is a toolbar are recorded; any other registered bar is left out of
    // the state.
    for (CControlBar* bar : m_listControlBars)
        if (qobject_cast<QToolBar*>(bar->GetWidget())) bars.push_back(bar);
    out << static_cast<quint16>(bars.size());
    for (CControlBar* bar : bars) {
        out << static_cast<quint32>(bar->GetDlgCtrlID());
        // Flags example: a visible floating bar writes 3, a hidden docked bar 0.
        out << static_cast<quint8>((bar->IsVisible() ? 1 : 0) | (bar->IsFloating() ? 2 : 0));
    }
    const QByteArray qt = mw->saveState(kQtStateVersion);
    // The length prefix lets the loader read exactly the toolkit's bytes after the bar list.
    out << static_cast<quint32>(qt.size());
    out.writeRawData(qt.constData(), static_cast<int>(qt.size()));
    GetProfileStore().WriteProfileBinary("BarState", lpszProfileName,
                                         reinterpret_cast<const BYTE*>(bytes.constData()),
                                         static_cast<UINT>(bytes.size()));
}

BOOL CFrameWnd::LoadBarState(LPCTSTR lpszProfileName) {
    QMainWindow* mw = GetMainWindowWidget();
    if (!mw) return FALSE;
    BYTE* data = nullptr;
    UINT size = 0;
    if (!GetProfileStore().GetProfileBinary("BarState", lpszProfileName, &data, &size))
        return FALSE;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The store's buffer is freed as soon as it is copied, so none of the early returns below has
    // to free it.
    delete[] data;
    QDataStream in(bytes);
    char magic[4] = {};
    // Fewer than four bytes, or a different tag, means there is no usable state.
    if (in.readRawData(magic, 4) != 4 || std::memcmp(magic, kBarStateMagic, 4) != 0)
        return FALSE;
    quint16 count = 0;
    in >> count;
    // The ids and flags are only checked here; nothing in this loop changes a bar.
    for (quint16 i = 0; i < count; ++i) {
        quint32 id = 0;
        quint8 flags = 0;
        in >> id >> flags;
        // Truncated data shows as a stream status other than Ok, checked after each bar's record.
        if (in.status() != QDataStream::Ok) return FALSE;
        // A bar the state names must exist, unless it was floating.
        if (!GetControlBar(id) && !(flags & 2)) return FALSE;
    }
    quint32 qtSize = 0;
    in >> qtSize;
    // A length larger than the whole saved value is refused before any buffer is allocated for it.
    if (in.status() != QDataStream::Ok || qtSize > static_cast<quint32>(bytes.size())) return FALSE;
    QByteArray qt(static_cast<qsizetype>(qtSize), '\0');
    if (in.readRawData(qt.data(), static_cast<int>(qtSize)) != static_cast<int>(qtSize))
        return FALSE;
    if (!mw->restoreState(qt, kQtStateVersion)) return FALSE;
    // The rows recorded by DockControlBar no longer describe the restored layout, so they are
    // dropped; a later DockControlBarRightOf then finds no row and falls back to DockControlBar.
    m_dockRows.clear();
    return TRUE;
}

// The status bar is the registered bar with id AFX_IDW_STATUS_BAR; null when the frame has none.
CWnd* CFrameWnd::GetMessageBar() const { return GetControlBar(AFX_IDW_STATUS_BAR); }

void CFrameWnd::SetMessageText(LPCTSTR lpszText) {
    // A message bar that is not a CStatusBar is left as it is.
    auto* bar = dynamic_cast<CStatusBar*>(GetMessageBar());
    if (!bar) return;
    CString text = lpszText ? lpszText : "";
    // Null or empty text shows the AFX_IDS_IDLEMESSAGE string instead when that string exists, and
    // clears pane 0 otherwise.
    if (text.IsEmpty())
        if (const CString* idle = FindStringResource(AFX_IDS_IDLEMESSAGE)) text = *idle;
    bar->SetPaneText(0, text);
}

void CFrameWnd::SetMessageText(UINT nID) {
    // An id without a string resource passes null, which shows the idle message.
    const CString* s = FindStringResource(nID);
    SetMessageText(s ? static_cast<LPCTSTR>(*s) : nullptr);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    // A nonzero lParam carries the text itself; otherwise wParam is the id of a string resource.
    if (lParam)
        SetMessageText(reinterpret_cast<LPCTSTR>(lParam));
    else
        SetMessageText(static_cast<UINT>(wParam));
    return 0;
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
    CControlBar* bar = GetControlBar(nID);
    // FALSE leaves the command unhandled, so routing goes on to the next frame.
    if (!bar) return FALSE;
    // Toggles: a visible bar is hidden, a hidden one shown.
    ShowControlBar(bar, !bar->IsVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    CControlBar* bar = GetControlBar(pCmdUI->m_nID);
    if (!bar) {
        pCmdUI->ContinueRouting();
        return;
    }
    // The item is enabled and checked only by a frame that has the bar.
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(bar->IsVisible() ? 1 : 0);
}

void CFrameWnd::OnIdleUpdateCmdUI() {
    // A copy: an update handler may add or remove a bar.
    const std::vector<CControlBar*> bars = m_listControlBars;
    // Only visible bars refresh their buttons and panes.
    for (CControlBar* bar : bars)
        if (bar->IsVisible()) bar->OnUpdateCmdUI(this, TRUE);
    // The caption is rebuilt only while DelayUpdateFrameTitle's flag is set.
    if (m_bTitleStale) OnUpdateFrameTitle(TRUE);
}
