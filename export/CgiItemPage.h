#pragma once
// CCgiItemPage: the check list of the search form's items (IsCgiItemView) (dialog 1552).
#include "CgiCheckListPage.h"

class CCgiItemPage : public CCgiCheckListPage {
    DECLARE_DYNAMIC(CCgiItemPage)
public:
    CCgiItemPage();
};
