/*
 * Derived pages' FollowChoice runs after the base set-up and again on each activation, so the
 * dependent fields match the choice box as shown; OnSetActive still returns the base's answer.
 */
#include "DependentFieldsPage.h"

#include "ComboBox.h"

IMPLEMENT_DYNAMIC(CDependentFieldsPage, CPropertyPage)

BOOL CDependentFieldsPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    FollowChoice();
    return TRUE;
}

BOOL CDependentFieldsPage::OnSetActive() {
    const BOOL shown = CPropertyPage::OnSetActive();
    FollowChoice();
    return shown;
}

void CDependentFieldsPage::EnableForSecondEntry(int choiceId, int fieldId) {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(choiceId));
    // Index 1 is the second entry; without the choice box the field is disabled, and without the
    // field nothing happens.
    if (CWnd* field = GetDlgItem(fieldId)) field->EnableWindow(combo && combo->GetCurSel() == 1);
}
