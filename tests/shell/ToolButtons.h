#pragma once
// The button a shown tool bar of the main window has for a command, as a person clicks it.
#include <QAction>
#include <QToolButton>

#include "MainFrame.h"

// The visible button of the command on the standard, mini, extended or arrow bar; null when
// no shown bar has one.
inline QToolButton* ShownToolButton(CMainFrame* main, UINT id) {
    for (CToolBar* bar : {static_cast<CToolBar*>(&main->m_wndNormalBar), &main->m_wndMiniBar,
                          &main->m_wndExtendBar, &main->m_wndArrowBar}) {
        QAction* action = bar->GetAction(bar->CommandToIndex(id));
        if (!action) continue;
        for (QObject* o : action->associatedObjects()) {
            auto* button = qobject_cast<QToolButton*>(o);
            if (button && button->isVisible()) return button;
        }
    }
    return nullptr;
}
