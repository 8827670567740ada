/*
 * Collects the choices of a cross tabulation into m_crossTabulation. The three item lists are
 * filled in header order, and the value list gets an extra first entry for counting. The five
 * check boxes start from the CrossCompile profile section and are written back to it through one
 * table of id, key and default. The two percentage boxes exclude each other as they are clicked.
 */
#include "CrossCompileDlg.h"

#include "Codec932.h"
#include "ComboBox.h"
#include "FoldedKeyIndex.h"
#include "ItemCard.h"
#include "ProfileStore.h"

IMPLEMENT_DYNAMIC(CCrossCompileDlg, CDialog)

BEGIN_MESSAGE_MAP(CCrossCompileDlg, CDialog)
ON_BN_CLICKED(CCrossCompileDlg::kPercentOfColumn, OnPercentOfColumn)
ON_BN_CLICKED(CCrossCompileDlg::kPercentOfRow, OnPercentOfRow)
END_MESSAGE_MAP()

namespace {

// The five boxes and the profile values behind them, with their defaults.
struct CrossCompileBox {
    int id;
    const char* key;
    int defaultValue;
};
// Reading and writing both go through this one list, so a box's profile key and default cannot
// differ between them.
const CrossCompileBox kCrossCompileBoxes[] = {
    {CCrossCompileDlg::kTotalRow, "TotalTate", 1},
    {CCrossCompileDlg::kTotalColumn, "TotalYoko", 1},
    {CCrossCompileDlg::kPercentOfColumn, "PerTate", 0},
    {CCrossCompileDlg::kPercentOfRow, "PerYoko", 0},
    {CCrossCompileDlg::kZero, "Zero", 1},
};

}  // namespace

BOOL CCrossCompileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    auto* rows = static_cast<CComboBox*>(GetDlgItem(kRowItem));
    auto* columns = static_cast<CComboBox*>(GetDlgItem(kColumnItem));
    auto* values = static_cast<CComboBox*>(GetDlgItem(kValueItem));
    // This entry takes position 0, which shifts every item down by one in the value list.
    values->AddString(SJ("（件数）"));
    for (int i = 0; i < m_header.GetCount(); ++i) {
        rows->AddString(m_header.GetValue(i));
        columns->AddString(m_header.GetValue(i));
        values->AddString(m_header.GetValue(i));
    }
    rows->SetCurSel(0);
    columns->SetCurSel(0);
    values->SetCurSel(0);
    for (const CrossCompileBox& box : kCrossCompileBoxes)
        CheckDlgButton(box.id, GetProfileStore().GetProfileInt("CrossCompile", box.key, box.defaultValue) ? 1 : 0);
    return TRUE;
}

void CCrossCompileDlg::OnPercentOfColumn() {
    // Checking one percentage box clears the other, and unchecking leaves both clear.
    if (IsDlgButtonChecked(kPercentOfColumn)) CheckDlgButton(kPercentOfRow, 0);
}

void CCrossCompileDlg::OnPercentOfRow() {
    if (IsDlgButtonChecked(kPercentOfRow)) CheckDlgButton(kPercentOfColumn, 0);
}

void CCrossCompileDlg::OnOK() {
    CCrossTabulation& c = m_crossTabulation;
    c.m_rowItem = static_cast<CComboBox*>(GetDlgItem(kRowItem))->GetCurSel();
    c.m_columnItem = static_cast<CComboBox*>(GetDlgItem(kColumnItem))->GetCurSel();
    // Subtracting 1 undoes the extra first entry: the count entry gives -1, which means counting
    // cards, and the first item gives 0.
    c.m_valueItem = static_cast<CComboBox*>(GetDlgItem(kValueItem))->GetCurSel() - 1;
    CString length;
    GetDlgItemText(kRowLength, length);
    c.m_rowKeyLength = CFoldedKeyIndex::ReadKeyLength(length);
    GetDlgItemText(kColumnLength, length);
    c.m_columnKeyLength = CFoldedKeyIndex::ReadKeyLength(length);
    c.m_totalRow = IsDlgButtonChecked(kTotalRow) != 0;
    c.m_totalColumn = IsDlgButtonChecked(kTotalColumn) != 0;
    c.m_percentOfColumn = IsDlgButtonChecked(kPercentOfColumn) != 0;
    c.m_percentOfRow = IsDlgButtonChecked(kPercentOfRow) != 0;
    c.m_zero = IsDlgButtonChecked(kZero) != 0;
    // The box states are saved on every OK, whatever else was chosen.
    for (const CrossCompileBox& box : kCrossCompileBoxes)
        GetProfileStore().WriteProfileInt("CrossCompile", box.key, IsDlgButtonChecked(box.id) ? 1 : 0);
    EndDialog(IDOK);
}
