/*
 * Shows the names of a recent-file list in list box 1015 and removes entries from it after a
 * yes/no question: the selected entry (button 1016) or all of them (button 1017). Fill rebuilds
 * the box from the list after each change, so box and list are read together by index.
 */
#include "RecentDlg.h"

#include <algorithm>

#include "Codec932.h"
#include "Dc.h"
#include "HostServices.h"
#include "ListBox.h"
#include "RecentFileList.h"

IMPLEMENT_DYNAMIC(CRecentDlg, CDialog)

namespace {
constexpr int kList = 1015;
}

BEGIN_MESSAGE_MAP(CRecentDlg, CDialog)
ON_BN_CLICKED(1016, OnDelete)
ON_BN_CLICKED(1017, OnDeleteAll)
END_MESSAGE_MAP()

BOOL CRecentDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    Fill(0);
    return TRUE;
}

void CRecentDlg::Fill(int select) {
    auto* list = static_cast<CListBox*>(GetDlgItem(kList));
    list->ResetContent();
    int longest = 0;
    if (m_pList) {
        for (int i = 0; i < m_pList->GetSize(); ++i) {
            const CString& name = (*m_pList)[i];
            if (name.IsEmpty()) continue;
            list->AddString(name);
            longest = std::max(longest, name.GetLength());
        }
    }
    int widest = 8;
    if (CDC* dc = list->GetDC()) {
        CFont* old = GetFont() ? dc->SelectObject(GetFont()) : nullptr;
        TEXTMETRIC tm{};
        dc->GetTextMetrics(&tm);
        if (old) dc->SelectObject(old);
        if (tm.tmMaxCharWidth > 0) widest = tm.tmMaxCharWidth;
        list->ReleaseDC(dc);
    }
    // The scroll width is the longest name's character count times the widest character. For
    // example, 40 characters at 16 pixels give 640 pixels, which fits any name of that length;
    // without metrics 8 pixels per character is used.
    list->SetHorizontalExtent(longest * widest);
    const int count = list->GetCount();
    // Example: with 5 entries, deleting index 4 leaves 4 and Fill(4) selects index 3, the new last
    // entry.
    if (count > 0) list->SetCurSel(std::min(select, count - 1));
}

void CRecentDlg::OnDelete() {
    auto* list = static_cast<CListBox*>(GetDlgItem(kList));
    const int sel = list->GetCurSel();
    if (sel < 0 || !m_pList) return;
    CString name;
    list->GetText(sel, name);
    if (AfxMessageBox(name + SJ(" を削除しますか？"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_pList->Remove(sel);
    Fill(sel);
}

void CRecentDlg::OnDeleteAll() {
    if (!m_pList) return;
    if (AfxMessageBox(SJ("全て削除しますか？"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // Removing from the end keeps the indexes still to be removed valid; the size is read once,
    // before the loop.
    for (int i = m_pList->GetSize() - 1; i >= 0; --i) m_pList->Remove(i);
    Fill(0);
}
