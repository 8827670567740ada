/*
 * Binds the 表示 page's controls to the fields of its CStyleColorFields record and handles the
 * page's three buttons. The table gives each control id a field and a control kind. The
 * constructor hands CStylePage that table, its entry count and the record. OnButton sends the
 * colour, background colour and image buttons to the base class's picker or browser for the
 * matching field.
 */
#include "StyleColorPage.h"

#include <iterator>

#include "StyleDialogIds.h"

IMPLEMENT_DYNAMIC(CStyleColorPage, CStylePage)

namespace {
const CStylePage::Control kStyleColorPageControls[] = {
    {1001, CStyleColorFields::kColor, CStylePage::kText, false},
    {1003, CStyleColorFields::kBackgroundColor, CStylePage::kText, false},
    {1005, CStyleColorFields::kBackgroundImage, CStylePage::kText, false},
    {1007, CStyleColorFields::kRepeat, CStylePage::kChoice, false},
    {1008, CStyleColorFields::kVertical, CStylePage::kChoice, false},
    {1009, CStyleColorFields::kHorizontal, CStylePage::kChoice, false},
    {1010, CStyleColorFields::kFixed, CStylePage::kCheck, false},
    {1011, CStyleColorFields::kOverflow, CStylePage::kChoice, false}};
}  // namespace

CStyleColorPage::CStyleColorPage()
    : CStylePage(kStyleColorPageId, m_record, kStyleColorPageControls,
                 static_cast<int>(std::size(kStyleColorPageControls)), HelpTopic::StyleColor) {}

// Any other id returns FALSE, meaning the click was not handled here.
BOOL CStyleColorPage::OnButton(UINT nID) {
    switch (nID) {
    case 1002: PickColor(CStyleColorFields::kColor); return TRUE;
    case 1004: PickColor(CStyleColorFields::kBackgroundColor); return TRUE;
    case 1006: BrowseImage(CStyleColorFields::kBackgroundImage); return TRUE;
    default: return FALSE;
    }
}
