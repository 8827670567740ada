/*
 * Edits a reference from a choice item to one item of another card file. LoadReferenced reads the
 * file that m_strPath names, resolved against m_strBaseFile, into m_pRefData and lists its item
 * names. Browsing, releasing and making the path relative each change m_strPath and push it to the
 * path field through UpdateData(FALSE). OnOK copies the chosen item's name out, and the base class
 * reads the path field back into m_strPath.
 */
#include "SelectByFileDlg.h"

#include "Codec932.h"
#include "ComboBox.h"
#include "DataExchange.h"
#include "FileDialogEx.h"
#include "HostServices.h"
#include "PathUtil.h"
#include "QueltData.h"
#include "SettingsOrigin.h"

IMPLEMENT_DYNAMIC(CSelectByFileDlg, CDialog)

BEGIN_MESSAGE_MAP(CSelectByFileDlg, CDialog)
ON_CBN_SELCHANGE(277, OnItemChange)
ON_BN_CLICKED(154, OnBrowse)
ON_BN_CLICKED(131, OnRelease)
ON_BN_CLICKED(340, OnRelative)
END_MESSAGE_MAP()

CSelectByFileDlg::CSelectByFileDlg(CWnd* pParent) : CDialog(186, pParent) {}

CSelectByFileDlg::~CSelectByFileDlg() = default;

CString CSelectByFileDlg::ResolvePath(const CString& baseFile, const CString& path) {
    return CSettingsOrigin::NamedPath(baseFile, path);
}

BOOL CSelectByFileDlg::OnInitDialog() {
    m_preview.SubclassDlgItem(278, this);
    CDialog::OnInitDialog();
    // A stored name is reselected only when the file loads; otherwise nothing is selected and the
    // preview stays empty.
    if (LoadReferenced() && !m_strItemName.IsEmpty()) {
        auto* items = static_cast<CComboBox*>(GetDlgItem(277));
        items->SetCurSel(m_pRefData->m_header.FindValue(m_strItemName));
        FillPreview();
    }
    return TRUE;
}

void CSelectByFileDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 276, m_strPath);
}

BOOL CSelectByFileDlg::LoadReferenced() {
    auto* items = static_cast<CComboBox*>(GetDlgItem(277));
    items->ResetContent();
    m_preview.Clear();
    // A fresh empty data object replaces the old one first, so even an empty path leaves
    // m_pRefData non-null.
    m_pRefData = std::make_unique<CQueltData>();
    // Read-only and without the lock; the loader tells of a file it cannot read.
    if (m_strPath.IsEmpty()) return FALSE;
    const CString path = ResolvePath(m_strBaseFile, m_strPath);
    // Only a result of 1 counts as read; the message is composed before Reset clears the data.
    if (m_pRefData->LoadOtherFile(path) != 1) {
        // Missing, unreadable, empty or not a card file: said, and the lists stay empty.
        const CString text =
            m_pRefData->WithRefusal(SJ("参照するカードファイルを読み込めませんでした。\n") + path);
        m_pRefData->Reset();
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        return FALSE;
    }
    for (int i = 0; i < m_pRefData->GetItemCount(); ++i) items->AddString(m_pRefData->m_header.GetValue(i));
    return TRUE;
}

void CSelectByFileDlg::FillPreview() {
    auto* items = static_cast<CComboBox*>(GetDlgItem(277));
    m_preview.ShowValues(m_pRefData.get(), items->GetCurSel());
}

void CSelectByFileDlg::OnItemChange() { FillPreview(); }

void CSelectByFileDlg::OnBrowse() {
    CFileDialogEx dlg(TRUE, "csv", "*.qcsv;*.csv", 0x1004,
                      SJ("CSVﾌｧｲﾙ(*.qcsv;*.csv) |*.qcsv;*.csv|Textﾌｧｲﾙ(*.txt) |*.txt|全てのﾌｧｲﾙ(*.*) |*.*||"), this);
    dlg.m_ofn.lpstrTitle = SJ("選択肢ファイル指定");
    if (dlg.DoModal() != IDOK) return;
    m_strPath = dlg.GetPathName();
    // A newly read file starts on its first item; the path field shows the new path even when
    // reading failed.
    if (LoadReferenced()) {
        static_cast<CComboBox*>(GetDlgItem(277))->SetCurSel(0);
        FillPreview();
    }
    UpdateData(FALSE);
}

void CSelectByFileDlg::OnRelease() {
    if (AfxMessageBox(SJ("ファイル参照を解除します。よろしいですか？"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return;
    m_strPath.Empty();
    static_cast<CComboBox*>(GetDlgItem(277))->ResetContent();
    m_preview.Clear();
    // m_pRefData becomes null here, and OnOK then leaves m_strItemName unchanged.
    m_pRefData.reset();
    UpdateData(FALSE);
}

void CSelectByFileDlg::OnRelative() {
    if (m_strPath.IsEmpty()) {
        AfxMessageBox(SJ("ファイルが指定されていません。ファイル指定後、相対パスにしてください"));
        return;
    }
    // An unsaved card file has no folder to start from.
    if (m_strBaseFile.IsEmpty()) {
        AfxMessageBox(SJ("カードファイルを保存してから相対パスにしてください"));
        return;
    }
    if (AfxMessageBox(SJ("ファイル参照を相対パスにします。よろしいですか？"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Stored relative paths keep backslashes, as files made elsewhere have them.
    CString relative = MakeRelativeUrl(m_strBaseFile, ResolvePath(m_strBaseFile, m_strPath));
    relative.Replace('/', '\\');
    m_strPath = relative;
    UpdateData(FALSE);
}

void CSelectByFileDlg::OnOK() {
    auto* items = static_cast<CComboBox*>(GetDlgItem(277));
    const int sel = items->GetCurSel();
    // The name is read from the data by index, not from the list text; a selection past the data's
    // items is ignored.
    if (sel >= 0 && m_pRefData && sel < m_pRefData->GetItemCount()) m_strItemName = m_pRefData->m_header.GetValue(sel);
    CDialog::OnOK();
}
