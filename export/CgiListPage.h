#pragma once
// CCgiListPage: the check list of the items shown in the result list (IsCgiListView) (dialog 1551).
#include "CgiCheckListPage.h"

class CCgiListPage : public CCgiCheckListPage {
    DECLARE_DYNAMIC(CCgiListPage)
public:
    CCgiListPage();
};
