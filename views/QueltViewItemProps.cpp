// CQueltView: the item property sheet on the focused item (ID_ITEM_PROPERTIES).
#include "Codec932.h"
#include "ItemPropSheet.h"
#include "QueltData.h"
#include "QueltDoc.h"
#include "QueltHints.h"
#include "QueltView.h"

void CQueltView::OnItemProperties() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    SaveEditControl();
    int item = GetFocusedItem();
    if (item < 0)
        if (IQueltDocView* pane = CQueltDoc::DocViewOf(doc->FindViewBeside(this, IQueltDocView::kItemList)))
            item = pane->GetActiveItem();
    CQueltData& data = doc->m_data;
    if (item < 0 || item >= data.GetItemCount()) return;

    CItemPropSheet sheet(SJ("項目のプロパティ"), this);
    sheet.AddPages(0);
    // The sheet writes into the card data as the user steps; Cancel puts this copy back.
    CQueltData saved;
    saved.CopyFrom(data);
    sheet.m_pData = &data;
    sheet.m_pDoc = doc;
    sheet.m_pFormView = this;
    sheet.m_nItem = item;
    const CPoint scroll = GetScrollPosition();
    if (sheet.DoModal() == IDOK) {
        sheet.ApplyToItem();
        doc->SetModifiedFlag(TRUE);
    } else {
        data.Exchange(saved);
    }
    RebuildControls();
    MoveControl();
    doc->UpdateAllViews(this, kHintListRefillRow);
    ScrollToPosition(scroll);
    FocusItem(item);
}
