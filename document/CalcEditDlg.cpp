/*
 * Runs the formula editor. The pad buttons, the item list and the function dialog all insert their
 * text through InsertText, which replaces the edit's selection. BS and DEL either clear a
 * selection or rebuild the edit's text through DeleteBefore or DeleteAfter and put the caret back.
 * Help comes from the HELP button, from WM_HELP, and from F1, which PreTranslateMessage turns into
 * WM_HELP. Every handler ends by giving the edit the focus.
 */
#include "CalcEditDlg.h"

#include "Edit.h"
#include "FunctionDlg.h"
#include "ItemCard.h"
#include "ListBox.h"
#include "QueltDocHost.h"
#include "StandardIds.h"
#include "VirtualKeys.h"
#include "WideText.h"

IMPLEMENT_DYNAMIC(CCalcEditDlg, CDialog)

BEGIN_MESSAGE_MAP(CCalcEditDlg, CDialog)
ON_BN_CLICKED(kInsertItem, OnInsertItem)
ON_LBN_DBLCLK(kItemList, OnInsertItem)
ON_COMMAND_RANGE(kFirstPadButton, kLastPadButton, OnPadButton)
ON_BN_CLICKED(kFunction, OnFunction)
ON_BN_CLICKED(kBackspace, OnBackspace)
ON_BN_CLICKED(kDelete, OnDelete)
ON_BN_CLICKED(kUndo, OnUndo)
ON_BN_CLICKED(kHelp, OnHelp)
ON_MESSAGE(WM_HELP, OnHelpInfo)
END_MESSAGE_MAP()

BOOL CCalcEditDlg::DeleteBefore(CString& text, int& caret) {
    // CWideText counts characters, so a double-byte character is one position, as the edit's caret
    // counts it.
    const CWideText wide(text);
    if (caret <= 0 || caret > wide.GetLength()) return FALSE;
    // With "a漢b" and caret 2, Left(1) plus MidToEnd(2) gives "ab" and the caret becomes 1.
    text = wide.Left(caret - 1) + wide.MidToEnd(caret);
    --caret;
    return TRUE;
}

BOOL CCalcEditDlg::DeleteAfter(CString& text, int caret) {
    const CWideText wide(text);
    if (caret < 0 || caret >= wide.GetLength()) return FALSE;
    text = wide.Left(caret) + wide.MidToEnd(caret + 1);
    return TRUE;
}

CEdit* CCalcEditDlg::Formula() const { return static_cast<CEdit*>(GetDlgItem(kFormulaEdit)); }

void CCalcEditDlg::FocusFormula() {
    if (CEdit* edit = Formula()) edit->SetFocus();
}

BOOL CCalcEditDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    auto* list = static_cast<CListBox*>(GetDlgItem(kItemList));
    if (m_pHeader)
        for (int i = 0; i < m_pHeader->GetCount(); ++i) list->AddString(m_pHeader->GetValue(i));
    // When the header is missing or empty, nothing is selected, and OnInsertItem then only
    // refocuses the edit.
    list->SetCurSel(0);
    return TRUE;
}

void CCalcEditDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kFormulaEdit, m_strFormula);
}

void CCalcEditDlg::InsertText(const CString& text) {
    if (CEdit* edit = Formula()) edit->ReplaceSel(text, TRUE);
    FocusFormula();
}

void CCalcEditDlg::OnInsertItem() {
    auto* list = static_cast<CListBox*>(GetDlgItem(kItemList));
    const int line = list->GetCurSel();
    if (line < 0) {
        FocusFormula();
        return;
    }
    CString name;
    list->GetText(line, name);
    // The name is inserted as an item reference wrapped in %[ and ].
    InsertText("%[" + name + "]");
}

void CCalcEditDlg::OnPadButton(UINT nID) {
    // Button ids 1110 to 1128 index the 19 characters in order: 1110 gives '0' and 1128 gives '.'.
    static const char kPadText[] = "0123456789+-*/^(),.";
    InsertText(CString(kPadText[nID - kFirstPadButton], 1));
}

void CCalcEditDlg::OnFunction() {
    CFunctionDlg dlg(this);
    if (dlg.DoModal() == IDOK) {
        // The function name is inserted with its opening parenthesis; a cancelled dialog inserts
        // nothing.
        InsertText(dlg.m_strFunction + "(");
    } else {
        FocusFormula();
    }
}

// Backspace and Delete: a selection goes whole, else the character before (or after) the caret.
void CCalcEditDlg::DeleteAtCaret(bool before) {
    CEdit* edit = Formula();
    int start = 0, end = 0;
    // With no selection, start is the caret position that the delete helpers take.
    edit->GetSel(start, end);
    if (start != end) {
        edit->Clear();
    } else {
        CString text;
        edit->GetWindowText(text);
        if (before ? DeleteBefore(text, start) : DeleteAfter(text, start)) {
            edit->SetWindowText(text);
            // The caret is put back where the helper left it, since setting the text moves it.
            edit->SetSel(start, start);
        }
    }
    FocusFormula();
}

void CCalcEditDlg::OnBackspace() { DeleteAtCaret(true); }

void CCalcEditDlg::OnDelete() { DeleteAtCaret(false); }

void CCalcEditDlg::OnUndo() {
    Formula()->Undo();
    FocusFormula();
}

void CCalcEditDlg::OnHelp() {
    GetQueltDocHost().ShowHelpTopic(kHelpTopic);
    FocusFormula();
}

LRESULT CCalcEditDlg::OnHelpInfo(WPARAM, LPARAM) {
    GetQueltDocHost().ShowHelpTopic(kHelpTopic);
    return TRUE;
}

BOOL CCalcEditDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F1) {
        HELPINFO info{};
        info.cbSize = sizeof info;
        info.iCtrlId = kFormulaEdit;
        // The message carries the formula edit's id and is handled by OnHelpInfo; returning TRUE
        // keeps the key from reaching the control.
        SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}
