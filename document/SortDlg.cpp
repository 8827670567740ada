/*
 * The one-key sort dialog picks the starting radio from the item's property and returns the chosen
 * line and mode.
 */
#include "SortDlg.h"

#include "ItemCard.h"
#include "ListBox.h"

IMPLEMENT_DYNAMIC(CSortDlg, CSortBaseDlg)

BEGIN_MESSAGE_MAP(CSortDlg, CSortBaseDlg)
ON_LBN_DBLCLK(kItemList, OnOK)
END_MESSAGE_MAP()

BOOL CSortDlg::OnInitDialog() {
    // The value may equal ItemCount (the mark line); anything outside 0..ItemCount resets to 0.
    if (m_nItem < 0 || m_nItem > ItemCount()) m_nItem = 0;
    // The radio follows the item only here; choosing another line later leaves it.
    m_nRadio = m_nItem < ItemCount() && m_pHeader->GetItemProperty(m_nItem).HasDigitGrouping() ? 1 : 0;
    CSortBaseDlg::OnInitDialog();
    CenterWindow();
    FillItemList(m_nItem);
    return TRUE;
}

void CSortDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    const int line = ItemList()->GetCurSel();
    // With no line selected, the opening item is kept.
    if (line >= 0) m_nItem = line;
    // A negative radio index (none checked) gives mode 0.
    m_nMode = m_nRadio < 0 ? 0 : m_nRadio;
    EndDialog(IDOK);
}
