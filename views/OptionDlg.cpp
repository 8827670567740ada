/*
 * Edits the choice strings in m_options through list box 109. The add, edit, delete and move
 * buttons change the array first and then call FillList, which rebuilds the box from the array,
 * keeps the scroll position and selects the entry just touched. Buttons 339 and 340 use the values
 * that the displayed cards hold in item m_nItem of m_pData: 339 appends them to the choices and
 * 340 replaces the choices with them, both through AppendCardValues. The array is the state; the
 * list box only mirrors it.
 */
#include "OptionDlg.h"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "Codec932.h"
#include "HostServices.h"
#include "InputDlg.h"
#include "ListBox.h"
#include "QueltData.h"

IMPLEMENT_DYNAMIC(COptionDlg, CDialog)

BEGIN_MESSAGE_MAP(COptionDlg, CDialog)
ON_BN_CLICKED(130, OnAdd)
ON_BN_CLICKED(131, OnEdit)
ON_BN_CLICKED(132, OnDelete)
ON_BN_CLICKED(133, OnUp)
ON_BN_CLICKED(134, OnDown)
ON_BN_CLICKED(339, OnAddExisting)
ON_BN_CLICKED(340, OnSyncExisting)
END_MESSAGE_MAP()

void COptionDlg::AppendCardValues(CStringArray& options, const CQueltData& data, int item) {
    // An item index out of range adds nothing and leaves the choices as they were.
    if (item < 0 || item >= data.GetItemCount()) return;
    // Equal means the same bytes. The hash holds views of the choices and of the cards' values,
    // which stay put during the pass.
    std::unordered_set<std::string_view> known;
    // Each view points into a CString buffer of options. Nothing is added to options until the
    // loop at the end, so the views stay valid. Duplicate choices that are already in the array
    // collapse to one key here but remain in the array.
    for (int i = 0; i < options.GetSize(); ++i)
        known.emplace(static_cast<LPCTSTR>(options[i]), static_cast<std::size_t>(options[i].GetLength()));
    std::vector<std::string_view> added;
    const int count = data.DisplayCardCount();
    for (int card = 0; card < count; ++card) {
        const Quelt* c = data.CardAt(card);
        // A card with too few values counts as holding the empty string. Example: choices {"A"}
        // and card values "A", "B", "", "B" add "B" and then "" in that order.
        const std::string_view value = item < c->GetCount() ? c->ValueView(item) : std::string_view("");
        if (known.insert(value).second) added.push_back(value);
    }
    // The new strings are appended only after the pass, so growing the array cannot move the
    // buffers that the set and the vector still point into.
    for (const std::string_view value : added) options.Add(CString(value.data(), static_cast<int>(value.size())));
}

int COptionDlg::Selection() const {
    auto* list = static_cast<CListBox*>(GetDlgItem(109));
    // Returns -1 when the list is missing or has no selection.
    return list ? list->GetCurSel() : -1;
}

BOOL COptionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    FillList(0);
    return TRUE;
}

void COptionDlg::FillList(int sel) {
    auto* list = static_cast<CListBox*>(GetDlgItem(109));
    if (!list) return;
    // A negative sel keeps the current selection. Every caller in this file passes 0 or more.
    if (sel < 0) sel = list->GetCurSel();
    const int top = list->GetTopIndex();
    list->SetRedraw(FALSE);
    list->ResetContent();
    for (int i = 0; i < m_options.GetSize(); ++i) list->AddString(m_options[i]);
    const int last = list->GetCount() - 1;
    // When the list is empty, last is -1 and the top index becomes 0.
    list->SetTopIndex(std::max(0, std::min(top, last)));
    // The selection is clamped to the last entry. Deleting entry 2 of 3 selects the new last
    // entry, 1. With no entries, last is -1, which clears the selection.
    list->SetCurSel(std::min(sel, last));
    list->SetRedraw(TRUE);
}

void COptionDlg::OnAdd() {
    CInputDlg dlg(this);
    dlg.SetPrompt(SJ("選択肢の追加"));
    dlg.SetText("");
    if (dlg.DoModal() != IDOK) return;
    m_options.Add(dlg.m_strText);
    // Selects the new entry, which sits at the end of the array.
    FillList(m_options.GetSize() - 1);
}

void COptionDlg::OnEdit() {
    const int sel = Selection();
    if (sel < 0 || sel >= m_options.GetSize()) return;
    CInputDlg dlg(this);
    dlg.SetPrompt(SJ("選択肢の修正"));
    dlg.SetText(m_options[sel]);
    if (dlg.DoModal() != IDOK) return;
    m_options[sel] = dlg.m_strText;
    FillList(sel);
}

void COptionDlg::OnDelete() {
    const int sel = Selection();
    if (sel < 0 || sel >= m_options.GetSize()) return;
    if (AfxMessageBox(SJ("削除しますか？"), MB_OKCANCEL) != IDOK) return;
    m_options.RemoveAt(sel);
    FillList(sel);
}

void COptionDlg::OnUp() {
    const int sel = Selection();
    // The first entry (index 0) cannot move up.
    if (sel <= 0 || sel >= m_options.GetSize()) return;
    std::swap(m_options[sel], m_options[sel - 1]);
    FillList(sel - 1);
}

void COptionDlg::OnDown() {
    const int sel = Selection();
    // The last entry cannot move down. With an empty array the bound is -1, so every selection is
    // rejected.
    if (sel < 0 || sel >= m_options.GetSize() - 1) return;
    std::swap(m_options[sel], m_options[sel + 1]);
    FillList(sel + 1);
}

void COptionDlg::OnAddExisting() {
    if (AfxMessageBox(SJ("選択肢に現在この項目に入力している内容を追加します。よろしいですか？"), MB_OKCANCEL) != IDOK)
        return;
    // Without card data the list is only refilled.
    if (m_pData) AppendCardValues(m_options, *m_pData, m_nItem);
    FillList(0);
}

void COptionDlg::OnSyncExisting() {
    if (AfxMessageBox(SJ("選択肢を現在この項目に入力している内容にします。現在設定している選択肢は(実際にカードに設定している分を除いて)削除されます。よろしいですか？"),
                      MB_OKCANCEL) != IDOK)
        return;
    // The choices are cleared first, so the result is exactly the distinct card values in display
    // order.
    m_options.RemoveAll();
    if (m_pData) AppendCardValues(m_options, *m_pData, m_nItem);
    FillList(0);
}
