#pragma once
// The window menu's list of every document window ("その他のウィンドウ"), which the menu offers
// once it holds more windows than it lists: the windows' captions in the menu's order, the active
// one chosen; OK or a double click picks one.
#include <vector>

#include "Dialog.h"

class CSelectWindowDialog : public CDialog {
    DECLARE_DYNAMIC(CSelectWindowDialog)
public:
    static constexpr UINT kListId = 100;

    // The captions to choose from and the one chosen at first.
    CSelectWindowDialog(std::vector<CString> captions, int active, CWnd* pParentWnd);

    // After OK: the index chosen, -1 when none.
    int m_nChosen = -1;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    BOOL CreateDialogWindow(CWnd* pParentWnd, BOOL modal) override;

private:
    std::vector<CString> m_captions;
    int m_nActive;

    DECLARE_MESSAGE_MAP()
};
