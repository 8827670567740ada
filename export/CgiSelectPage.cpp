/*
 * The choice-list check list; its empty warning lets none be checked.
 */
#include "CgiSelectPage.h"

IMPLEMENT_DYNAMIC(CCgiSelectPage, CCgiCheckListPage)

CCgiSelectPage::CCgiSelectPage() : CCgiCheckListPage(1550, "", HelpTopic::CgiSelect) {}
