#pragma once
// CDependentFieldsPage: an options page with fields that count only for a choice made on the page
// (the file page's folder, the view page's cell count, the plug-ins' folder). The fields follow
// the choice when the page is made and each time it is shown; the page has them follow it again
// when the choice changes.
#include "PropertyPage.h"

class CDependentFieldsPage : public CPropertyPage {
    DECLARE_DYNAMIC(CDependentFieldsPage)
public:
    explicit CDependentFieldsPage(UINT templateId) : CPropertyPage(templateId) {}

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

protected:
    // Enables or disables the fields by the choice the page shows.
    virtual void FollowChoice() = 0;
    // Enables the field while the choice box shows its second entry.
    void EnableForSecondEntry(int choiceId, int fieldId);
};
