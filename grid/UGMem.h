#pragma once
// CUGMem: the sheet's own data source, keeping cells in memory. A read merges the stored cell
// into the caller's; a write stores a full copy. Rows and positions grow on demand: a write
// creates every row up to its own (heading rows are the negative ones) and every position up
// to its column, the positions between holding nothing.
//
// Any row is reached at once, whatever its number. A row keeps its cells in one block: the
// text bytes, and for each cell a few bytes naming its property set; the sets (everything but
// the text) are shared by all cells that have the same properties.
#include <memory>
#include <vector>

#include "UGDataSource.h"

struct UGMemRow;
class UGPropertySets;

class CUGMem : public CUGDataSource {
public:
    CUGMem();
    ~CUGMem() override;

    // Nothing to store: a new last row has no cells yet. 0.
    int AppendRow() override;
    // Opens an empty position at the column in every row that reaches it; the control's
    // column map follows. 1 when the store has no rows (or for a negative column).
    int InsertColumn(int column) override;
    // Removes the column's position in every row that reaches it (a row's last position is
    // emptied and kept); the column map follows. 1 when the store has no rows.
    int DeleteColumn(int column) override;
    // Deletes everything; answers -1.
    int ClearAll() override;
    // 0 and the stored cell merged into the caller's; 1 when nothing is stored there.
    int GetCell(int column, int row, CUGCell* cell) override;
    // 0 and a full copy stored; UG_ERR_MEMORY, with the store unchanged, when memory runs out.
    int SetCell(int column, int row, CUGCell* cell) override;
    // Nearest column to the left (down to 0) whose stored text is not empty, starting at the
    // row's last position when the column lies beyond it. 0 found, 1 none.
    int FindOverflowSource(int* column, int row) override;

private:
    bool HasRows() const { return !m_rows.empty(); }
    // The row's block, or null when the row has no positions.
    UGMemRow* RowAt(int row) const;
    UGMemRow** SlotOf(int row);
    // Byte offset of a position, walking from the cursor when it lies before it.
    uint32_t OffsetOf(int rowIndex, const UGMemRow* row, uint32_t pos);
    void ResetCursor() { m_cursorRow = nullptr; }
    // The room a row being filled is given when it must grow.
    uint32_t RoomFor(uint32_t needed) const;
    // The row being filled keeps spare room until a write goes to another row.
    void SettleGrowingRow();
    uint32_t HintFor(int column) const;
    void NoteHint(int column, uint32_t setId);
    // The same operation on every row, heading rows included.
    template <class F>
    void ForEachRow(F f);

    std::vector<UGMemRow*> m_rows;         // rows 0, 1, ...
    std::vector<UGMemRow*> m_headingRows;  // rows -1, -2, ...
    std::unique_ptr<UGPropertySets> m_sets;
    std::vector<uint32_t> m_hints;  // the set last stored in each column
    bool m_growing = false;
    int m_growingRow = 0;
    uint32_t m_growingCapacity = 0;
    uint32_t m_typicalRowSize = 0;  // the size of the row filled last
    // Where the last access ended, so that neighbouring positions cost one step.
    const UGMemRow* m_cursorRow = nullptr;
    int m_cursorRowIndex = 0;
    uint32_t m_cursorPos = 0;
    uint32_t m_cursorOffset = 0;
};

namespace grid_testing {
// The memory stores' next allocations succeed this many times, then every one fails until
// this is called with -1.
void FailStoreAllocation(int after);
}  // namespace grid_testing
