// CMainFrame: keys and the function-key bar, the key dialog, and command lines handed over by
// later starts.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>

#include "CmdUI.h"
#include "KeycustDlg.h"
#include "MainFrame.h"
#include "ProfileStore.h"
#include "QtKeys.h"
#include "QueltApp.h"
#include "VirtualKeys.h"

namespace {

// Sees every Shift and Ctrl press and release of the application, and hands it on.
class ModifierFilter : public QObject {
public:
    explicit ModifierFilter(CFuncBar* bar) : m_bar(bar) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        // Only the key where it starts: a late Ctrl release the page's engine hands back would
        // make a Ctrl key pressed meanwhile look plain.
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && IsWhereKeyStarts(o)) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Shift || key == Qt::Key_Control) {
                NoteKeyEvent(key == Qt::Key_Shift ? VK_SHIFT : VK_CONTROL,
                             e->type() == QEvent::KeyPress);
                if (m_bar->m_hWnd) m_bar->RefreshIfModifiersChanged();
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    CFuncBar* m_bar;
};

}  // namespace

BOOL CMainFrame::CreateFuncBar() {
    if (CQueltApp* app = QueltApp()) {
        m_wndFuncBar.m_pKeys = &app->GetKeys();
        m_wndFuncBar.m_pNames = &app->m_catalogueNames;
        m_wndFuncBar.m_pIds = &app->m_catalogueIds;
    }
    if (!m_wndFuncBar.CreateEx(this, 0,
                               WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP |
                                   CBRS_TOOLTIPS | CBRS_SIZE_FIXED,
                               RECT{}, 430) ||
        !m_wndFuncBar.CreateButtons())
        return FALSE;
    if (GetProfileStore().GetProfileInt("View", "Func", 0) == 0) m_wndFuncBar.ShowWindow(SW_HIDE);
    auto* filter = new ModifierFilter(&m_wndFuncBar);
    filter->setParent(GetWidget());
    QCoreApplication::instance()->installEventFilter(filter);
    m_pModifierFilter = filter;
    return TRUE;
}

void CMainFrame::OnDestroy() {
    delete m_pModifierFilter.data();
    CMDIFrameWnd::OnDestroy();
}

BOOL CMainFrame::DispatchKey(MSG* pMsg) {
    CQueltApp* app = QueltApp();
    if (!app || !app->m_pKeys) return FALSE;
    const int alt = (pMsg->lParam >> 29) & 1;
    int shift = 0, ctrl = 0;
    CKeycustArray::GetModifierState(shift, ctrl);
    CKeycustArray& keys = app->GetKeys();
    const int at = keys.FindBinding(static_cast<int>(pMsg->wParam), alt, shift, ctrl);
    if (at < 0) return FALSE;
    const int command = keys.GetBinding(at)->m_nCommand;
    if (command == 0) return FALSE;
    PostMessage(WM_COMMAND, static_cast<WPARAM>(command), 0);
    return TRUE;
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
    CMDIFrameWnd::OnSize(nType, cx, cy);
    m_wndFuncBar.RecalcLayout();
}

void CMainFrame::OnToggleFuncBar() {
    const BOOL show = !m_wndFuncBar.IsWindowVisible();
    ShowControlBar(&m_wndFuncBar, show, FALSE);
    // A hidden bar has no room to lay its buttons out in: they are placed as it is shown.
    if (show) m_wndFuncBar.RecalcLayout();
    GetProfileStore().WriteProfileInt("View", "Func", show ? 1 : 0);
}

void CMainFrame::OnUpdateFuncBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_wndFuncBar.IsWindowVisible()); }

void CMainFrame::OnRefreshFuncBar() { m_wndFuncBar.RefreshIfModifiersChanged(); }

void CMainFrame::OnKeyCustomize() {
    CQueltApp* app = QueltApp();
    if (!app) return;
    CKeycustDlg dlg(this);
    dlg.m_pKeys = &app->GetKeys();
    dlg.m_pNames = &app->m_catalogueNames;
    dlg.m_pIds = &app->m_catalogueIds;
    dlg.m_pMainWnd = this;
    dlg.m_nEditKeyNormal = app->m_nEditKeyNormal;
    if (dlg.DoModal() == IDOK) app->m_nEditKeyNormal = dlg.m_nEditKeyNormal;
    m_wndFuncBar.RefreshCaptions();
}

void CMainFrame::OnCommandLine() {
    if (CQueltApp* app = QueltApp()) app->ServeHandOvers();
}
