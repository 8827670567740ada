/*
 * The search-item check list, warning when no item is checked.
 */
#include "CgiItemPage.h"

IMPLEMENT_DYNAMIC(CCgiItemPage, CCgiCheckListPage)

CCgiItemPage::CCgiItemPage()
    : CCgiCheckListPage(1552, "最低一つは検索項目が必要です", HelpTopic::CgiItem) {}
