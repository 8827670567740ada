/*
 * Fills the check list from m_names, each row ticked by its entry in m_flags, and lets Browse put
 * a chosen save path into the file field. OK reads the field, builds one tick per name from the
 * list, and only when a file is named and at least one row is ticked copies the ticks into m_flags
 * and closes with IDOK. m_names and m_flags are read when the dialog opens, so they are set before
 * it is shown.
 */
#include "JsonOutDlg.h"

#include "CheckListBox.h"
#include "Codec932.h"
#include "DataExchange.h"
#include "ExportCommands.h"
#include "HostServices.h"

IMPLEMENT_DYNAMIC(CJsonOutDlg, CDialog)

BEGIN_MESSAGE_MAP(CJsonOutDlg, CDialog)
ON_BN_CLICKED(CJsonOutDlg::kBrowse, OnBrowse)
END_MESSAGE_MAP()

BOOL CJsonOutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* list = dynamic_cast<CCheckListBox*>(GetDlgItem(kItems))) {
        for (int i = 0; i < m_names.GetSize(); ++i) {
            const int row = list->AddString(m_names[i]);
            // A name beyond m_flags' size starts unticked: with three names and two flags, the
            // third row is unticked.
            list->SetCheck(row, i < m_flags.GetSize() && m_flags[i] ? 1 : 0);
        }
    }
    CenterWindow();
    return TRUE;
}

void CJsonOutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kFile, m_strFile);
}

void CJsonOutDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_strFile.IsEmpty()) {
        AfxMessageBox(SJ("出力ファイル名を指定してください"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    auto* list = dynamic_cast<CCheckListBox*>(GetDlgItem(kItems));
    CUIntArray ticks;
    BOOL any = FALSE;
    for (int i = 0; i < m_names.GetSize(); ++i) {
        // Without the list control, or past its last row, the tick is 0, so ticks still has one
        // entry per name.
        const UINT on = list && i < list->GetCount() && list->GetCheck(i) ? 1 : 0;
        ticks.Add(on);
        any = any || on;
    }
    if (!any) {
        AfxMessageBox(SJ("最低一つは検索リストに表示する項目が必要です"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Only here are the flags replaced; a refused OK leaves them as the dialog got them.
    m_flags.Copy(ticks);
    EndDialog(IDOK);
}

void CJsonOutDlg::OnBrowse() {
    const CString path =
        CExportCommands::AskSaveFile("json", ".json", "JSONﾌｧｲﾙ(*.json) |*.json||", "出力ファイル名", this);
    if (!path.IsEmpty()) SetDlgItemText(kFile, path);
}
