#pragma once
// CCgiSelectPage: the check list of the items searched by a choice list (IsCgiSelect) (dialog 1550).
#include "CgiCheckListPage.h"

class CCgiSelectPage : public CCgiCheckListPage {
    DECLARE_DYNAMIC(CCgiSelectPage)
public:
    CCgiSelectPage();
};
