/*
 * Runs the modeless incremental-search bar. Start creates it over the main window and sends the
 * text once. Every later edit change sends the text again with code 0, and 次候補 sends it with code
 * 1. OK and Cancel both close the bar through Close.
 */
#include "IncreSearchDlg.h"

#include <QWidget>

#include "Edit.h"
#include "WinApp.h"

IMPLEMENT_DYNAMIC(CIncreSearchDlg, CDialog)

BEGIN_MESSAGE_MAP(CIncreSearchDlg, CDialog)
ON_EN_CHANGE(kTextEdit, OnTextChange)
ON_BN_CLICKED(kNextButton, OnNext)
END_MESSAGE_MAP()

BOOL CIncreSearchDlg::Start(CWnd* owner, const CString& text) {
    m_pOwner = owner;
    m_strText = text;
    // Kept FALSE while the window is created, so change notices from the first data exchange are
    // not sent; the single notice comes at the end of Start.
    m_bStarted = FALSE;
    if (!Create(122, owner)) return FALSE;
    // Shown, the window has its frame: placed again with it. Showing selected the edit's text;
    // typing goes on after it.
    PlaceOverMainWindow();
    PlaceCaretAtEnd();
    if (QWidget* w = GetWidget()) w->activateWindow();
    m_bStarted = TRUE;
    Notify(0);
    return m_hWnd != nullptr;
}

BOOL CIncreSearchDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    PlaceOverMainWindow();
    GotoDlgCtrl(GetDlgItem(kTextEdit));
    return FALSE;
}

void CIncreSearchDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kTextEdit, m_strText);
}

void CIncreSearchDlg::PlaceOverMainWindow() {
    CWnd* main = AfxGetMainWnd();
    // Without a main window the owner's top-level window is used.
    if (!main && m_pOwner) main = m_pOwner->GetTopLevelParent();
    if (!main || !main->m_hWnd) return;
    CRect over, frame, client;
    main->GetWindowRect(&over);
    GetWindowRect(&frame);
    GetClientRect(&client);
    // A window is moved by its client area; its frame lies around that.
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    // The x and y offsets put the frame's corner on the main window's corner. The width is the
    // main window's width less the frame's borders: with a main window 800 wide and borders 10
    // wide, the client area gets 790.
    MoveWindow(over.left + origin.x - frame.left, over.top + origin.y - frame.top,
               over.Width() - (frame.Width() - client.Width()), client.Height(), TRUE);
    GetClientRect(&client);
    CWnd* cancel = GetDlgItem(IDCANCEL);
    CWnd* next = GetDlgItem(kNextButton);
    CWnd* edit = GetDlgItem(kTextEdit);
    // If any of the three controls is missing, only the bar itself is moved.
    if (!cancel || !next || !edit) return;
    auto placeOf = [this](CWnd* control) {
        CRect r;
        control->GetWindowRect(&r);
        // Converted to the bar's client coordinates, the same coordinates MoveWindow is given for
        // the controls.
        ScreenToClient(&r);
        return r;
    };
    CRect c = placeOf(cancel);
    c.OffsetRect(client.right - 10 - c.right, 0);
    cancel->MoveWindow(&c);
    CRect n = placeOf(next);
    n.OffsetRect(c.left - 5 - n.right, 0);
    next->MoveWindow(&n);
    CRect e = placeOf(edit);
    e.right = n.left - 5;
    edit->MoveWindow(&e);
}

void CIncreSearchDlg::SetText(const CString& text) {
    const BOOL same = text == m_strText;
    m_strText = text;
    UpdateData(FALSE);
    if (same) Notify(0);  // an unchanged text changes nothing in the edit, but is searched
    PlaceCaretAtEnd();
}

void CIncreSearchDlg::PlaceCaretAtEnd() {
    // Positions past the end stand for the end.
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(kTextEdit)))
        edit->SetSel(m_strText.GetLength(), m_strText.GetLength());
}

void CIncreSearchDlg::Notify(WPARAM code) {
    if (!m_pOwner || !m_pOwner->m_hWnd) return;
    // The copy keeps the sent pointer valid even if the owner's handler calls SetText and replaces
    // m_strText during the send.
    const CString text = m_strText;  // the pointer lives as long as the send
    m_pOwner->SendMessage(kSearchMessage, code, reinterpret_cast<LPARAM>(text.GetString()));
}

void CIncreSearchDlg::OnTextChange() {
    if (!m_bStarted) return;
    // The member is refreshed from the edit before the owner is told, so GetText matches what was
    // sent.
    GetDlgItemText(kTextEdit, m_strText);
    Notify(0);
}

void CIncreSearchDlg::OnNext() {
    GetDlgItemText(kTextEdit, m_strText);
    Notify(1);
}

void CIncreSearchDlg::Close() {
    // Posted, not sent: the owner handles the notice only after this call has returned and the
    // window has been destroyed.
    if (m_pOwner && m_pOwner->m_hWnd) m_pOwner->PostMessage(WM_COMMAND, kClosedCommand, 0);
    DestroyWindow();
}

void CIncreSearchDlg::OnOK() { Close(); }

void CIncreSearchDlg::OnCancel() { Close(); }
