#pragma once
// CCalcEditDlg: the formula editor (dialog 164), a calculator-like pad around the formula's edit:
// item references, digits, operators, functions, BS, DEL, Undo and help. Every button gives the
// focus back to the edit.
#include "Dialog.h"
#include "HelpTopics.h"

class CEdit;
class CItemCard;

class CCalcEditDlg : public CDialog {
    DECLARE_DYNAMIC(CCalcEditDlg)
public:
    explicit CCalcEditDlg(CWnd* pParent = nullptr) : CDialog(164, pParent) {}

    // The controls.
    enum : int {
        kFormulaEdit = 1100,
        kItemList = 1101,
        kInsertItem = 1102,
        kFirstPadButton = 1110,  // 0 to 9, then + - * / ^ ( ) , .
        kLastPadButton = 1128,
        kFunction = 1130,
        kBackspace = 1131,
        kDelete = 1132,
        kUndo = 1133,
        kHelp = 1134,
    };
    static constexpr HelpTopic kHelpTopic = HelpTopic::Formula;

    // In and out: the formula.
    CString m_strFormula;
    // The header card whose values are the item names.
    const CItemCard* m_pHeader = nullptr;

    // BS: the character before the caret goes and the caret moves to where it began; FALSE at
    // position 0. DEL: the character after the caret goes; FALSE at the end. The caret counts
    // the edit's characters, so a double-byte character goes whole.
    static BOOL DeleteBefore(CString& text, int& caret);
    static BOOL DeleteAfter(CString& text, int caret);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // F1 asks for help (WM_HELP) as the HELP button does.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void OnInsertItem();
    void OnPadButton(UINT nID);
    void OnFunction();
    void DeleteAtCaret(bool before);
    void OnBackspace();
    void OnDelete();
    void OnUndo();
    void OnHelp();
    LRESULT OnHelpInfo(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    CEdit* Formula() const;
    // Replaces the edit's selection (or inserts at the caret) and gives the edit the focus.
    void InsertText(const CString& text);
    void FocusFormula();
};
