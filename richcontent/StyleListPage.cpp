/*
 * Binds the list fields to the page's controls through the control table. Button 1004 opens the
 * image browser for the mark image field; any other button returns FALSE and is left unhandled
 * here.
 */
#include "StyleListPage.h"

#include <iterator>

#include "StyleDialogIds.h"

IMPLEMENT_DYNAMIC(CStyleListPage, CStylePage)

namespace {
const CStylePage::Control kStyleListPageControls[] = {
    {1001, CStyleListFields::kMarkType, CStylePage::kChoice, true},
    {1002, CStyleListFields::kPosition, CStylePage::kChoice, true},
    {1003, CStyleListFields::kMarkImage, CStylePage::kText, true},
    {1005, CStyleListFields::kCursor, CStylePage::kChoice, true}};
}  // namespace

CStyleListPage::CStyleListPage()
    : CStylePage(kStyleListPageId, m_record, kStyleListPageControls,
                 static_cast<int>(std::size(kStyleListPageControls)), HelpTopic::StyleList) {}

BOOL CStyleListPage::OnButton(UINT nID) {
    if (nID != 1004) return FALSE;
    BrowseImage(CStyleListFields::kMarkImage);
    return TRUE;
}
