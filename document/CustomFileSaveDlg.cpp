/*
 * Extends the file dialog with template 151 and a save-settings box mirrored in m_nSaveSettings.
 * When the file type changes, it rewrites the typed name's extension. An optional callback can
 * refuse a name.
 */
#include "CustomFileSaveDlg.h"

#include "QueltDocHost.h"

IMPLEMENT_DYNAMIC(CCustomFileSaveDlg, CFileDialogEx)

BEGIN_MESSAGE_MAP(CCustomFileSaveDlg, CFileDialogEx)
ON_BN_CLICKED(1120, OnSaveSettingsClicked)
END_MESSAGE_MAP()

namespace {
constexpr int kSaveSettingsBox = 1120;
}

CCustomFileSaveDlg::CCustomFileSaveDlg(BOOL bOpenFileDialog, LPCTSTR lpszDefExt,
                                       LPCTSTR lpszFileName, DWORD dwFlags, LPCTSTR lpszFilter,
                                       CWnd* pParentWnd)
    : CFileDialogEx(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd) {
    SetTemplate(151);
}

CString CCustomFileSaveDlg::NameForType(const CString& name, int index, const CString& defaultExt) {
    static const char* const kFixed[] = {".qcsv", ".csv", ".tsv", ".txt", ".txt", ".xml"};
    CString base = name;
    const int dot = base.ReverseFind('.');
    // A dot counts as starting an extension only if no '/' follows it: "a.b/c" stays whole, and
    // "x.txt" with index 3 becomes "x.csv".
    if (dot >= 0 && base.Find('/', dot) < 0) base = base.Left(dot);
    if (index == 1) return base + "." + defaultExt;
    // Indices 2 to 7 map to kFixed[index - 2]; any other index just drops the extension.
    if (index >= 2 && index <= 7) return base + kFixed[index - 2];
    return base;
}

BOOL CCustomFileSaveDlg::OnInitDialog() {
    const BOOL focus = CFileDialogEx::OnInitDialog();
    CheckDlgButton(kSaveSettingsBox, m_nSaveSettings ? 1 : 0);
    return focus;
}

void CCustomFileSaveDlg::OnSaveSettingsClicked() {
    m_nSaveSettings = IsDlgButtonChecked(kSaveSettingsBox) ? 1 : 0;
}

void CCustomFileSaveDlg::OnTypeChange() {
    const CString name = GetFileNameText();
    if (name.IsEmpty()) return;
    SetFileNameText(NameForType(name, static_cast<int>(m_ofn.nFilterIndex),
                                GetQueltDocHost().GetDefaultExt()));
}

BOOL CCustomFileSaveDlg::RefusesName(const CString& path) {
    return m_refuseName && m_refuseName(path) ? TRUE : FALSE;
}

void CCustomFileSaveDlg::Collect(QDialog* dialog) {
    CFileDialogEx::Collect(dialog);
    // Reading the box again on accept captures its final state.
    OnSaveSettingsClicked();
}
