/*
 * Runs the key customisation dialog on a key table, catalogue names and ids, and main window
 * supplied by the caller. Key-list row N always stands for m_pKeys->GetKeyCodeAt(N), shown with
 * the ticked modifiers. Command-list row 0 is "none", and row R > 0 stands for (*m_pIds)[R - 1].
 * Ticking a modifier, choosing a key or loading a file reselects the command row from the table.
 * Choosing a command edits the table at once and updates menu key texts. OK saves to the table's
 * path and stores EditKeyNormal.
 */
#include "KeycustDlg.h"

#include <algorithm>
#include <set>

#include "Button.h"
#include "Codec932.h"
#include "CommandCatalogue.h"
#include "Dc.h"
#include "FileDialogEx.h"
#include "HostServices.h"
#include "KeycustArray.h"
#include "ListBox.h"
#include "ProfileStore.h"

IMPLEMENT_DYNAMIC(CKeycustDlg, CDialog)

namespace {
constexpr int kKeyList = 159, kCtrl = 160, kShift = 161, kAlt = 162, kCommandList = 164,
              kSaveAs = 155, kLoad = 156, kEditKeyNormal = 179;

const CString& KeyFileFilter() { return SJ("KEYﾌｧｲﾙ(*.KEY) |*.KEY| 全てのﾌｧｲﾙ(*.*) |*.*||"); }
}  // namespace

BEGIN_MESSAGE_MAP(CKeycustDlg, CDialog)
ON_BN_CLICKED(kCtrl, OnModifierClicked)
ON_BN_CLICKED(kShift, OnModifierClicked)
ON_BN_CLICKED(kAlt, OnModifierClicked)
ON_LBN_SELCHANGE(kKeyList, OnKeySelChange)
ON_LBN_SELCHANGE(kCommandList, OnCommandSelChange)
ON_BN_CLICKED(kSaveAs, OnSaveAs)
ON_BN_CLICKED(kLoad, OnLoad)
END_MESSAGE_MAP()

BOOL CKeycustDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    // FillKeyList keeps the current selection, so setting row 0 first makes the first key the
    // chosen one.
    static_cast<CListBox*>(GetDlgItem(kKeyList))->SetCurSel(0);
    FillKeyList();
    // Filled after the key list, because its selection comes from the chosen key.
    FillCommandList();
    CheckDlgButton(kEditKeyNormal, m_nEditKeyNormal ? 1 : 0);
    return TRUE;
}

void CKeycustDlg::Modifiers(int& alt, int& shift, int& ctrl) const {
    alt = IsDlgButtonChecked(kAlt) ? 1 : 0;
    shift = IsDlgButtonChecked(kShift) ? 1 : 0;
    ctrl = IsDlgButtonChecked(kCtrl) ? 1 : 0;
}

int CKeycustDlg::ChosenKeyCode() const {
    const int row = static_cast<CListBox*>(GetDlgItem(kKeyList))->GetCurSel();
    // No selection (-1) becomes -1, which the callers treat as no key.
    if (row < 0 || row >= m_pKeys->GetKeyNameCount()) return -1;
    return static_cast<int>(m_pKeys->GetKeyCodeAt(row));
}

void CKeycustDlg::FillKeyList() {
    auto* list = static_cast<CListBox*>(GetDlgItem(kKeyList));
    // ResetContent loses both selection and scroll position, so they are saved here and restored,
    // clamped to the new last row.
    const int sel = std::max(list->GetCurSel(), 0);
    const int top = list->GetTopIndex();
    int alt, shift, ctrl;
    Modifiers(alt, shift, ctrl);
    list->SetRedraw(FALSE);
    list->ResetContent();
    for (int row = 0; row < m_pKeys->GetKeyNameCount(); ++row)
        list->AddString(m_pKeys->GetKeyText(static_cast<int>(m_pKeys->GetKeyCodeAt(row)), alt, shift, ctrl));
    const int last = list->GetCount() - 1;
    list->SetTopIndex(std::min(top, last));
    list->SetCurSel(std::min(sel, last));
    list->SetRedraw(TRUE);
}

void CKeycustDlg::FillCommandList() {
    auto* list = static_cast<CListBox*>(GetDlgItem(kCommandList));
    list->ResetContent();
    // This "none" row is why catalogue rows are offset by one everywhere.
    list->AddString(SJ("（なし）"));
    int longest = 0;
    for (int i = 0; i < m_pNames->GetSize(); ++i) {
        list->AddString((*m_pNames)[i]);
        longest = std::max(longest, (*m_pNames)[i].GetLength());
    }
    TEXTMETRIC tm{};
    if (CDC* dc = GetDC()) {
        dc->GetTextMetrics(&tm);
        ReleaseDC(dc);
    }
    // Longest name length times the widest character width gives an upper bound, so no name is
    // clipped. If GetDC fails, tm stays zero and the extent is 0.
    list->SetHorizontalExtent(longest * tm.tmMaxCharWidth);
    list->SetCurSel(GetBoundCommandIndex());
}

int CKeycustDlg::GetBoundCommandIndex() const {
    const int code = ChosenKeyCode();
    if (code < 0) return 0;
    int alt, shift, ctrl;
    Modifiers(alt, shift, ctrl);
    const int command = m_pKeys->FindCommand(code, alt, shift, ctrl);
    if (command == 0) return 0;
    return FindCatalogueCommand(*m_pIds, static_cast<UINT>(command)) + 1;  // 0 when absent
}

void CKeycustDlg::OnModifierClicked() {
    // A modifier change relabels every row and may change the bound command.
    FillKeyList();
    static_cast<CListBox*>(GetDlgItem(kCommandList))->SetCurSel(GetBoundCommandIndex());
}

void CKeycustDlg::OnKeySelChange() {
    static_cast<CListBox*>(GetDlgItem(kCommandList))->SetCurSel(GetBoundCommandIndex());
}

void CKeycustDlg::OnCommandSelChange() {
    const int code = ChosenKeyCode();
    const int row = static_cast<CListBox*>(GetDlgItem(kCommandList))->GetCurSel();
    // A row past the catalogue's size has no command id.
    if (code < 0 || row < 0 || row > m_pIds->GetSize()) return;
    int alt, shift, ctrl;
    Modifiers(alt, shift, ctrl);
    // Row 0 means no command.
    const int command = row > 0 ? static_cast<int>((*m_pIds)[row - 1]) : 0;
    const int at = m_pKeys->FindBinding(code, alt, shift, ctrl);
    // With no binding for this key, choosing "none" adds nothing.
    if (at < 0) {
        if (row > 0) m_pKeys->AddBinding(code, alt, shift, ctrl, command);
    } else {
        const int old = m_pKeys->GetBinding(at)->m_nCommand;
        if (row > 0)
            m_pKeys->GetBinding(at)->m_nCommand = command;
        else
            m_pKeys->RemoveBinding(at);
        // The command that lost this key shows its next binding's key text, or no key text when it
        // has none left.
        if (old != 0) {
            const int other = m_pKeys->FindByCommand(old);
            if (other < 0)
                CKeycustArray::SetCommandAccelText(m_pMainWnd, nullptr, static_cast<UINT>(old));
            else
                CKeycustArray::SetCommandAccelText(
                    m_pMainWnd, m_pKeys->GetKeyText(*m_pKeys->GetBinding(other)), static_cast<UINT>(old));
        }
    }
    // The newly bound command shows this key's text in the menu.
    if (row > 0)
        CKeycustArray::SetCommandAccelText(m_pMainWnd, m_pKeys->GetKeyText(code, alt, shift, ctrl),
                                           static_cast<UINT>(command));
}

void CKeycustDlg::OnSaveAs() {
    CFileDialogEx dlg(FALSE, "KEY", "*.KEY", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, KeyFileFilter(),
                      this);
    const CString title = SJ("ｷｰ定義ﾌｧｲﾙ名の入力");
    // lpstrTitle holds only a pointer, so the text must outlive DoModal.
    dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK) return;
    // Save may switch the table's path to the per-user fallback.
    if (!m_pKeys->Save(dlg.GetPathName())) AfxMessageBox(SJ("保存できません"));
}

void CKeycustDlg::OnLoad() {
    CFileDialogEx dlg(TRUE, "KEY", "*.KEY", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, KeyFileFilter(),
                      this);
    const CString title = SJ("ｷｰ定義ﾌｧｲﾙ名の入力");
    dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK) return;
    // Load empties the table, so the commands bound before it are collected here.
    // ApplyToWindowMenu sets texts only for commands that are still bound, so the others are
    // cleared below.
    std::set<int> boundBefore;
    for (int i = 0; i < m_pKeys->GetSize(); ++i) boundBefore.insert(m_pKeys->GetBinding(i)->m_nCommand);
    if (!m_pKeys->Load(dlg.GetPathName())) {
        // A refusal names the file and says why, as every read of a named file does.
        const CString refused = m_pKeys->LoadRefusalText();
        // An empty refusal text, from an open that gave no reason or from a partial read, gets the
        // general message.
        AfxMessageBox(refused.IsEmpty() ? SJ("読み込めません") : refused);
    }
    // Whatever the read left in the table is what the menu and the lists show now.
    for (int command : boundBefore)
        if (command != 0 && m_pKeys->FindByCommand(command) < 0)
            CKeycustArray::SetCommandAccelText(m_pMainWnd, nullptr, static_cast<UINT>(command));
    m_pKeys->ApplyToWindowMenu(m_pMainWnd);
    // The chosen key may now hold a different command.
    static_cast<CListBox*>(GetDlgItem(kCommandList))->SetCurSel(GetBoundCommandIndex());
}

void CKeycustDlg::OnOK() {
    // Saves to the table's current path, which is the last file loaded or saved. A failure is
    // reported, but EditKeyNormal is still stored and the dialog closes.
    if (!m_pKeys->Save()) AfxMessageBox(SJ("保存できません"));
    m_nEditKeyNormal = IsDlgButtonChecked(kEditKeyNormal) ? 1 : 0;
    GetProfileStore().WriteProfileInt("System", "EditKeyNormal", m_nEditKeyNormal);
    EndDialog(IDOK);
}
