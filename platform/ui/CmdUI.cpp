#include "CmdUI.h"

#include "CmdTarget.h"
#include "Menu.h"
#include "StandardIds.h"

void CCmdUI::Enable(BOOL bOn) {
    m_bEnableChanged = TRUE;
    if (m_pMenu)
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
}

void CCmdUI::SetCheck(int nCheck) {
    if (m_pMenu)
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdUI::SetText(LPCTSTR lpszText) {
    if (!m_pMenu || !lpszText) return;
    const UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
    if (state == static_cast<UINT>(-1) || (state & MF_POPUP)) return;
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_CHECKED)),
                        m_nID, lpszText);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    if (!pTarget || m_nID == 0) return TRUE;
    m_bEnableChanged = FALSE;
    const BOOL updated = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // No update handler decided: the item is enabled when a command handler exists, else
    // greyed (either way, so that a state from an earlier update never sticks).
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        int handlerInfo = 0;
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &handlerInfo));
    }
    return updated;
}

namespace {
// Remembers what the handlers decided, touching no element.
class CTestCmdUI : public CCmdUI {
public:
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetText(LPCTSTR) override {}
};
}  // namespace

BOOL IsCommandEnabled(CCmdTarget* pTarget, UINT nID) {
    CTestCmdUI state;
    state.m_nID = nID;
    state.DoUpdate(pTarget, TRUE);
    return state.m_bEnabled;
}
