#pragma once
// CIncreSearchDlg: the modeless incremental-search bar (dialog 122, "インクリメンタルサーチ"),
// laid over the top edge of the main window. It tells its owner window of its text with message
// 0x194: wParam 0 and the text at its start and at every change, wParam 1 and the text for
// 次候補 (the next candidate); the text is valid only during the send. OK and Cancel post command
// 123 to the owner and destroy the bar's window; the owner deletes the object.
#include "Dialog.h"

class CIncreSearchDlg : public CDialog {
    DECLARE_DYNAMIC(CIncreSearchDlg)
public:
    enum : int { kTextEdit = 102, kNextButton = 178 };
    static constexpr UINT kSearchMessage = 0x194;
    static constexpr UINT kClosedCommand = 123;

    CIncreSearchDlg() : CDialog(122, nullptr) {}

    // Makes and shows the bar for the owner with the text, the caret after it, and tells the
    // owner; FALSE when the bar cannot be made.
    BOOL Start(CWnd* owner, const CString& text);
    // The text replaced and shown, which the owner hears of as of any change.
    void SetText(const CString& text);
    CString GetText() const { return m_strText; }
    // Over the main window's top edge: its left, top and width; Cancel 10 pixels from the right
    // edge, 次候補 5 pixels left of it, the edit stretched up to 5 pixels left of 次候補.
    void PlaceOverMainWindow();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void OnTextChange();
    void OnNext();

private:
    void Notify(WPARAM code);
    void Close();
    void PlaceCaretAtEnd();

    CWnd* m_pOwner = nullptr;
    CString m_strText;
    BOOL m_bStarted = FALSE;  // changes are told from the start on

    DECLARE_MESSAGE_MAP()
};
