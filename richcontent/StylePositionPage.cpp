/*
 * Binds the position page's controls to its record's fields. The alignment, position, float, clear
 * and display lists are choices, and text-indent, the four offsets, width and height are each a
 * number box followed by its unit list. The table follows the order of the controls, not the order
 * of the enum, and every entry reports its changes to the preview.
 */
#include "StylePositionPage.h"

#include <iterator>

#include "StyleDialogIds.h"

IMPLEMENT_DYNAMIC(CStylePositionPage, CStylePage)

namespace {
const CStylePage::Control kStylePositionPageControls[] = {
    {1001, CStylePositionFields::kTextAlign, CStylePage::kChoice, true},
    {1002, CStylePositionFields::kVerticalAlign, CStylePage::kChoice, true},
    {1003, CStylePositionFields::kTextIndent, CStylePage::kText, true},
    {1004, CStylePositionFields::kTextIndentUnit, CStylePage::kUnit, true},
    {1005, CStylePositionFields::kPosition, CStylePage::kChoice, true},
    {1006, CStylePositionFields::kFloat, CStylePage::kChoice, true},
    {1007, CStylePositionFields::kClear, CStylePage::kChoice, true},
    {1008, CStylePositionFields::kDisplay, CStylePage::kChoice, true},
    {1009, CStylePositionFields::kTop, CStylePage::kText, true},
    {1010, CStylePositionFields::kTopUnit, CStylePage::kUnit, true},
    {1011, CStylePositionFields::kBottom, CStylePage::kText, true},
    {1012, CStylePositionFields::kBottomUnit, CStylePage::kUnit, true},
    {1013, CStylePositionFields::kLeft, CStylePage::kText, true},
    {1014, CStylePositionFields::kLeftUnit, CStylePage::kUnit, true},
    {1015, CStylePositionFields::kRight, CStylePage::kText, true},
    {1016, CStylePositionFields::kRightUnit, CStylePage::kUnit, true},
    {1017, CStylePositionFields::kWidth, CStylePage::kText, true},
    {1018, CStylePositionFields::kWidthUnit, CStylePage::kUnit, true},
    {1019, CStylePositionFields::kHeight, CStylePage::kText, true},
    {1020, CStylePositionFields::kHeightUnit, CStylePage::kUnit, true}};
}  // namespace

// The base constructor only stores the reference to m_record, which is built after the base.
CStylePositionPage::CStylePositionPage()
    : CStylePage(kStylePositionPageId, m_record, kStylePositionPageControls,
                 static_cast<int>(std::size(kStylePositionPageControls)),
                 HelpTopic::StylePosition) {}
