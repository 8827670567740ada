/*
 * The shared sort-dialog code fills the item list, exchanges the mode radio group and edits the
 * compare word through the comparison options dialog.
 */
#include "SortBaseDlg.h"

#include "Codec932.h"
#include "ItemCard.h"
#include "ListBox.h"
#include "OptCompDlg.h"

IMPLEMENT_DYNAMIC(CSortBaseDlg, CDialog)

BEGIN_MESSAGE_MAP(CSortBaseDlg, CDialog)
ON_BN_CLICKED(kCompare, OnCompare)
END_MESSAGE_MAP()

int CSortBaseDlg::ItemCount() const { return m_pHeader ? m_pHeader->GetCount() : 0; }

CListBox* CSortBaseDlg::ItemList() { return static_cast<CListBox*>(GetDlgItem(kItemList)); }

// With no header, the list holds only the mark line, at index 0.
void CSortBaseDlg::FillItemList(int selected) {
    CListBox* list = ItemList();
    list->ResetContent();
    for (int i = 0; i < ItemCount(); ++i) list->AddString(m_pHeader->GetValue(i));
    list->AddString(SJ("[マーク]"));
    list->SetCurSel(selected);
}

void CSortBaseDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // DDX_Radio maps the group starting at kFirstMode to its 0-based index.
    DDX_Radio(pDX, kFirstMode, m_nRadio);
}

void CSortBaseDlg::OnCompare() {
    COptCompDlg dlg(this);
    dlg.m_nCompare = m_nCompare;
    // Cancel leaves the compare word as it was.
    if (dlg.DoModal() == IDOK) m_nCompare = dlg.m_nCompare;
}
