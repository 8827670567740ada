/*
 * Edits a working copy of the custom formats in m_entries, and the list box is only a view that
 * Refill rebuilds after each change. Each entry keeps the number it was loaded under. At OK the
 * formats are saved as 1 to n, and a map from old to new numbers lets CQueltDoc renumber the
 * remembered file modes. Formats added here have origin 0 and stay out of that map.
 */
#include "FileCustomListDlg.h"

#include <map>
#include <utility>

#include "Codec932.h"
#include "FileCustomDlg.h"
#include "HostServices.h"
#include "ListBox.h"
#include "ProfileStore.h"
#include "QueltDoc.h"

IMPLEMENT_DYNAMIC(CFileCustomListDlg, CDialog)

namespace {
constexpr int kList = 1004;
}

BEGIN_MESSAGE_MAP(CFileCustomListDlg, CDialog)
ON_BN_CLICKED(1005, OnAdd)
ON_BN_CLICKED(1006, OnEdit)
ON_BN_CLICKED(1007, OnDelete)
ON_BN_CLICKED(1008, OnUp)
ON_BN_CLICKED(1009, OnDown)
ON_LBN_DBLCLK(1004, OnEdit)
END_MESSAGE_MAP()

BOOL CFileCustomListDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    m_entries.clear();
    const int count = CFileCustom::GetCount();
    // Numbers start at 1, matching Save(i + 1) at OK.
    for (int n = 1; n <= count; ++n) {
        Entry e{CFileCustom(), n};
        e.format.Load(n);
        m_entries.push_back(e);
    }
    Refill(0);
    return TRUE;
}

void CFileCustomListDlg::Refill(int select) {
    auto* list = static_cast<CListBox*>(GetDlgItem(kList));
    list->ResetContent();
    for (const Entry& e : m_entries) list->AddString(e.format.GetFilterText());
    // An out-of-range select, such as -1 after deleting the only entry, leaves nothing selected.
    if (select >= 0 && select < static_cast<int>(m_entries.size())) list->SetCurSel(select);
}

int CFileCustomListDlg::Selection() const {
    const int sel = static_cast<const CListBox*>(GetDlgItem(kList))->GetCurSel();
    // -1 for no usable selection, so each handler just returns.
    return sel >= 0 && sel < static_cast<int>(m_entries.size()) ? sel : -1;
}

void CFileCustomListDlg::OnAdd() {
    CFileCustomDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    // Origin 0: a new format has no old number for file modes to follow.
    m_entries.push_back({CFileCustom(dlg.m_strName, dlg.m_strExt, dlg.m_strSeparator, dlg.m_strEnter), 0});
    Refill(static_cast<int>(m_entries.size()) - 1);
}

void CFileCustomListDlg::OnEdit() {
    const int sel = Selection();
    if (sel < 0) return;
    CFileCustom& f = m_entries[static_cast<std::size_t>(sel)].format;
    CFileCustomDlg dlg(this);
    dlg.m_strName = f.m_name;
    dlg.m_strExt = f.m_ext;
    dlg.m_strSeparator = f.m_separator;
    dlg.m_strEnter = f.m_enter;
    if (dlg.DoModal() != IDOK) return;
    // The entry keeps its origin, so file modes that named this format follow it.
    f = CFileCustom(dlg.m_strName, dlg.m_strExt, dlg.m_strSeparator, dlg.m_strEnter);
    Refill(sel);
}

void CFileCustomListDlg::OnDelete() {
    const int sel = Selection();
    if (sel < 0) return;
    const CString text = m_entries[static_cast<std::size_t>(sel)].format.GetFilterText();
    if (AfxMessageBox(text + SJ("　を削除しますか？"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    m_entries.erase(m_entries.begin() + sel);
    // Deleting the last of three (sel 2) selects the new last line, 1.
    Refill(sel < static_cast<int>(m_entries.size()) ? sel : sel - 1);
}

void CFileCustomListDlg::OnUp() {
    const int sel = Selection();
    if (sel <= 0) return;
    // The whole entry moves, origin included, so renumbering still finds it.
    std::swap(m_entries[static_cast<std::size_t>(sel)], m_entries[static_cast<std::size_t>(sel - 1)]);
    Refill(sel - 1);
}

void CFileCustomListDlg::OnDown() {
    const int sel = Selection();
    if (sel < 0 || sel + 1 >= static_cast<int>(m_entries.size())) return;
    std::swap(m_entries[static_cast<std::size_t>(sel)], m_entries[static_cast<std::size_t>(sel + 1)]);
    Refill(sel + 1);
}

void CFileCustomListDlg::OnOK() {
    const int count = static_cast<int>(m_entries.size());
    GetProfileStore().WriteProfileInt("FileCustom", "Count", count);
    std::map<int, int> renumbered;  // old number -> new number
    for (int i = 0; i < count; ++i) {
        const Entry& e = m_entries[static_cast<std::size_t>(i)];
        e.format.Save(i + 1);
        // With formats 1, 2 and 3 loaded, 3 moved to the top and 2 deleted, the map is {3 to 1, 1
        // to 2}. File modes 1003 and 1001 become 1001 and 1002, and 1002 is dropped.
        if (e.origin > 0) renumbered[e.origin] = i + 1;
    }
    CQueltDoc::RenumberCustomFileModes(renumbered);
    EndDialog(IDOK);
}
