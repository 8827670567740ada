#pragma once
// CCmdUI: one command's user-interface element (a menu item, a bar button, a status pane) while
// its update handler decides its state. Menus are updated when they open, bar buttons and panes
// on idle. An element whose command no handler takes is disabled.
#include "CString.h"
#include "MessageMap.h"
#include "WinTypes.h"

class CCmdTarget;
class CMenu;
class CWnd;

// Update handlers: void handler(CCmdUI*).
#define ON_UPDATE_COMMAND_UI(theId, fn)                                       \
    QUELT_MSG_ENTRY(WM_COMMAND, 0, theId, theId, AfxKindUpdateUI,             \
                    self->fn(static_cast<CCmdUI*>(m.extra)))
#define ON_UPDATE_COMMAND_UI_RANGE(theId, theLastId, fn)                      \
    QUELT_MSG_ENTRY(WM_COMMAND, 0, theId, theLastId, AfxKindUpdateUI,         \
                    self->fn(static_cast<CCmdUI*>(m.extra)))

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    // A menu item: the menu and the item's position in it. An update handler may insert or
    // remove items (the recent-file list does); it then moves m_nIndex and m_nIndexMax.
    CMenu* m_pMenu = nullptr;
    UINT m_nIndexMax = 0;
    // A bar (tool bar or status bar) that owns the element, or null.
    CWnd* m_pOther = nullptr;
    // Set when a handler called Enable.
    BOOL m_bEnableChanged = FALSE;
    // Set by an update handler that leaves the element to the targets further on the routing.
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetText(LPCTSTR lpszText);
    // The handler decides nothing: the update goes on to the next target.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks the target (which routes the request on) for the element's state; with
    // disableIfNoHandler an element whose command nobody handles is disabled. TRUE when an
    // update handler ran.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// Whether a command would run now: its update handlers leave it enabled and some handler takes
// it. Commands that reach a frame are tested so before they run.
BOOL IsCommandEnabled(CCmdTarget* pTarget, UINT nID);
