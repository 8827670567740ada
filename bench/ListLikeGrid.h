#pragma once
// ListLikeGrid: a grid configured as the list configures its own (the current cell marked, one
// row height, blocks of cells, the thumb followed, popup menus), filled with sample values: the
// grid demo and the live-grid benchmark stand on it.
#include <functional>

#include "CString.h"
#include "UGCtrl.h"

class ListLikeGrid : public CUGCtrl {
public:
    void NotifyGridCreated() override;

    // The sample text of a column's cell: a name, a number, a date, one of ten choices, an
    // address or a memo by column; i runs over a pool of 997 and counts in the text.
    static CString SampleValue(int column, int i);
    static constexpr int kPool = 997;
    // Makes the sheet columns x rows: headings 項目1, 項目2, ... and 1, 2, ..., every cell the
    // sample value of its row in the pool, given a last touch by style when there is one.
    void FillSample(int columns, int rows, const std::function<void(int column, int row, CUGCell& cell)>& style = {});
};
