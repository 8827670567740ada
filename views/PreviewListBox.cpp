/*
 * An owner-drawn list box that keeps only a data pointer, an item index and a row count.
 * ShowValues sets the row count, and DrawItem asks RowText for each row's text from the data as
 * the row is painted. MeasureItem gives every row a height of 16.
 */
#include "PreviewListBox.h"

#include "Dc.h"
#include "QueltData.h"
#include "SysColors.h"

IMPLEMENT_DYNAMIC(CPreviewListBox, CListBox)

void CPreviewListBox::ShowValues(const CQueltData* data, int item) {
    // A null data pointer or an out-of-range item leaves the box with no data and zero rows.
    const bool usable = data && item >= 0 && item < data->GetItemCount();
    m_pData = usable ? data : nullptr;
    m_nItem = usable ? item : -1;
    m_nRows = usable ? data->DisplayCardCount() : 0;
    // Without a window, only the members change.
    if (!m_hWnd) return;
    SetCount(m_nRows);
    Invalidate();
}

CString CPreviewListBox::RowText(int row) const {
    // The data's current card count is checked again, because the data may hold fewer cards than
    // when ShowValues ran.
    if (!m_pData || row < 0 || row >= m_nRows || row >= m_pData->DisplayCardCount()) return CString();
    const Quelt* card = m_pData->CardAt(row);
    // A card with too few values draws an empty row.
    return m_nItem < card->GetCount() ? CString(card->GetValue(m_nItem)) : CString();
}

void CPreviewListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (!dis || !dis->hDC) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    const CRect r(dis->rcItem);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    dc->FillSolidRect(&r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(r.left + 2, r.top, RowText(static_cast<int>(dis->itemID)));
}

void CPreviewListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    if (mis) mis->itemHeight = 16;
}
