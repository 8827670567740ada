// CQueltApp: file association (command ID_OPTION_ASSOCIATE).
#include "Codec932.h"
#include "ExtDlg.h"
#include "FileAssociation.h"
#include "HostServices.h"
#include "QueltApp.h"

// Runs the extension dialog, then registers each ticked type with the icon of the chosen row.
void CQueltApp::OnFileAssociation() {
    CExtDlg dlg(m_pMainWnd);
    if (dlg.DoModal() != IDOK) return;
    // Each row links one tick member of the dialog to its extension and description.
    const struct {
        int CExtDlg::*ticked;
        const char* extension;
        const CString& description;
    } types[] = {
        {&CExtDlg::m_nCsv, ".csv", SJ("CSVファイル")},
        {&CExtDlg::m_nQcsv, ".qcsv", SJ("QUELT CSV ファイル")},
        {&CExtDlg::m_nQcv, ".qcv", SJ("QUELT プロパティ")},
    };
    const int icon = CExtDlg::IconIndexOfRow(dlg.m_nIcon);
    for (const auto& type : types) {
        if (!(dlg.*type.ticked)) continue;
        CString reason;
        // The first failure is reported with its reason and ends the loop; types registered before
        // it stay registered.
        if (!RegisterFileType(type.extension, type.description, icon, &reason)) {
            AfxMessageBox(SJ("拡張子の登録に失敗しました：") + type.extension + " - " + reason,
                          MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    // Reached only when every ticked type registered, which includes the case where none was
    // ticked.
    AfxMessageBox(SJ("拡張子をQUELTに登録しました"), MB_OK | MB_ICONINFORMATION);
}
