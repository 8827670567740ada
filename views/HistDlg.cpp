#include "HistDlg.h"

#include <vector>

#include "Codec932.h"
#include "ComboBox.h"
#include "DataExchange.h"
#include "ListBox.h"
#include "ProfileStore.h"
#include "QueltData.h"

IMPLEMENT_DYNAMIC(CHistDlg, CDialog)

BEGIN_MESSAGE_MAP(CHistDlg, CDialog)
ON_CBN_SELCHANGE(kSort, OnSelchangeSort)
ON_BN_CLICKED(kNoDuplicate, OnNoDuplicate)
ON_LBN_SELCHANGE(kList, OnSelchangeList)
ON_LBN_DBLCLK(kList, OnDblclkList)
ON_EN_CHANGE(kText, OnChangeText)
END_MESSAGE_MAP()

BOOL CHistDlg::OnInitDialog() {
    if (auto* sort = static_cast<CComboBox*>(GetDlgItem(kSort))) {
        sort->AddString(SJ("アルファベット順"));
        sort->AddString(SJ("最後のデータから"));
        sort->AddString(SJ("最初のデータから"));
    }
    CProfileStore& profile = GetProfileStore();
    m_nSort = static_cast<int>(profile.GetProfileInt("System", "HistorySort", 0));
    if (m_nSort < 0 || m_nSort > 2) m_nSort = 0;
    m_bNoDuplicate = profile.GetProfileInt("System", "HistNoDuplicate", 0) ? 1 : 0;
    m_nSettingText = 1;
    CDialog::OnInitDialog();
    m_nSettingText = 0;
    FillList();
    CenterWindow();
    // The text selected in its edit: what the user types replaces it.
    GotoDlgCtrl(GetDlgItem(kText));
    return FALSE;
}

void CHistDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kText, m_strText);
    DDX_CBIndex(pDX, kSort, m_nSort);
    DDX_Check(pDX, kNoDuplicate, m_bNoDuplicate);
}

CListBox* CHistDlg::List() const { return static_cast<CListBox*>(GetDlgItem(kList)); }

void CHistDlg::ShowText(const CString& text) {
    m_nSettingText = 1;
    SetDlgItemText(kText, text);
    m_nSettingText = 0;
}

void CHistDlg::FillList() {
    CListBox* list = List();
    if (!list || !m_pData) return;
    CStringArray values;
    m_pData->CollectDistinctValues(m_nItem, values, m_nSort, m_bNoDuplicate);
    list->SetRedraw(FALSE);
    list->ResetContent();
    // Repeats next to each other are shown once, even without the suppression; the lines
    // share the collected texts and go in at once.
    std::vector<CString> lines;
    lines.reserve(static_cast<std::size_t>(values.GetSize()));
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        if (i == 0 || values[i] != values[i - 1]) lines.push_back(values[i]);
    list->AddStrings(lines.data(), static_cast<int>(lines.size()));
    list->SetRedraw(TRUE);
    if (values.GetSize() > 0) {
        list->SetCurSel(0);
        m_strText = values[0];
    }
    m_nSettingText = 1;
    UpdateData(FALSE);
    m_nSettingText = 0;
}

void CHistDlg::OnSelchangeSort() {
    UpdateData(TRUE);
    GetProfileStore().WriteProfileInt("System", "HistorySort", m_nSort);
    FillList();
}

void CHistDlg::OnNoDuplicate() {
    UpdateData(TRUE);
    GetProfileStore().WriteProfileInt("System", "HistNoDuplicate", m_bNoDuplicate);
    FillList();
}

void CHistDlg::OnSelchangeList() {
    CListBox* list = List();
    const int sel = list ? list->GetCurSel() : -1;
    if (sel < 0) return;
    CString text;
    list->GetText(sel, text);
    ShowText(text);
}

void CHistDlg::OnDblclkList() { PostMessage(WM_COMMAND, IDOK); }

void CHistDlg::OnChangeText() {
    if (m_nSettingText) return;
    CListBox* list = List();
    if (!list) return;
    CString text;
    GetDlgItemText(kText, text);
    // The first line that begins with the text, ASCII case ignored, from the line after the
    // first and round to the top; none selected when no line does.
    list->SetCurSel(list->FindString(0, text));
}

void CHistDlg::OnOK() {
    UpdateData(TRUE);
    EndDialog(IDOK);
}
