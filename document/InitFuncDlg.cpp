/*
 * Lists the functions for automatic initial values and shows the help text of the selected one. A
 * double click acts as OK and returns the chosen entry's text.
 */
#include "InitFuncDlg.h"

#include "Codec932.h"
#include "ListBox.h"

IMPLEMENT_DYNAMIC(CInitFuncDlg, CDialog)

namespace {
struct InitFunction {
    const char* entry;
    const char* help;  // UTF-8
};
const InitFunction kInitFunctions[] = {
    {"Today()",
     "今日の日付が入ります。書式を指定しないと 年/月/日 です。書式は %Y で年、%mで月、%dで日を指定できます。"},
    {"Before()", "前のカードの項目が入ります"},
    {"First()", "最初のカードの項目が入ります"},
    {"AutoNumber()", "その項目で自動的に番号を増やした数が入ります（最大値＋１）"},
};
}  // namespace

BEGIN_MESSAGE_MAP(CInitFuncDlg, CDialog)
ON_LBN_SELCHANGE(kEntryList, OnSelChange)
ON_LBN_DBLCLK(kEntryList, OnOK)
END_MESSAGE_MAP()

CInitFuncDlg::CInitFuncDlg(CWnd* pParent) : CDialog(250, pParent) {
    // The help texts are converted from UTF-8 once, in the order of kInitFunctions, so index i
    // matches list line i.
    for (const InitFunction& f : kInitFunctions) m_helps.Add(CStringFromUtf8(f.help));
}

BOOL CInitFuncDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    auto* list = static_cast<CListBox*>(GetDlgItem(kEntryList));
    for (const InitFunction& f : kInitFunctions) list->AddString(f.entry);
    list->SetCurSel(0);
    // Called directly so the first entry's help text is shown as soon as the dialog opens.
    OnSelChange();
    return TRUE;
}

void CInitFuncDlg::OnSelChange() {
    const int line = static_cast<CListBox*>(GetDlgItem(kEntryList))->GetCurSel();
    // No selection, or a line beyond the table, clears the help text.
    SetDlgItemText(kHelpText, line >= 0 && line < m_helps.GetSize() ? m_helps[line] : CString());
}

void CInitFuncDlg::OnOK() {
    auto* list = static_cast<CListBox*>(GetDlgItem(kEntryList));
    const int line = list->GetCurSel();
    // With no line chosen, m_strResult keeps its earlier value, yet the dialog still ends with
    // IDOK.
    if (line >= 0) list->GetText(line, m_strResult);
    EndDialog(IDOK);
}
