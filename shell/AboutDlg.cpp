/*
 * Centres the version dialog once the base initialisation has run.
 */
#include "AboutDlg.h"

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}
