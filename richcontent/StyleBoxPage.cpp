/*
 * Runs the box page. The control table binds the style, width, unit and colour controls to the
 * whole border's fields in m_record, and the width combo is filled from the width table's labels.
 * Each of the four side buttons opens the border side dialog on that side's four fields and writes
 * them back only on OK.
 */
#include "StyleBoxPage.h"

#include <iterator>

#include "BorderDlg.h"
#include "ComboBox.h"
#include "KeywordLabelArray.h"
#include "StyleDialogIds.h"

IMPLEMENT_DYNAMIC(CStyleBoxPage, CStylePage)

namespace {
// Each entry pairs a control id with a field of CStyleBoxFields and the control's kind; the last
// member is true for the style choice and the unit, and false for the two text boxes.
const CStylePage::Control kStyleBoxPageControls[] = {
    {1001, CStyleBoxFields::kStyle, CStylePage::kChoice, true},
    {1002, CStyleBoxFields::kWidth, CStylePage::kText, false},
    {1003, CStyleBoxFields::kWidthUnit, CStylePage::kUnit, true},
    {1004, CStyleBoxFields::kColor, CStylePage::kText, false}};
}  // namespace

CStyleBoxPage::CStyleBoxPage()
    : CStylePage(kStyleBoxPageId, m_record, kStyleBoxPageControls,
                 static_cast<int>(std::size(kStyleBoxPageControls)), HelpTopic::StyleBox) {}

namespace {
constexpr int kBoxPageWidthBox = 1002;
constexpr int kBoxPagePickColor = 1005;
constexpr int kBoxPageFirstSide = 1011;  // top, right, bottom, left
}  // namespace

void CStyleBoxPage::OnInitPage() {
    auto* widths = dynamic_cast<CComboBox*>(GetDlgItem(kBoxPageWidthBox));
    if (!widths) return;
    const CKeywordLabelArray& table = CKeywordLabelArray::BorderWidthTable();
    widths->ResetContent();
    // The combo lists labels, not keywords; WidthText turns a chosen label back into its keyword
    // when the rule is stored.
    for (int i = 0; i < table.GetSize(); ++i) widths->AddString(table.GetLabelAt(i));
}

BOOL CStyleBoxPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Choosing a width from the list updates the preview; typing one does not.
    if (LOWORD(wParam) == kBoxPageWidthBox && HIWORD(wParam) == CBN_SELCHANGE) {
        NotifyChange();
        return TRUE;
    }
    return CStylePage::OnCommand(wParam, lParam);
}

BOOL CStyleBoxPage::OnButton(UINT nID) {
    if (nID == kBoxPagePickColor) {
        PickColor(CStyleBoxFields::kColor);
        return TRUE;
    }
    // Ids 1011 to 1014 map to sides 0 to 3, so 1013 gives side 2, the bottom; any other id returns
    // FALSE to the caller.
    if (nID < static_cast<UINT>(kBoxPageFirstSide) || nID > static_cast<UINT>(kBoxPageFirstSide + 3)) return FALSE;
    const int side = static_cast<int>(nID) - kBoxPageFirstSide;
    CBorderDlg dialog(this);
    dialog.m_pStyleTable = &CKeywordLabelArray::BorderStyleTable();
    dialog.m_pWidthTable = &CKeywordLabelArray::BorderWidthTable();
    dialog.m_nStyle = m_record.Int(CStyleBoxFields::kSideStyle + side);
    dialog.m_strColor = m_record.Text(CStyleBoxFields::kSideColor + side);
    dialog.m_nUnit = m_record.Int(CStyleBoxFields::kSideUnit + side);
    dialog.m_strWidth = m_record.Text(CStyleBoxFields::kSideWidth + side);
    // On cancel the record keeps its values and no change is notified.
    if (dialog.DoModal() == IDOK) {
        m_record.SetInt(CStyleBoxFields::kSideStyle + side, dialog.m_nStyle);
        m_record.SetText(CStyleBoxFields::kSideColor + side, dialog.m_strColor);
        m_record.SetInt(CStyleBoxFields::kSideUnit + side, dialog.m_nUnit);
        m_record.SetText(CStyleBoxFields::kSideWidth + side, dialog.m_strWidth);
        NotifyChange();
    }
    return TRUE;
}
