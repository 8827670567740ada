/*
 * Fills the border dialog's style, width and unit lists from the caller's tables and the unit
 * table, then exchanges the four values with the controls. The colour button puts a picked colour
 * into the colour text. The tables are read only in OnInitDialog, so they must be set before the
 * window is made; a null table just leaves its list without its entries.
 */
#include "BorderDlg.h"

#include "ComboBox.h"
#include "ComboBoxRows.h"
#include "CssStyleUnit.h"
#include "KeywordLabelArray.h"
#include "QueltDocHost.h"

IMPLEMENT_DYNAMIC(CBorderDlg, CDialog)

namespace {
constexpr int kBorderStyleList = 1001;
constexpr int kBorderWidthBox = 1002;
constexpr int kBorderUnitList = 1003;
constexpr int kBorderColorEdit = 1004;
constexpr int kBorderPickColor = 1005;
}  // namespace

BEGIN_MESSAGE_MAP(CBorderDlg, CDialog)
ON_BN_CLICKED(kBorderPickColor, OnPickColor)
END_MESSAGE_MAP()

BOOL CBorderDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    if (auto* styles = dynamic_cast<CComboBox*>(GetDlgItem(kBorderStyleList))) {
        styles->ResetContent();
        // The unset entry comes first, which is why entry i of the style table sits at row i + 1.
        styles->AddString(CKeywordLabelArray::UnsetLabel());
        if (m_pStyleTable)
            for (int i = 0; i < m_pStyleTable->GetSize(); ++i)
                styles->AddString(m_pStyleTable->GetLabelAt(i));
    }
    if (auto* widths = dynamic_cast<CComboBox*>(GetDlgItem(kBorderWidthBox))) {
        widths->ResetContent();
        // The width is exchanged as text, so these entries are only suggestions and any typed
        // width is kept.
        if (m_pWidthTable)
            for (int i = 0; i < m_pWidthTable->GetSize(); ++i)
                widths->AddString(m_pWidthTable->GetLabelAt(i));
    }
    if (auto* units = dynamic_cast<CComboBox*>(GetDlgItem(kBorderUnitList))) {
        CComboBoxRows rows(*units);
        GetStyleUnitTable().FillComboBox(&rows);
    }
    // Pushed only after the lists are filled, since the style and unit indexes need rows to
    // select.
    UpdateData(FALSE);
    return TRUE;
}

void CBorderDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, kBorderStyleList, m_nStyle);
    DDX_CBIndex(pDX, kBorderUnitList, m_nUnit);
    DDX_Text(pDX, kBorderWidthBox, m_strWidth);
    DDX_Text(pDX, kBorderColorEdit, m_strColor);
}

void CBorderDlg::OnOK() {
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CBorderDlg::OnPickColor() {
    // Reads the controls first, so the picker starts from a colour typed but not yet saved and the
    // other edits survive the push back.
    UpdateData(TRUE);
    m_strColor = GetQueltDocHost().PickColorHex(m_strColor);
    UpdateData(FALSE);
}
