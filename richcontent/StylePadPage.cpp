/*
 * Binds the spacing page's controls to the letter-spacing, padding and margin fields of its own
 * record and hands the table to the shared page base. Each number box is followed by its unit
 * list, the sides run top, right, bottom, left, and every control reports its changes to the
 * preview.
 */
#include "StylePadPage.h"

#include <iterator>

#include "StyleDialogIds.h"

IMPLEMENT_DYNAMIC(CStylePadPage, CStylePage)

namespace {
const CStylePage::Control kStylePadPageControls[] = {
    {1001, CStylePadFields::kLetterSpacing, CStylePage::kText, true},
    {1002, CStylePadFields::kLetterSpacingUnit, CStylePage::kUnit, true},
    {1011, CStylePadFields::kPaddingTop, CStylePage::kText, true},
    {1012, CStylePadFields::kPaddingTopUnit, CStylePage::kUnit, true},
    {1013, CStylePadFields::kPaddingRight, CStylePage::kText, true},
    {1014, CStylePadFields::kPaddingRightUnit, CStylePage::kUnit, true},
    {1015, CStylePadFields::kPaddingBottom, CStylePage::kText, true},
    {1016, CStylePadFields::kPaddingBottomUnit, CStylePage::kUnit, true},
    {1017, CStylePadFields::kPaddingLeft, CStylePage::kText, true},
    {1018, CStylePadFields::kPaddingLeftUnit, CStylePage::kUnit, true},
    {1021, CStylePadFields::kMarginTop, CStylePage::kText, true},
    {1022, CStylePadFields::kMarginTopUnit, CStylePage::kUnit, true},
    {1023, CStylePadFields::kMarginRight, CStylePage::kText, true},
    {1024, CStylePadFields::kMarginRightUnit, CStylePage::kUnit, true},
    {1025, CStylePadFields::kMarginBottom, CStylePage::kText, true},
    {1026, CStylePadFields::kMarginBottomUnit, CStylePage::kUnit, true},
    {1027, CStylePadFields::kMarginLeft, CStylePage::kText, true},
    {1028, CStylePadFields::kMarginLeftUnit, CStylePage::kUnit, true}};
}  // namespace

// The base constructor only stores the reference to m_record, which is built after the base, and
// the record is not used until the page loads or exchanges data.
CStylePadPage::CStylePadPage()
    : CStylePage(kStylePadPageId, m_record, kStylePadPageControls,
                 static_cast<int>(std::size(kStylePadPageControls)), HelpTopic::StylePad) {}
