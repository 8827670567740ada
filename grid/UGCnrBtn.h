#pragma once
// CUGCnrBtn: the corner button where the two headings meet (child id 4). It draws cell (-1, -1),
// passes its clicks to the control and sizes both headings by its right and bottom edges:
// sizing kind 0 is the row heading's width (the right edge), 1 the column heading's height.
#include "UGHeading.h"

class CUGCnrBtn : public CUGHeading {
    DECLARE_DYNAMIC(CUGCnrBtn)
public:
    CUGCnrBtn() = default;
    ~CUGCnrBtn() override;

    // Repaints the button.
    void Update();

protected:
    int Section() const override;
    void Paint(CDC* dc) override;
    // Arms its right edge (3 pixels) or else its bottom edge.
    void FindSizingEdge(CPoint point) override;
    void Drag(CPoint point) override;
    // The release goes on to the corner's notification, after a sizing as well.
    bool EndSizing() override;
    bool FocusesCellsOnPress() const override { return false; }
    // The corner has no cell: its notifications carry its rectangle and the point.
    void Button(CPoint point, BOOL down) override;
    void DoubleClick(CPoint point) override;
    void RightButton(CPoint point, BOOL down, int* column, int* row) override;
};
