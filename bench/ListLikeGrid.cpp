/*
 * Configures a grid as the list configures its own when created, and fills it with sample text.
 * FillSample first builds a pool of kPool texts per column from SampleValue, then writes headings
 * and every cell with painting off, so rows share pooled texts.
 */
#include "ListLikeGrid.h"

#include <vector>

#include "Codec932.h"

void ListLikeGrid::NotifyGridCreated() {
    SetCurrentCellMarking(2);
    SetAllRowsSameHeight(1);
    SetSelectionMode(1);
    SetWholeRowSelection(0);
    SetHScrollTracking(1);
    SetVScrollTracking(1);
    EnablePopupMenus(1);
}

CString ListLikeGrid::SampleValue(int column, int i) {
    CString v;
    // Kinds repeat every six columns, so column 7 gets numbers like column 1.
    switch (column % 6) {
    case 0: v.Format("%s%d", SJ("山田太郎").GetString(), i); break;
    // For example, i = 800 gives 800 * 137 = 109600, shown as 9600.
    case 1: v.Format("%d", i * 137 % 100000); break;
    case 2: v.Format("2024/%02d/%02d", i % 12 + 1, i % 28 + 1); break;
    case 3: v.Format("%s%d", SJ("選択肢").GetString(), i % 10); break;
    case 4: v.Format("%s%d-%d", SJ("東京都千代田区").GetString(), i % 9 + 1, i); break;
    default: v.Format("memo %d", i); break;
    }
    return v;
}

void ListLikeGrid::FillSample(int columns, int rows, const std::function<void(int, int, CUGCell&)>& style) {
    // Each text made once, shared by the rows that show it.
    std::vector<std::vector<CString>> values(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        for (int i = 0; i < kPool; ++i) values[static_cast<size_t>(c)].push_back(SampleValue(c, i));
    SetPaintEnabled(0);
    SetColumnTotal(columns, FALSE);
    SetRowTotal(rows, FALSE);
    CString text;
    for (int c = 0; c < columns; ++c) {
        text.Format("%s%d", SJ("項目").GetString(), c + 1);
        PutCellText(c, -1, text);
    }
    CUGCell cell;
    for (int r = 0; r < rows; ++r) {
        text.Format("%d", r + 1);
        PutCellText(-1, r, text);
        for (int c = 0; c < columns; ++c) {
            // The one cell is reused, so clearing it keeps a previous style from carrying over.
            cell.ClearAll();
            // Row r shows pool entry r % kPool, so row 1000 shows entry 3.
            cell.SetText(values[static_cast<size_t>(c)][static_cast<size_t>(r % kPool)]);
            // The style runs after the text is set, so it may change it.
            if (style) style(c, r, cell);
            WriteCell(c, r, &cell);
        }
    }
    SetPaintEnabled(1);
}
