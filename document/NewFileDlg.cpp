/*
 * Collects item names in the list box alone; nothing touches m_pData until OnOK. OnOK then turns
 * the lines, in order, into a header card and resets the card data with it.
 */
#include "NewFileDlg.h"

#include "Codec932.h"
#include "HostServices.h"
#include "InputDlg.h"
#include "ItemCard.h"
#include "ItemDlg.h"
#include "ListBox.h"
#include "QueltData.h"

IMPLEMENT_DYNAMIC(CNewFileDlg, CDialog)

BEGIN_MESSAGE_MAP(CNewFileDlg, CDialog)
ON_BN_CLICKED(103, OnAdd)
ON_BN_CLICKED(131, OnDelete)
ON_BN_CLICKED(133, OnUp)
ON_BN_CLICKED(134, OnDown)
ON_BN_CLICKED(132, OnEdit)
ON_LBN_DBLCLK(123, OnEdit)
END_MESSAGE_MAP()

namespace {
constexpr int kNameEdit = 124;
constexpr int kNameList = 123;
CListBox* NameList(const CWnd* dlg) { return static_cast<CListBox*>(dlg->GetDlgItem(kNameList)); }
}  // namespace

BOOL CNewFileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CNewFileDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kNameEdit, m_strName);
}

int CNewFileDlg::Selection() const {
    const CListBox* list = NameList(this);
    const int sel = list->GetCurSel();
    return sel >= 0 && sel < list->GetCount() ? sel : -1;
}

void CNewFileDlg::OnAdd() {
    // Reads the typed name; an empty name adds nothing.
    UpdateData(TRUE);
    if (!m_strName.IsEmpty()) {
        CListBox* list = NameList(this);
        // The limit check reuses the item dialog's message, so both dialogs refuse at the same
        // count.
        if (list->GetCount() >= Quelt::kMaxValues) {
            CItemDlg::TellTooManyItems();
        } else {
            list->AddString(m_strName);
            m_strName.Empty();
            UpdateData(FALSE);
        }
    }
    // Focus goes back to the name edit in every case, so names can be typed one after another.
    GotoDlgCtrl(GetDlgItem(kNameEdit));
}

void CNewFileDlg::OnDelete() {
    const int sel = Selection();
    if (sel < 0) return;
    if (AfxMessageBox(SJ("削除しますか？"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    CListBox* list = NameList(this);
    list->DeleteString(static_cast<UINT>(sel));
    const int count = list->GetCount();
    // After a deletion the same line stays selected, or the new last line when the last one went.
    if (count > 0) list->SetCurSel(sel < count ? sel : count - 1);
}

void CNewFileDlg::MoveLine(int from, int to) {
    CListBox* list = NameList(this);
    CString text;
    list->GetText(from, text);
    // Delete, then insert at to: for neighbouring lines this swaps them, and the moved line stays
    // selected.
    list->DeleteString(static_cast<UINT>(from));
    list->InsertString(to, text);
    list->SetCurSel(to);
}

void CNewFileDlg::OnUp() {
    const int sel = Selection();
    if (sel > 0) MoveLine(sel, sel - 1);
}

void CNewFileDlg::OnDown() {
    const int sel = Selection();
    if (sel >= 0 && sel + 1 < NameList(this)->GetCount()) MoveLine(sel, sel + 1);
}

void CNewFileDlg::OnEdit() {
    const int sel = Selection();
    if (sel < 0) return;
    CListBox* list = NameList(this);
    CString text;
    list->GetText(sel, text);
    CInputDlg dlg(this);
    dlg.SetPrompt(SJ("変更する項目名を入力してください"));
    dlg.SetText(text);
    if (dlg.DoModal() != IDOK) return;
    // An empty name is taken as typed.
    list->DeleteString(static_cast<UINT>(sel));
    list->InsertString(sel, dlg.m_strText);
    list->SetCurSel(sel);
}

void CNewFileDlg::OnOK() {
    CListBox* list = NameList(this);
    // m_nItemCount is set even when the list is empty and the dialog stays open.
    m_nItemCount = list->GetCount();
    if (m_nItemCount == 0) {
        AfxMessageBox(SJ("新規ファイルの項目が一つもありません。\n追加ボタンを押して、項目を追加してください"),
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CItemCard header;
    // The header is sized to the count first, then each line's text becomes the value at its
    // index.
    header.ResetEmpty(m_nItemCount);
    for (int i = 0; i < m_nItemCount; ++i) {
        CString name;
        list->GetText(i, name);
        header.SetValue(i, name);
    }
    // The card data is reset only once the whole header is built; cancelling never reaches this
    // line.
    m_pData->ResetWithHeader(header);
    EndDialog(IDOK);
}
