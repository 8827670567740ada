/*
 * Lets the user choose another card file and one item on each side to compare. The path and both
 * combo lines are restored from the profile at opening and written back at OK. FillOtherItems
 * refills the other file's combo whenever the path changes and records that path in
 * m_strItemsPath. Leaving the edit without changing the path therefore does not read the file
 * again.
 */
#include "DuplicateOtherDlg.h"

#include "Codec932.h"
#include "ComboBox.h"
#include "FileDialogEx.h"
#include "ItemCard.h"
#include "ProfileStore.h"
#include "QueltData.h"

IMPLEMENT_DYNAMIC(CDuplicateOtherDlg, CDialog)

BEGIN_MESSAGE_MAP(CDuplicateOtherDlg, CDialog)
ON_BN_CLICKED(kBrowse, OnBrowse)
ON_EN_KILLFOCUS(kPath, OnPathLeft)
END_MESSAGE_MAP()

namespace {
constexpr const char* kOtherSection = "DuplicateOtherDlg";
}  // namespace

int CDuplicateOtherDlg::LoadOtherFile(CQueltData& data, const CString& path) {
    return data.LoadOtherFile(path);
}

CComboBox* CDuplicateOtherDlg::Combo(int id) { return static_cast<CComboBox*>(GetDlgItem(id)); }

void CDuplicateOtherDlg::FillItems(int id, const CItemCard* header, int select) {
    CComboBox* combo = Combo(id);
    combo->ResetContent();
    combo->AddString(SJ("（全ての項目）"));
    for (int i = 0; header && i < header->GetCount(); ++i) combo->AddString(header->GetValue(i));
    combo->SetCurSel(select >= 0 && select < combo->GetCount() ? select : 0);
}

void CDuplicateOtherDlg::FillOtherItems(const CString& path, int select) {
    m_strItemsPath = path;
    CQueltData other;
    // The file is loaded into a local CQueltData only for its header. An empty path or a result
    // other than 1 leaves just the all-items line.
    const bool read = !path.IsEmpty() && LoadOtherFile(other, path) == 1;
    FillItems(kOtherItems, read ? &other.m_header : nullptr, select);
}

int CDuplicateOtherDlg::Choice(int id) {
    const int line = Combo(id)->GetCurSel();
    return line > 0 ? line : 0;
}

BOOL CDuplicateOtherDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    CProfileStore& profile = GetProfileStore();
    m_strPath = profile.GetProfileString(kOtherSection, "FileName", "");
    SetDlgItemText(kPath, m_strPath);
    // Stored lines are range-checked by FillItems, so a line saved for a file with more items
    // falls back to 0.
    FillOtherItems(m_strPath, static_cast<int>(profile.GetProfileInt(kOtherSection, "ItemOther", 0)));
    FillItems(kSelfItems, m_pHeader, static_cast<int>(profile.GetProfileInt(kOtherSection, "ItemSelf", 0)));
    return TRUE;
}

void CDuplicateOtherDlg::OnBrowse() {
    CFileDialogEx dlg(TRUE, "csv", "*.qcsv;*.csv", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                      SJ("CSVﾌｧｲﾙ(*.qcsv;*.csv) |*.qcsv;*.csv|Textﾌｧｲﾙ(*.txt) |*.txt|全てのﾌｧｲﾙ(*.*) |*.*||"),
                      this);
    const CString title = SJ("ファイル指定");
    // title must outlive DoModal, because lpstrTitle keeps only a pointer to its text.
    dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK) return;
    SetDlgItemText(kPath, dlg.GetPathName());
    // A newly chosen file starts at all items, since the old line may not exist in it.
    FillOtherItems(dlg.GetPathName(), 0);
}

void CDuplicateOtherDlg::OnPathLeft() {
    // A path typed by hand: the other file's items are read again once it is another file.
    CString path;
    GetDlgItemText(kPath, path);
    if (path != m_strItemsPath) FillOtherItems(path, 0);
}

void CDuplicateOtherDlg::OnOK() {
    // The path is taken from the edit as it stands, even if its items were never read.
    GetDlgItemText(kPath, m_strPath);
    m_nItemOther = Choice(kOtherItems);
    m_nItemSelf = Choice(kSelfItems);
    CProfileStore& profile = GetProfileStore();
    profile.WriteProfileString(kOtherSection, "FileName", m_strPath);
    profile.WriteProfileInt(kOtherSection, "ItemOther", m_nItemOther);
    profile.WriteProfileInt(kOtherSection, "ItemSelf", m_nItemSelf);
    EndDialog(IDOK);
}
