// CFrameWnd: the menu bar. The toolkit's menus are built from the program's menu as each one
// opens, after the update handlers of its items have run, so edits of the menu (the recent
// files, key texts, the external programs) and the items' states always show.
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <functional>

#include "CmdUI.h"
#include "FrameWnd.h"
#include "KeysBehindCommand.h"
#include "Menu.h"
#include "QtText.h"
#include "WndState.h"

namespace {
std::function<void(UINT)>& MenuCommandObserver() {
    static std::function<void(UINT)> observer;
    return observer;
}

// A command chosen from the menu bar: posted to the frame, as the system's menus do.
void ChooseMenuCommand(CFrameWnd* frame, UINT id) {
    if (MenuCommandObserver())
        MenuCommandObserver()(id);
    else if (frame->PostMessage(WM_COMMAND, id, 0))
        HoldKeysBehindCommand();
}

// The submenu reached from a menu by a path of positions.
HMENU MenuAt(HMENU top, const std::vector<int>& path) {
    CMenu* m = CMenu::FromHandle(top);
    for (int pos : path) {
        if (!m) return nullptr;
        m = m->GetSubMenu(pos);
    }
    return m ? m->m_hMenu : nullptr;
}
}  // namespace

namespace platform_testing {
void SetMenuCommandObserver(std::function<void(UINT)> observer) {
    MenuCommandObserver() = std::move(observer);
}
}  // namespace platform_testing

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
    HMENU menu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    if (menu == m_hMenuBar && GetMainWindowWidget() &&
        !GetMainWindowWidget()->menuBar()->actions().isEmpty())
        return;
    m_hMenuBar = menu;
    RebuildMenuBar();
}

void CFrameWnd::RebuildMenuBar() {
    QMainWindow* mw = GetMainWindowWidget();
    if (!mw) return;
    QMenuBar* bar = mw->menuBar();
    for (QAction* old : bar->actions())
        if (QMenu* sub = old->menu()) sub->deleteLater();
    bar->clear();
    CMenu* top = CMenu::FromHandle(m_hMenuBar);
    if (!top) return;
    for (UINT i = 0; i < top->GetMenuItemCount(); ++i) {
        CString text;
        top->GetMenuString(i, text, MF_BYPOSITION);
        if (!top->GetSubMenu(static_cast<int>(i))) {
            // A command on the bar itself.
            const UINT id = top->GetMenuItemID(static_cast<int>(i));
            QAction* a = bar->addAction(ToWindowText(text));
            QObject::connect(a, &QAction::triggered, bar,
                             [this, id] { ChooseMenuCommand(this, id); });
            continue;
        }
        QMenu* menu = bar->addMenu(ToWindowText(text));
        ShareMenuLetters(menu);
        const std::vector<int> path{static_cast<int>(i)};
        QObject::connect(menu, &QMenu::aboutToShow, menu,
                         [this, menu, path] { FillToolkitMenu(menu, path); });
        // Filled once now as well, so that the bar's menus are never empty to look at.
        FillToolkitMenu(menu, path);
    }
}

void CFrameWnd::FillToolkitMenu(QMenu* menu, const std::vector<int>& path) {
    HMENU h = MenuAt(m_hMenuBar, path);
    CMenu* m = CMenu::FromHandle(h);
    for (QAction* old : menu->actions())
        if (QMenu* sub = old->menu()) sub->deleteLater();
    menu->clear();
    if (!m) return;
    OnInitMenuPopup(m, static_cast<UINT>(path.back()), FALSE);
    for (UINT i = 0; i < m->GetMenuItemCount(); ++i) {
        const UINT state = m->GetMenuState(i, MF_BYPOSITION);
        // A submenu's state carries its item count in the high byte, where MF_SEPARATOR lies:
        // the submenu test comes first.
        const bool popup = m->GetSubMenu(static_cast<int>(i)) != nullptr;
        if (!popup && (state & MF_SEPARATOR)) {
            menu->addSeparator();
            continue;
        }
        CString text;
        m->GetMenuString(i, text, MF_BYPOSITION);
        if (popup) {
            QMenu* sub = menu->addMenu(ToWindowText(text));
            ShareMenuLetters(sub);
            sub->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
            std::vector<int> subPath = path;
            subPath.push_back(static_cast<int>(i));
            QObject::connect(sub, &QMenu::aboutToShow, sub,
                             [this, sub, subPath] { FillToolkitMenu(sub, subPath); });
            FillToolkitMenu(sub, subPath);
            continue;
        }
        const UINT id = m->GetMenuItemID(static_cast<int>(i));
        QAction* a = menu->addAction(ToWindowText(text));
        a->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
        if (state & MF_CHECKED) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        a->setStatusTip(ToWindowText(AfxCommandPrompt(id)));
        QObject::connect(a, &QAction::triggered, menu,
                         [this, id] { ChooseMenuCommand(this, id); });
    }
    AppendToMenu(menu, h);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
    if (bSysMenu || !pPopupMenu) return;
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        // Separators and submenus are left as they are.
        if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
        state.DoUpdate(this, TRUE);
        // A handler that changed the menu (the recent files) moved the index and the end.
        if (state.m_nIndexMax > pPopupMenu->GetMenuItemCount())
            state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    }
}
