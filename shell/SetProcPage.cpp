/*
 * Moves the behaviour page's settings between its combo boxes, check boxes and members, and opens
 * the options help topic on request.
 */
#include "SetProcPage.h"

#include "QueltApp.h"

IMPLEMENT_DYNAMIC(CSetProcPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CSetProcPage, CPropertyPage)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

void CSetProcPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, 192, m_nListDirect);
    DDX_CBIndex(pDX, 193, m_nHistorySort);
    DDX_Check(pDX, 152, m_nSelectSet);
    DDX_Check(pDX, 182, m_nItem);
    DDX_Check(pDX, 183, m_nCardAdd);
    DDX_Check(pDX, 184, m_nDefaultIme);
    DDX_Check(pDX, 185, m_nSingleInstance);
    DDX_Check(pDX, 188, m_nIncreSearch);
    DDX_Check(pDX, 189, m_nComboInit);
    DDX_Check(pDX, 190, m_nFocusSkip);
    DDX_Check(pDX, 191, m_nQuartAlert);
    DDX_Check(pDX, 194, m_nSelectInit);
    DDX_CBIndex(pDX, 262, m_nIniCursor);
    DDX_CBIndex(pDX, 263, m_nListEnter);
    DDX_Check(pDX, 186, m_nCursorMove);
    DDX_Check(pDX, 187, m_nCursorRightMove);
    DDX_Check(pDX, 195, m_nGridCombobox);
}

void CSetProcPage::OnHelp() {
    // The app object is checked before use; without one, the help request does nothing.
    if (CQueltApp* app = QueltApp()) app->ShowHelpTopic(HelpTopic::Options);
}
