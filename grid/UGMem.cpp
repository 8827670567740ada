/*
 * Keeps the sheet's cells in memory as one byte block per row, plus property sets shared between
 * cells. SetCell interns the cell's non-text properties into a counted set and splices an encoded
 * position into the row's block. GetCell decodes the position and merges the set and the text into
 * the caller's cell. A cursor remembers the byte offset of the last position reached, so
 * neighbouring accesses skip the walk. The row being filled keeps spare room until a write goes
 * elsewhere, and column insert and delete first settle that row and drop the cursor, because both
 * move blocks and shift offsets.
 */
#include "UGMem.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "UGCell.h"
#include "UGCtrl.h"
#include "UGMemRow.h"
#include "UGPropertySets.h"
#include "UGStoreAlloc.h"

namespace {
// A column outside this range gets no hint; column -16 maps to m_hints[0] and column 4095 to
// m_hints[4111].
constexpr int kHintLow = -16;     // hints are kept for columns kHintLow ...
constexpr int kHintHigh = 4096;   // ... up to this one

// Byte offset of a position, walking from the row's start.
uint32_t ScanOffset(const UGMemRow* r, uint32_t pos) {
    // Ignores the cursor: it is used where every row is walked once while the blocks are being
    // changed.
    const unsigned char* d = r->Data();
    uint32_t off = 0;
    for (uint32_t i = 0; i < pos; ++i) off += SkipMemPosition(d + off);
    return off;
}
}  // namespace

CUGMem::CUGMem() : m_sets(std::make_unique<UGPropertySets>()) {}

CUGMem::~CUGMem() { ClearAll(); }

UGMemRow* CUGMem::RowAt(int row) const {
    if (row >= 0) return static_cast<size_t>(row) < m_rows.size() ? m_rows[static_cast<size_t>(row)] : nullptr;
    // Heading row -1 maps to m_headingRows[0], and row -3 to m_headingRows[2].
    const size_t i = static_cast<size_t>(-(static_cast<long long>(row) + 1));
    return i < m_headingRows.size() ? m_headingRows[i] : nullptr;
}

// Unlike RowAt there is no bounds check, so callers resize the vectors before asking for a slot.
UGMemRow** CUGMem::SlotOf(int row) {
    if (row >= 0) return &m_rows[static_cast<size_t>(row)];
    return &m_headingRows[static_cast<size_t>(-(static_cast<long long>(row) + 1))];
}

uint32_t CUGMem::OffsetOf(int rowIndex, const UGMemRow* row, uint32_t pos) {
    uint32_t p = 0, off = 0;
    // The cursor is reused only for the same block, the same row number and a position at or past
    // it; otherwise the walk starts at position 0. Example: with the cursor at position 5, offset
    // 12, a request for position 7 skips two positions from offset 12.
    if (m_cursorRow == row && m_cursorRowIndex == rowIndex && m_cursorPos <= pos) {
        p = m_cursorPos;
        off = m_cursorOffset;
    }
    const unsigned char* d = row->Data();
    for (; p < pos; ++p) off += SkipMemPosition(d + off);
    // Every call leaves the cursor at the requested position.
    m_cursorRow = row;
    m_cursorRowIndex = rowIndex;
    m_cursorPos = pos;
    m_cursorOffset = off;
    return off;
}

uint32_t CUGMem::HintFor(int column) const {
    if (column < kHintLow || column >= kHintHigh) return UGPropertySets::kNone;
    const size_t i = static_cast<size_t>(column - kHintLow);
    return i < m_hints.size() ? m_hints[i] : UGPropertySets::kNone;
}

void CUGMem::NoteHint(int column, uint32_t setId) {
    if (column < kHintLow || column >= kHintHigh) return;
    const size_t i = static_cast<size_t>(column - kHintLow);
    try {
        if (i >= m_hints.size()) m_hints.resize(i + 1, UGPropertySets::kNone);
        m_hints[i] = setId;
    } catch (const std::bad_alloc&) {
        // A hint only saves time.
    }
}

// Example: needed 100 with a typical size of 0 gives 150; needed 10000 gives min(15000, 14096) =
// 14096; a typical size of 500 lifts needed 100 to 500.
uint32_t CUGMem::RoomFor(uint32_t needed) const {
    // Rows filled one after the other are alike: room for the last one's size makes one move of
    // the block, not one per cell.
    const uint32_t grown = std::max(m_typicalRowSize, needed + needed / 2);
    return std::min(grown, needed + 4096);
}

void CUGMem::SettleGrowingRow() {
    if (!m_growing) return;
    m_growing = false;
    UGMemRow* r = RowAt(m_growingRow);
    if (!r) return;
    // The size is recorded before the trim, so the next row filled is given room for this size.
    m_typicalRowSize = r->size;
    if (m_growingCapacity > r->size) {
        TrimMemRow(*SlotOf(m_growingRow));
        // The trim may move the block, so the cursor's pointer may no longer be the row's block.
        ResetCursor();
    }
}

template <class F>
void CUGMem::ForEachRow(F f) {
    // Heading rows come first, and f gets each slot by reference so that it can replace a moved or
    // freed block.
    for (UGMemRow*& r : m_headingRows) f(r);
    for (UGMemRow*& r : m_rows) f(r);
}

// ---------------------------------------------------------------------------------------------

int CUGMem::AppendRow() { return 0; }

int CUGMem::GetCell(int column, int row, CUGCell* cell) {
    if (!cell) return 1;
    const UGMemRow* r = RowAt(row);
    // A column before the row's first position or past its last reports nothing stored, just as an
    // empty position does.
    if (!r || column < r->first || column > r->Last()) return 1;
    const uint32_t off = OffsetOf(row, r, static_cast<uint32_t>(column - r->first));
    const UGMemPosition p = DecodeMemPosition(r->Data() + off);
    if (!p.Stored()) return 1;
    // The set never supplies the text; the text comes from the row's bytes below.
    CUGCell::Transfer(m_sets->Cell(p.SetId()), *cell, UGCELL_TEXT);
    if (p.HasText()) {
        cell->m_text = CString(p.text, static_cast<int>(p.textLength));
        cell->m_flags |= UGCELL_TEXT;
    }
    return 0;
}

int CUGMem::SetCell(int column, int row, CUGCell* cell) {
    if (!cell) return UG_ERR;
    // Only the row being filled keeps spare room, so it is trimmed as soon as a write moves to
    // another row.
    if (m_growing && m_growingRow != row) SettleGrowingRow();
    const bool hasText = cell->IsPropertySet(UGCELL_TEXT);
    const uint32_t textLength = hasText ? static_cast<uint32_t>(cell->m_text.GetLength()) : 0;
    const size_t rowsBefore = m_rows.size();
    const size_t headingRowsBefore = m_headingRows.size();
    uint32_t id = UGPropertySets::kNone;
    uint32_t oldId = UGPropertySets::kNone;
    try {
        // The position now there, when the row already reaches the column.
        UGMemRow* existing = RowAt(row);
        const bool inRow = existing && column >= existing->first && column <= existing->Last();
        uint32_t from = 0, to = 0;
        if (inRow) {
            from = OffsetOf(row, existing, static_cast<uint32_t>(column - existing->first));
            const UGMemPosition old = DecodeMemPosition(existing->Data() + from);
            to = from + old.bytes;
            if (old.Stored()) oldId = old.SetId();
        }
        // Keeps row sizes far below uint32_t overflow. The guard throws bad_alloc so that it takes
        // the same rollback path, and it runs before anything has changed.
        if (existing && existing->size > UINT32_MAX / 2 - textLength) throw std::bad_alloc();
        // The column's last set and the cell's previous set are compared before any hashing; a new
        // set comes back with no users.
        id = m_sets->Intern(*cell, HintFor(column), oldId);

        unsigned char head[kMemHeadMax];
        const uint32_t headLength = EncodeMemHead(id, hasText, textLength, head);
        UGMemPiece piece;
        piece.head = head;
        piece.headLength = headLength;
        if (hasText) {
            piece.text = cell->m_text.GetString();
            piece.textLength = textLength;
        }

        // The rows up to this one; the first row ever made is row 0.
        if (row >= 0 && static_cast<size_t>(row) >= m_rows.size()) {
            StoreAllocationCheck();
            m_rows.resize(static_cast<size_t>(row) + 1, nullptr);
        } else if (m_rows.empty()) {
            StoreAllocationCheck();
            m_rows.resize(1, nullptr);
        }
        if (row < 0 && static_cast<size_t>(-(static_cast<long long>(row))) > m_headingRows.size()) {
            StoreAllocationCheck();
            m_headingRows.resize(static_cast<size_t>(-(static_cast<long long>(row))), nullptr);
        }
        UGMemRow*& slot = *SlotOf(row);
        uint32_t cursorOffset = 0;
        // If m_growing is still set here, this same row is being filled (any other row was settled
        // above), so its spare room counts; any other block is held to its size.
        uint32_t capacity = m_growing ? m_growingCapacity : (slot ? slot->size : 0);
        auto room = [&] { return RoomFor((slot ? slot->size : 0) + piece.Size()); };
        if (!slot) {
            // A row without positions gets them from column 0 to the column, either way.
            const uint32_t gap = static_cast<uint32_t>(column >= 0 ? column : -static_cast<long long>(column));
            (column >= 0 ? piece.zerosBefore : piece.zerosAfter) = gap;
            capacity = room();
            UGMemRow* made = NewMemRow(std::min(0, column), gap + 1, piece, &capacity);
            if (!made) throw std::bad_alloc();
            slot = made;
            cursorOffset = column >= 0 ? gap : 0;
        } else if (inRow) {
            if (!SpliceMemRow(slot, &capacity, from, to, piece, 0, room())) throw std::bad_alloc();
            cursorOffset = from;
        } else if (column < slot->first) {
            const uint32_t added = static_cast<uint32_t>(slot->first - column);
            piece.zerosAfter = added - 1;
            if (!SpliceMemRow(slot, &capacity, 0, 0, piece, static_cast<int>(added), room()))
                throw std::bad_alloc();
            slot->first = column;
            cursorOffset = 0;
        } else {
            // Example: with Last 2 and column 5, zeros go in for columns 3 and 4, then the cell,
            // and the cursor lands at end + 2.
            const uint32_t gap = static_cast<uint32_t>(column - slot->Last() - 1);
            piece.zerosBefore = gap;
            const uint32_t end = slot->size;
            if (!SpliceMemRow(slot, &capacity, end, end, piece, static_cast<int>(gap + 1), room()))
                throw std::bad_alloc();
            cursorOffset = end + gap;
        }
        // The written row becomes the row being filled, and the cursor points at the written
        // position, so the next neighbouring access costs one step.
        m_growing = true;
        m_growingRow = row;
        m_growingCapacity = capacity;
        m_cursorRow = slot;
        m_cursorRowIndex = row;
        m_cursorPos = static_cast<uint32_t>(column - slot->first);
        m_cursorOffset = cursorOffset;
    } catch (const std::bad_alloc&) {
        // Nothing of the write stays: no new rows, no new set.
        if (m_rows.size() > rowsBefore) m_rows.resize(rowsBefore);
        if (m_headingRows.size() > headingRowsBefore) m_headingRows.resize(headingRowsBefore);
        if (id != UGPropertySets::kNone) m_sets->ReleaseIfUnused(id);
        ResetCursor();
        return UG_ERR_MEMORY;
    }
    // AddRef comes before Release, so rewriting a cell with the same set never drops that set to
    // zero users and frees it.
    m_sets->AddRef(id);
    if (oldId != UGPropertySets::kNone) m_sets->Release(oldId);
    NoteHint(column, id);
    return 0;
}

int CUGMem::FindOverflowSource(int* column, int row) {
    if (!column) return 1;
    const UGMemRow* r = RowAt(row);
    if (!r) return 1;
    // A column past the row's end starts from the row's last position; a row whose last position
    // is below 0 has no column to search.
    const int start = std::min(*column, r->Last());
    if (start < 0) return 1;
    const unsigned char* d = r->Data();
    // Position -first is column 0, because first is 0 or less. The scan keeps the last non-empty
    // text before start and never counts the requested column itself.
    uint32_t off = OffsetOf(row, r, static_cast<uint32_t>(-r->first));
    int found = -1;
    for (int c = 0; c <= start; ++c) {
        const UGMemPosition p = DecodeMemPosition(d + off);
        if (c != *column && p.HasText() && p.textLength > 0) found = c;
        off += p.bytes;
    }
    if (found < 0) return 1;
    *column = found;
    return 0;
}

int CUGMem::InsertColumn(int column) {
    if (!HasRows() || column < 0) return 1;
    SettleGrowingRow();
    ResetCursor();
    // Room first, in every row that reaches the column: nothing moves unless all rows can.
    bool roomy = true;
    ForEachRow([&](UGMemRow*& r) {
        // Rows that end before the column are left untouched; every other row gets one byte more,
        // the size of one empty position.
        if (!roomy || !r || column > r->Last()) return;
        void* grown = StoreRealloc(r, sizeof(UGMemRow) + r->size + 1);
        if (!grown) {
            roomy = false;
            return;
        }
        r = static_cast<UGMemRow*>(grown);
    });
    // Any row already grown keeps its extra byte unused, since its size and count have not
    // changed.
    if (!roomy) return UG_ERR_MEMORY;
    ForEachRow([&](UGMemRow*& r) {
        if (!r || column > r->Last()) return;
        const uint32_t from = ScanOffset(r, static_cast<uint32_t>(column - r->first));
        unsigned char* d = r->Data();
        // Shifts the position at the column, and everything after it, up by one byte; the freed
        // byte becomes the new empty position.
        std::memmove(d + from + 1, d + from, r->size - from);
        d[from] = 0;
        r->size++;
        r->count++;
    });
    // The control's column map is shifted only after every row has changed.
    if (m_ctrl) m_ctrl->ShiftDataSourceColumns(this, column, 1);
    return 0;
}

int CUGMem::DeleteColumn(int column) {
    if (!HasRows() || column < 0) return 1;
    SettleGrowingRow();
    ResetCursor();
    ForEachRow([&](UGMemRow*& r) {
        if (!r || column > r->Last()) return;
        const uint32_t from = ScanOffset(r, static_cast<uint32_t>(column - r->first));
        const UGMemPosition p = DecodeMemPosition(r->Data() + from);
        // The removed cell's set loses one user before the cell's bytes go.
        if (p.Stored()) m_sets->Release(p.SetId());
        // Shrinking only: these splices need no memory.
        UGMemPiece nothing;
        // The last position is replaced by one zero byte and the count stays, so the row keeps its
        // length; any other position is cut out and the count drops by one.
        if (column == r->Last()) {
            nothing.zerosBefore = 1;
            // A null capacity means the block is held to its size, so it is trimmed after
            // shrinking.
            SpliceMemRow(r, nullptr, from, from + p.bytes, nothing, 0);
        } else {
            SpliceMemRow(r, nullptr, from, from + p.bytes, nothing, -1);
        }
    });
    if (m_ctrl) m_ctrl->ShiftDataSourceColumns(this, column, -1);
    return 0;
}

int CUGMem::ClearAll() {
    ForEachRow([](UGMemRow*& r) {
        FreeMemRow(r);
        r = nullptr;
    });
    // Swapping with empty vectors gives back their capacity, which clear would keep.
    std::vector<UGMemRow*>().swap(m_rows);
    std::vector<UGMemRow*>().swap(m_headingRows);
    m_sets->Clear();
    m_hints.clear();
    m_growing = false;
    ResetCursor();
    return -1;
}
