/*
 * Runs the search condition dialog. It clamps the type and mark, fills the item list (all items
 * when FindInitAll is set) and loads the search history. On OK it checks for a needed text and a
 * valid pattern, then stores the trimmed text, the items and the history.
 */
#include "SearchDlg.h"

#include "ComboBox.h"
#include "ComboBoxRows.h"
#include "HostServices.h"
#include "ProfileStore.h"

IMPLEMENT_DYNAMIC(SearchDlg, CSearchBaseDlg)

BEGIN_MESSAGE_MAP(SearchDlg, CSearchBaseDlg)
ON_BN_CLICKED(kInitAll, OnInitAllClicked)
END_MESSAGE_MAP()

BOOL SearchDlg::OnInitDialog() {
    // An out-of-range type or mark falls back to 0 before the combo boxes are filled from it.
    if (m_nType < 0 || m_nType > kTypeRegExp) m_nType = 0;
    if (m_nMark < 0 || m_nMark > 4) m_nMark = 0;
    CSearchBaseDlg::OnInitDialog();
    CenterWindow();
    CComboBox* text = Combo(kTextCombo);
    if (CWnd* edit = text ? text->GetEditChild() : nullptr) m_textEdit.SubclassWindow(edit->m_hWnd);
    const int initAll = static_cast<int>(GetProfileStore().GetProfileInt("System", "FindInitAll", 0));
    CheckDlgButton(kInitAll, initAll ? 1 : 0);
    FillItemList(initAll != 0);
    m_history.SetSection("Search", "Str");
    m_history.Load();
    if (text) {
        CComboBoxRows rows(*text);
        m_history.FillComboBox(&rows);
    }
    EnableFoldBoxes(m_nType);
    GotoDlgCtrl(text);
    // FALSE because the focus has already been set on the text combo.
    return FALSE;
}

void SearchDlg::DoDataExchange(CDataExchange* pDX) {
    CSearchBaseDlg::DoDataExchange(pDX);
    DDX_CBIndex(pDX, kTypeCombo, m_nType);
    DDX_CBIndex(pDX, kMarkCombo, m_nMark);
}

void SearchDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    CString text;
    GetDlgItemText(kTextCombo, text);
    // The need for a text is judged on the untrimmed text; trimming comes after.
    if (text.IsEmpty() && NeedsText(m_nType, m_nMark)) {
        AfxMessageBox(NoTextMessage(), MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(kTextCombo));
        return;
    }
    text.Trim();
    if (m_nType == kTypeRegExp && !CheckPattern(text)) {
        GotoDlgCtrl(GetDlgItem(kTextCombo));
        return;
    }
    m_strText = text;
    CollectChosenItems();
    m_history.AddToTop(text);
    m_history.Save();
    // Writing the box's state again on OK keeps the profile in step with the box as closed.
    OnInitAllClicked();
    EndDialog(IDOK);
}

void SearchDlg::OnInitAllClicked() {
    GetProfileStore().WriteProfileInt("System", "FindInitAll", IsDlgButtonChecked(kInitAll) ? 1 : 0);
}
