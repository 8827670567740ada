/*
 * Runs the item list dialog over the card data. Each button handler first checks its refusals and
 * confirmations, then calls Before, changes m_pData, calls After and rebuilds the list with
 * Refill. Every command reads the items from m_pData again, not from the list.
 */
#include "ItemDlg.h"

#include "Codec932.h"
#include "HostServices.h"
#include "InputDlg.h"
#include "ListBox.h"
#include "QueltData.h"

IMPLEMENT_DYNAMIC(CItemDlg, CDialog)

BEGIN_MESSAGE_MAP(CItemDlg, CDialog)
ON_BN_CLICKED(119, OnAdd)
ON_BN_CLICKED(113, OnInsert)
ON_BN_CLICKED(114, OnDelete)
ON_BN_CLICKED(118, OnRename)
ON_BN_CLICKED(115, OnUp)
ON_BN_CLICKED(116, OnDown)
END_MESSAGE_MAP()

namespace {
constexpr int kItemList = 117;
}  // namespace

BOOL CItemDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    Refill(0);
    return TRUE;
}

void CItemDlg::Refill(int select) {
    auto* list = static_cast<CListBox*>(GetDlgItem(kItemList));
    list->ResetContent();
    const int count = m_pData->GetItemCount();
    for (int i = 0; i < count; ++i) list->AddString(m_pData->m_header.GetValue(i));
    if (select >= count) select = count - 1;
    if (select >= 0) list->SetCurSel(select);
}

int CItemDlg::Selection() const {
    const int sel = static_cast<const CListBox*>(GetDlgItem(kItemList))->GetCurSel();
    // A line past the item count also counts as no selection, so callers get either a valid item
    // index or -1.
    return sel >= 0 && sel < m_pData->GetItemCount() ? sel : -1;
}

void CItemDlg::Before() {
    if (m_beforeChange) m_beforeChange();
}

void CItemDlg::After(Change change, int a, int b) {
    // m_changed is set on every reported change, whether or not the owner set a callback.
    m_changed = true;
    if (m_afterChange) m_afterChange(change, a, b);
}

void CItemDlg::TellTooManyItems() {
    AfxMessageBox(SJ("項目数が多すぎて追加できません"), MB_OK | MB_ICONEXCLAMATION);
}

bool CItemDlg::RefuseMoreItems(const CQueltData& data) {
    if (data.GetItemCount() < Quelt::kMaxValues) return false;
    TellTooManyItems();
    return true;
}

void CItemDlg::TellNameRequired() {
    AfxMessageBox(SJ("項目名は必ず入力してください。項目名を表示したくない場合には項目のプロパティで設定してください"),
                  MB_OK | MB_ICONEXCLAMATION);
}

bool CItemDlg::RefuseDeletingTheOnlyItem(const CQueltData& data) {
    if (data.GetItemCount() > 1) return false;
    AfxMessageBox(SJ("項目が一つしかないときは削除できません。名前を変更してください"), MB_OK | MB_ICONEXCLAMATION);
    return true;
}

bool CItemDlg::AskNewName(LPCTSTR prompt, CString& name) {
    // The limit is checked before the name is asked for, so no name is typed only to be refused.
    if (RefuseMoreItems(*m_pData)) return false;
    CInputDlg dlg(this);
    dlg.SetPrompt(prompt);
    dlg.SetText("");
    if (dlg.DoModal() != IDOK) return false;
    if (dlg.m_strText.IsEmpty()) {
        TellNameRequired();
        return false;
    }
    name = dlg.m_strText;
    return true;
}

void CItemDlg::OnAdd() {
    CString name;
    if (!AskNewName(SJ("追加する項目名を入力してください"), name)) return;
    const int at = m_pData->GetItemCount();
    Before();
    m_pData->InsertItem(at, name);
    // After reports the new item's index; b is left at its default of -1.
    After(kInserted, at);
    Refill(at);
}

void CItemDlg::OnInsert() {
    CString name;
    if (!AskNewName(SJ("挿入する項目名を入力してください"), name)) return;
    const int sel = Selection();
    // With no line selected, the new item goes first. Otherwise it takes the selected line's place
    // and pushes that item down one line.
    const int at = sel < 0 ? 0 : sel;
    Before();
    m_pData->InsertItem(at, name);
    After(kInserted, at);
    Refill(at);
}

void CItemDlg::OnDelete() {
    const int sel = Selection();
    if (sel < 0) return;
    if (RefuseDeletingTheOnlyItem(*m_pData)) return;
    const CString question = CString(m_pData->m_header.GetValue(sel)) + SJ("を削除します。よろしいですか？");
    if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    Before();
    m_pData->DeleteItem(sel);
    After(kDeleted, sel);
    // Refill clamps, so deleting the last line selects the new last one.
    Refill(sel);
}

void CItemDlg::OnRename() {
    const int sel = Selection();
    if (sel < 0) return;
    const CString present = m_pData->m_header.GetValue(sel);
    CInputDlg dlg(this);
    dlg.SetPrompt(SJ("変更する項目名を入力してください"));
    dlg.SetText(present);
    if (dlg.DoModal() != IDOK) return;
    if (dlg.m_strText.IsEmpty()) {
        TellNameRequired();
        return;
    }
    // An unchanged name ends here, before Before, so the owner takes no snapshot and HasChanged
    // stays as it was.
    if (dlg.m_strText == present) return;
    Before();
    m_pData->m_header.SetValue(sel, dlg.m_strText);
    // The name is written straight into the header card, so NoteChanged is called on the card data
    // as well.
    m_pData->NoteChanged();
    After(kRenamed, sel);
    Refill(sel);
}

void CItemDlg::Exchange(int a, int b) {
    Before();
    // The layouts travel with the items.
    m_pData->SwapItems(a, b, FALSE);
    After(kExchanged, a, b);
    Refill(b);
}

void CItemDlg::OnUp() {
    const int sel = Selection();
    if (sel > 0) Exchange(sel, sel - 1);
}

void CItemDlg::OnDown() {
    const int sel = Selection();
    if (sel >= 0 && sel + 1 < m_pData->GetItemCount()) Exchange(sel, sel + 1);
}
