/*
 * Runs the replace dialog on the shared search base. It fills the item list with the initial item
 * selected, and loads both text histories into their combo boxes. On OK it checks a regular
 * expression, collects the items and puts both texts at the top of their histories.
 */
#include "ReplaceDlg.h"

#include "ComboBox.h"
#include "ComboBoxRows.h"
#include "ProfileStore.h"

IMPLEMENT_DYNAMIC(CReplaceDlg, CSearchBaseDlg)

BOOL CReplaceDlg::OnInitDialog() {
    // Both boxes are set before the base initialisation. The regular-expression box comes from the
    // profile, while the selected-only box is cleared at every opening.
    m_nRegExp = GetProfileStore().GetProfileInt("System", "ReplaceRegExp", 0) ? 1 : 0;
    m_nSelectedOnly = 0;
    CSearchBaseDlg::OnInitDialog();
    CenterWindow();
    FillItemList(FALSE);
    m_searchHistory.SetSection("Search", "Str");
    m_searchHistory.Load();
    m_replaceHistory.SetSection("Replace", "Str");
    m_replaceHistory.Load();
    CComboBox* search = Combo(kTextCombo);
    CComboBox* replace = Combo(kReplaceCombo);
    if (search) {
        CComboBoxRows rows(*search);
        m_searchHistory.FillComboBox(&rows);
        search->SetWindowText(m_bFirstSearch ? m_strSearch : CString());
    }
    if (replace) {
        CComboBoxRows rows(*replace);
        m_replaceHistory.FillComboBox(&rows);
    }
    GotoDlgCtrl(m_bFirstSearch ? replace : search);
    // FALSE because the focus has already been placed by GotoDlgCtrl.
    return FALSE;
}

void CReplaceDlg::DoDataExchange(CDataExchange* pDX) {
    CSearchBaseDlg::DoDataExchange(pDX);
    DDX_Check(pDX, kRegExp, m_nRegExp);
    DDX_Check(pDX, kSelectedOnly, m_nSelectedOnly);
}

void CReplaceDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    CString search, replace;
    GetDlgItemText(kTextCombo, search);
    GetDlgItemText(kReplaceCombo, replace);
    // The search text is not trimmed, and an empty replacement is accepted; the pattern is checked
    // only while the box is on.
    if (m_nRegExp && !CheckPattern(search)) {
        GotoDlgCtrl(GetDlgItem(kTextCombo));
        return;
    }
    CollectChosenItems();
    m_strSearch = search;
    m_strReplace = replace;
    GetProfileStore().WriteProfileInt("System", "ReplaceRegExp", m_nRegExp);
    m_searchHistory.AddToTop(search);
    m_searchHistory.Save();
    m_replaceHistory.AddToTop(replace);
    m_replaceHistory.Save();
    EndDialog(IDOK);
}
