/*
 * Runs the base dialog setup and returns TRUE, so the default focus stands.
 */
#include "StackedPage.h"

IMPLEMENT_DYNAMIC(TStackedPage, CDialog)

BOOL TStackedPage::OnInitDialog() {
    CDialog::OnInitDialog();
    return TRUE;
}
