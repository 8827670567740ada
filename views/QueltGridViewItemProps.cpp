// CQueltGridView: the item property sheet on the current column (ID_ITEM_PROPERTIES).
#include "Codec932.h"
#include "ItemPropSheet.h"
#include "QueltData.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "QueltHints.h"

void CQueltGridView::OnItemProperties() {
    CQueltDoc* doc = GetDocument();
    const int column = m_grid.CurrentColumn();
    if (!doc || column < 0 || column >= doc->m_data.GetItemCount()) return;
    const int row = m_grid.CurrentRow();
    CQueltData& data = doc->m_data;

    CItemPropSheet sheet(SJ("項目のプロパティ"), this);
    sheet.AddPages(1);
    // The sheet writes into the card data as the user steps; Cancel puts this copy back.
    CQueltData saved;
    saved.CopyFrom(data);
    sheet.m_pData = &data;
    sheet.m_pDoc = doc;
    sheet.m_pListView = this;
    sheet.m_nItem = column;
    if (sheet.DoModal() == IDOK) {
        sheet.ApplyToItem();
        doc->SetModifiedFlag(TRUE);
    } else {
        data.Exchange(saved);
    }
    m_grid.SetData(&data);
    m_grid.MoveToCell(column, row < 0 ? 0 : row);
    SetColWidth();
    doc->UpdateAllViews(this, kHintFirstLine);
    TakeFocus();
}
