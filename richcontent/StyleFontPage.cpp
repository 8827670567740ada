/*
 * Binds the font fields to the page's controls through the control table. It adds two helpers the
 * table cannot express: a point-size list that writes the size field, and a button that opens the
 * face picker for the family field. Each helper reads the controls into the fields, changes one
 * field, shows the fields again and reports the change.
 */
#include "StyleFontPage.h"

#include <iterator>

#include "FontFaceDlg.h"
#include "ListBox.h"
#include "StyleDialogIds.h"

IMPLEMENT_DYNAMIC(CStyleFontPage, CStylePage)

namespace {
// Each entry ties a control ID to a field index and a control kind; the unit and choice controls
// hold the integer fields.
const CStylePage::Control kStyleFontPageControls[] = {
    {1001, CStyleFontFields::kFamily, CStylePage::kText, true},
    {1003, CStyleFontFields::kSize, CStylePage::kText, true},
    {1005, CStyleFontFields::kSizeUnit, CStylePage::kUnit, true},
    {1007, CStyleFontFields::kLineHeight, CStylePage::kText, true},
    {1008, CStyleFontFields::kLineHeightUnit, CStylePage::kUnit, true},
    {1006, CStyleFontFields::kDecoration, CStylePage::kChoice, true},
    {1009, CStyleFontFields::kWeight, CStylePage::kChoice, true},
    {1010, CStyleFontFields::kStyle, CStylePage::kChoice, true}};
}  // namespace

CStyleFontPage::CStyleFontPage()
    : CStylePage(kStyleFontPageId, m_record, kStyleFontPageControls,
                 static_cast<int>(std::size(kStyleFontPageControls)), HelpTopic::StyleFont) {}

namespace {
constexpr int kFontPagePointList = 1004;
constexpr int kFontPagePickFace = 1002;
const char* const kFontPagePoints[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                               "20", "22", "24", "28", "36", "48", "72"};
}  // namespace

// Row 0 stays selected when the size text equals none of the points, for example when it is empty.
void CStyleFontPage::OnInitPage() {
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(kFontPagePointList));
    if (!list) return;
    list->ResetContent();
    int selected = 0;
    for (int i = 0; i < static_cast<int>(std::size(kFontPagePoints)); ++i) {
        list->AddString(kFontPagePoints[i]);
        if (m_record.Text(CStyleFontFields::kSize) == kFontPagePoints[i]) selected = i;
    }
    list->SetCurSel(selected);
}

BOOL CStyleFontPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kFontPagePointList && HIWORD(wParam) == LBN_SELCHANGE) {
        auto* list = dynamic_cast<CListBox*>(GetDlgItem(kFontPagePointList));
        const int row = list ? list->GetCurSel() : -1;
        if (row >= 0) {
            // The controls are read first so that fields edited elsewhere on the page hold their
            // current values before ShowFields puts the fields back into the controls.
            UpdateData(TRUE);
            CString text;
            list->GetText(row, text);
            // Only the number text changes; the size unit field keeps its value.
            m_record.SetText(CStyleFontFields::kSize, text);
            ShowFields();
            NotifyChange();
        }
        // The list notification counts as handled even when no row is selected.
        return TRUE;
    }
    return CStylePage::OnCommand(wParam, lParam);
}

BOOL CStyleFontPage::OnButton(UINT nID) {
    if (nID != kFontPagePickFace) return FALSE;
    UpdateData(TRUE);
    CFontFaceDlg picker(this);
    picker.m_strFontName = m_record.Text(CStyleFontFields::kFamily);
    if (picker.DoModal() == IDOK) {
        m_record.SetText(CStyleFontFields::kFamily, picker.m_strFontName);
        ShowFields();
        NotifyChange();
    }
    return TRUE;
}
