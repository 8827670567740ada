/*
 * Lets the user pick a reference file, the item to search in it and the item giving the
 * replacement, and target items of the open file. A path from the profile, the browse button or
 * the edit goes through LoadReference. LoadReference reads the file into m_reference and fills
 * both combo boxes, and each combo change refills its value list through FillValues. OnOK refuses
 * a path not yet read, a failed load or equal items; otherwise it takes the targets and writes the
 * path back.
 */
#include "ReplaceFileDlg.h"

#include <vector>

#include "Codec932.h"
#include "ComboBox.h"
#include "File.h"
#include "FileDialogEx.h"
#include "HostServices.h"
#include "ListBox.h"
#include "ProfileStore.h"

IMPLEMENT_DYNAMIC(CReplaceFileDlg, CDialog)

BEGIN_MESSAGE_MAP(CReplaceFileDlg, CDialog)
ON_BN_CLICKED(CReplaceFileDlg::kBrowse, OnBrowse)
ON_EN_KILLFOCUS(CReplaceFileDlg::kPath, OnPathKillFocus)
ON_CBN_SELCHANGE(CReplaceFileDlg::kSearchItem, OnSearchItemChanged)
ON_CBN_SELCHANGE(CReplaceFileDlg::kReplaceItem, OnReplaceItemChanged)
END_MESSAGE_MAP()

CReplaceFileDlg::CReplaceFileDlg(const CQueltData& data, int item, CWnd* pParent)
    : CDialog(251, pParent), m_data(data), m_nItem(item) {}

BOOL CReplaceFileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    auto* targets = static_cast<CListBox*>(GetDlgItem(kTargets));
    for (int i = 0; i < m_data.GetItemCount(); ++i) targets->AddString(m_data.m_header.GetValue(i));
    // The current item is selected only when it indexes an item; a negative item leaves nothing
    // selected.
    if (m_nItem >= 0 && m_nItem < targets->GetCount()) {
        targets->SetSel(m_nItem, TRUE);
        targets->SetCaretIndex(m_nItem);
    }
    m_strPath = GetProfileStore().GetProfileString("System", "FileReplaceFile", "");
    LoadReference();
    return TRUE;
}

void CReplaceFileDlg::LoadReference() {
    SetDlgItemText(kPath, m_strPath);
    auto* search = static_cast<CComboBox*>(GetDlgItem(kSearchItem));
    auto* replace = static_cast<CComboBox*>(GetDlgItem(kReplaceItem));
    search->ResetContent();
    replace->ResetContent();
    static_cast<CListBox*>(GetDlgItem(kSearchValues))->ResetContent();
    static_cast<CListBox*>(GetDlgItem(kReplaceValues))->ResetContent();
    m_strLoadError.Empty();
    // An empty path leaves the controls empty without an error; OnOK refuses it with its own
    // message.
    if (m_strPath.IsEmpty()) return;
    // As a card file is opened as comma text, but without the lock and without questions.
    const int read = m_reference.LoadOtherFile(m_strPath);
    // "Whole" means a result of 1 and no bad-value cause among the read-only causes.
    const bool whole = read == 1 && !(m_reference.ReadOnlyCauses() & (1u << CQueltData::kReadOnlyBadValue));
    if (!whole) {
        // A part of a table would replace some values and silently miss others.
        CFile probe;
        // The message is "cannot open" with the path when nothing was read and either the data
        // gave a refusal or a probe open for reading fails. Otherwise the message says the data
        // was not read to the end.
        m_strLoadError = read == 0 && (!m_reference.Refusal().IsEmpty() ||
                                       !probe.Open(m_strPath, CFile::modeRead | CFile::shareDenyNone))
                             ? m_reference.WithRefusal(SJ("ファイルが開けません - ") + m_strPath)
                             : SJ("データを最後まで読み込めませんでした");
        // Reset drops whatever part was read, so no half table is left to drive a replacement.
        m_reference.Reset();
        AfxMessageBox(m_strLoadError, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    for (int i = 0; i < m_reference.GetItemCount(); ++i) {
        search->AddString(m_reference.m_header.GetValue(i));
        replace->AddString(m_reference.m_header.GetValue(i));
    }
    // Both combo boxes start on the first item, so OK refuses until one of them is changed.
    search->SetCurSel(0);
    replace->SetCurSel(0);
    FillValues(kSearchItem, kSearchValues);
    FillValues(kReplaceItem, kReplaceValues);
}

void CReplaceFileDlg::FillValues(int comboId, int listId) {
    const int item = static_cast<CComboBox*>(GetDlgItem(comboId))->GetCurSel();
    auto* list = static_cast<CListBox*>(GetDlgItem(listId));
    list->SetRedraw(FALSE);
    list->ResetContent();
    const int count = m_reference.DisplayCardCount();
    // With no item chosen the list stays empty; a reference without items leaves GetCurSel at -1.
    for (int i = 0; item >= 0 && i < count; ++i) {
        const Quelt* card = m_reference.CardAt(i);
        // A card with fewer values than the item index gets an empty line, so line i always stays
        // card i.
        list->AddString(item < card->GetCount() ? card->GetValue(item) : "");
    }
    list->SetRedraw(TRUE);
    list->Invalidate();
}

void CReplaceFileDlg::OnSearchItemChanged() { FillValues(kSearchItem, kSearchValues); }
void CReplaceFileDlg::OnReplaceItemChanged() { FillValues(kReplaceItem, kReplaceValues); }

void CReplaceFileDlg::OnBrowse() {
    CFileDialogEx dialog(TRUE, "csv", "*.qcsv;*.csv", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                         SJ("CSVﾌｧｲﾙ(*.qcsv;*.csv) |*.qcsv;*.csv|Textﾌｧｲﾙ(*.txt) |*.txt|全てのﾌｧｲﾙ(*.*) |*.*||"), this);
    const CString title = SJ("ファイル指定");
    // lpstrTitle points into title, which lives until DoModal has returned.
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK) return;
    m_strPath = dialog.GetPathName();
    LoadReference();
}

bool CReplaceFileDlg::TakeTypedPath() {
    CString typed;
    GetDlgItemText(kPath, typed);
    if (typed == m_strPath) return false;
    typed.Trim();
    // Example: " a.csv " compared with "a.csv" trims to the same path and is not read again.
    if (typed == m_strPath) return false;
    m_strPath = typed;
    LoadReference();
    // Returns true even when the load failed; the reason is then kept in m_strLoadError.
    return true;
}

void CReplaceFileDlg::OnPathKillFocus() {
    // A path typed into the edit is read once the user moves on to another control of the
    // dialog, as a chosen one is; not on the way to cancelling, nor when the dialog itself
    // loses the focus.
    CWnd* focus = GetFocus();
    // Nothing is read when no control of this dialog holds the focus or when Cancel does.
    if (!focus || !IsChild(focus) || focus->GetDlgCtrlID() == IDCANCEL) return;
    TakeTypedPath();
}

void CReplaceFileDlg::OnOK() {
    // A path typed and not yet read is read first; the dialog stays open so that its items can
    // be chosen.
    if (TakeTypedPath()) return;
    if (m_strPath.IsEmpty()) {
        AfxMessageBox(SJ("ファイルが指定されていません。"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!m_strLoadError.IsEmpty()) {
        AfxMessageBox(m_strLoadError, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_nSearch = static_cast<CComboBox*>(GetDlgItem(kSearchItem))->GetCurSel();
    m_nReplace = static_cast<CComboBox*>(GetDlgItem(kReplaceItem))->GetCurSel();
    if (m_nSearch == m_nReplace) {
        AfxMessageBox(SJ("検索項目と置換項目が同じです。"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    auto* targets = static_cast<CListBox*>(GetDlgItem(kTargets));
    m_targets.RemoveAll();
    const int selected = targets->GetSelCount();
    if (selected > 0) {
        std::vector<int> items(static_cast<std::size_t>(selected));
        targets->GetSelItems(selected, items.data());
        // Items are stored in list order; with no selection the caret line alone becomes the
        // target.
        for (int item : items) m_targets.Add(static_cast<UINT>(item));
    } else if (targets->GetCaretIndex() >= 0) {
        m_targets.Add(static_cast<UINT>(targets->GetCaretIndex()));
    }
    // The path reaches the profile only on a successful OK.
    GetProfileStore().WriteProfileString("System", "FileReplaceFile", m_strPath);
    EndDialog(IDOK);
}
