#pragma once
// A list box without data that shows one item's value of every displayed card of a card data,
// drawing each row when it is painted: a list of a million cards costs nothing per row.
#include "ListBox.h"

class CQueltData;

class CPreviewListBox : public CListBox {
    DECLARE_DYNAMIC(CPreviewListBox)
public:
    // The item's values of the data's displayed cards; no data or no such item shows nothing.
    void ShowValues(const CQueltData* data, int item);
    void Clear() { ShowValues(nullptr, -1); }
    // The text of a row as drawn.
    CString RowText(int row) const;
    int RowCount() const { return m_nRows; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

private:
    const CQueltData* m_pData = nullptr;
    int m_nItem = -1;
    int m_nRows = 0;
};
