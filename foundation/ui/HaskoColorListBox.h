#pragma once
// CHaskoColorListBox: a list box whose rows are drawn each in a colour of its own (the row's
// item data, an RGB value; 0 is black, and white on the selection). The control must be
// owner-drawn with fixed rows and hold strings. Its mouse presses and the left release go on to
// its parent as well, in the parent's coordinates: a press to the parent first, the release to
// the list first.
#include "ListBox.h"

class CHaskoColorListBox : public CListBox {
    DECLARE_DYNAMIC(CHaskoColorListBox)
public:
    CHaskoColorListBox() = default;

    void SetRowColor(int row, COLORREF colour) { SetItemData(row, colour); }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // A row is as high as the list's font and 80 of its average characters wide.
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT) override { return 0; }

    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);

private:
    void TellParent(UINT message, UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()
};
