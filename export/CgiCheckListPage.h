#pragma once
// CCgiCheckListPage: a page of item names with a check each, filled by its owner (the names and
// one flag per name) before the sheet opens and read back afterwards. On OK every flag takes its
// check; a page with a warning shows it when nothing is checked, takes the flags all the same
// and lets the sheet close. A page never shown keeps its flags.
#include "Collections.h"
#include "HelpTopics.h"
#include "PropertyPage.h"

class CCgiCheckListPage : public CPropertyPage {
    DECLARE_DYNAMIC(CCgiCheckListPage)
public:
    static constexpr int kCheckList = 1000;

    CStringArray m_names;
    CArray<int, int> m_flags;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnHelp();

protected:
    // warning: empty for none; listId: the check list's control.
    CCgiCheckListPage(UINT nIDTemplate, const char* warningUtf8, HelpTopic helpTopic,
                      int listId = kCheckList);

private:
    const char* m_warning;
    HelpTopic m_nHelpTopic;
    int m_listId;

    DECLARE_MESSAGE_MAP()
};
