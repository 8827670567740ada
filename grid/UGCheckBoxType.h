#pragma once
// CUGCheckBoxType: a box at the left of the cell, crossed while the cell's number is above 0,
// with the cell's label beside it. A release inside the box or Space toggles it.
#include "UGCell.h"
#include "UGCellType.h"

class CUGCheckBoxType : public CUGCellType {
    DECLARE_DYNAMIC(CUGCheckBoxType)
public:
    CUGCheckBoxType();
    ~CUGCheckBoxType() override;

    void Draw(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    int OnLeftButton(int column, int row, BOOL down, const RECT* rect, const POINT* point) override;
    int OnDoubleClick(int column, int row, const RECT* rect, const POINT* point) override;
    int OnCharacter(int column, int row, UINT* character) override;

    // The box in a cell's inner rectangle: its side is the height less 6, at most 12.
    static CRect BoxRect(const RECT& inner);

private:
    CUGCell m_scratch;
};
