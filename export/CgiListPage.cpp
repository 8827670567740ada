/*
 * The result-list check list, warning when no list item is checked.
 */
#include "CgiListPage.h"

IMPLEMENT_DYNAMIC(CCgiListPage, CCgiCheckListPage)

CCgiListPage::CCgiListPage()
    : CCgiCheckListPage(1551, "最低一つは検索リストに表示する項目が必要です", HelpTopic::CgiList) {}
