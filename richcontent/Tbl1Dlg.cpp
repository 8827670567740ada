/*
 * Asks for the size of a new table, starting from the last size used. On OK it saves that size and
 * builds the table's markup into m_result.
 */
#include "Tbl1Dlg.h"

#include "TagDialogFields.h"
#include "TagDialogIds.h"
#include "WinApp.h"

CTbl1Dlg::CTbl1Dlg() : CDialog(tagdlg::kTableWizardDlg, nullptr) {
    if (CWinApp* app = AfxGetApp()) {
        // 5 is the default when nothing is stored. Without an application object, the members keep
        // their own initial 5.
        m_rows = static_cast<int>(app->GetProfileInt("Table", "WizInitRow", 5));
        m_columns = static_cast<int>(app->GetProfileInt("Table", "WizInitCol", 5));
    }
}

BOOL CTbl1Dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    m_rowsSpin.SetRange32(1, 1000);
    m_columnsSpin.SetRange32(1, 1000);
    UpdateData(FALSE);
    return TRUE;
}

void CTbl1Dlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, tagdlg::kRowsSpin, m_rowsSpin);
    DDX_Control(pDX, tagdlg::kColumnsSpin, m_columnsSpin);
    DDX_Text(pDX, tagdlg::kRows, m_rows);
    // The exchange on OK accepts only 1 to 100 rows and columns, so nothing larger is saved or
    // built.
    DDV_MinMaxInt(pDX, m_rows, 1, 100);
    DDX_Text(pDX, tagdlg::kColumns, m_columns);
    DDV_MinMaxInt(pDX, m_columns, 1, 100);
}

void CTbl1Dlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (CWinApp* app = AfxGetApp()) {
        // Reached only after validation, so only accepted sizes are remembered.
        app->WriteProfileInt("Table", "WizInitRow", m_rows);
        app->WriteProfileInt("Table", "WizInitCol", m_columns);
    }
    m_result = BuildWizardTable(m_rows, m_columns);
    EndDialog(IDOK);
}
