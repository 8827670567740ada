#pragma once
// CSetProcPage: the options' behaviour page (dialog 141): the list's moves and Enter, the edit
// history's order, the card form's keys and input method, the single instance and the other
// switches of everyday work.
#include "PropertyPage.h"

class CSetProcPage : public CPropertyPage {
    DECLARE_DYNAMIC(CSetProcPage)
public:
    CSetProcPage() : CPropertyPage(141) {}

    int m_nListDirect = 0;
    int m_nHistorySort = 0;
    int m_nSelectSet = 1;
    int m_nItem = 0;
    int m_nCardAdd = 1;
    int m_nDefaultIme = 0;
    int m_nSingleInstance = 1;
    int m_nIncreSearch = 1;
    int m_nComboInit = 1;
    int m_nFocusSkip = 1;
    int m_nQuartAlert = 0;
    int m_nSelectInit = 1;
    int m_nIniCursor = 0;
    int m_nListEnter = 0;
    int m_nCursorMove = 1;
    int m_nCursorRightMove = 0;
    int m_nGridCombobox = 1;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnHelp();

    DECLARE_MESSAGE_MAP()
};
