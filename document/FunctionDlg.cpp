/*
 * Fills the category list from the calculation-function catalogue, fills the function list for the
 * chosen category, and shows the chosen function's usage and description. A double click on a
 * function acts as OK.
 */
#include "FunctionDlg.h"

#include "CalcFunction.h"
#include "ListBox.h"
#include "ListBoxRows.h"

IMPLEMENT_DYNAMIC(CFunctionDlg, CDialog)

namespace {

// Returns empty text when the list has no selection.
CString SelectedLine(CWnd* dialog, int id) {
    auto* list = static_cast<CListBox*>(dialog->GetDlgItem(id));
    CString text;
    const int line = list->GetCurSel();
    if (line >= 0) list->GetText(line, text);
    return text;
}
}  // namespace

BEGIN_MESSAGE_MAP(CFunctionDlg, CDialog)
ON_LBN_SELCHANGE(kCategoryList, OnCategoryChange)
ON_LBN_SELCHANGE(kFunctionList, OnFunctionChange)
ON_LBN_DBLCLK(kFunctionList, OnOK)
END_MESSAGE_MAP()

BOOL CFunctionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    auto* categories = static_cast<CListBox*>(GetDlgItem(kCategoryList));
    CListBoxRows rows(*categories);
    GetCalcFunctionArray().FillCategoryList(rows);
    // The first category is selected and its functions are loaded at once, so the dialog never
    // opens with an empty function list.
    categories->SetCurSel(0);
    FillFunctions();
    return TRUE;
}

void CFunctionDlg::FillFunctions() {
    auto* functions = static_cast<CListBox*>(GetDlgItem(kFunctionList));
    CListBoxRows rows(*functions);
    GetCalcFunctionArray().FillFunctionList(SelectedLine(this, kCategoryList), rows);
    // On a category with no functions nothing ends up selected, and ShowDetails then clears both
    // texts.
    functions->SetCurSel(0);
    ShowDetails();
}

void CFunctionDlg::ShowDetails() {
    const CString name = SelectedLine(this, kFunctionList);
    if (name.IsEmpty()) {
        SetDlgItemText(kUsageText, "");
        SetDlgItemText(kHelpText, "");
        return;
    }
    const CCalcFunction f = GetCalcFunctionArray().FindFunction(name);
    // The usage line is the name followed by the argument text in parentheses, for example
    // "NAME(args)".
    SetDlgItemText(kUsageText, f.m_name + "(" + f.m_argText + ")");
    SetDlgItemText(kHelpText, f.m_description);
}

void CFunctionDlg::OnCategoryChange() { FillFunctions(); }

void CFunctionDlg::OnFunctionChange() { ShowDetails(); }

void CFunctionDlg::OnOK() {
    const CString name = SelectedLine(this, kFunctionList);
    // A double click on an empty list also arrives here, and the dialog stays open.
    if (name.IsEmpty()) return;
    m_strFunction = name;
    EndDialog(IDOK);
}
