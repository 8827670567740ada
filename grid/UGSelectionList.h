#pragma once
// CUGSelectionList: the selected cells of one sheet as rectangular blocks in creation order.
// The last block started is the open one, which extensions grow from its anchor; the stripes
// an extension changes are queued for the cell area to repaint.
#include <vector>

#include "WinTypes.h"

class CUGCtrl;
class CUGGridInfo;
class CUGRedrawRegions;

class CUGSelectionList {
public:
    CUGSelectionList() = default;
    ~CUGSelectionList();
    CUGSelectionList(const CUGSelectionList&) = delete;
    CUGSelectionList& operator=(const CUGSelectionList&) = delete;

    void SetControl(CUGCtrl* ctrl, CUGGridInfo* sheet);

    // Mode 0 one cell, 1 blocks, 2 blocks of whole rows. Clears the list first.
    int SetMode(int mode);
    int GetMode() const { return m_mode; }
    // Frees every block; more than one counted block repaints the whole control.
    int ClearAll();
    int StartBlock(int column, int row);
    // 1 when no block is open.
    int ExtendBlock(int column, int row);
    // The anchor of the open block and 0; 1 when none is open.
    int GetAnchor(int* column, int* row) const;
    // Whether a block holds the cell; the first such block's index goes to block.
    BOOL IsSelected(int column, int row, int* block = nullptr) const;
    // 2 without blocks; else the extent of all blocks and 0.
    int GetSelectionBox(int* left, int* top, int* right, int* bottom) const;
    // Adds the selection box to the regions (nothing without blocks).
    int QueueRepaint(CUGRedrawRegions* regions) const;
    // The selection change of a mouse press with its key flags (MK_SHIFT 4, MK_CONTROL 8).
    int PressSelect(int column, int row, UINT keys);
    // The selection change of a keyboard move, with Shift and Ctrl read from the keyboard.
    int KeySelect(int column, int row);
    int SelectIfNotSelected(int column, int row);
    int DragTo(int column, int row);
    // Row-major enumeration of the selected cells within the box of all blocks and the
    // current cell; without blocks the first is the current cell. 0 a cell, 1 none.
    int FirstSelected(int* column, int* row);
    int NextSelected(int* column, int* row);

    // Blocks counted so far (an extended block counts twice).
    int CountedBlocks() const { return m_count; }
    int BlockCount() const { return static_cast<int>(m_blocks.size()); }

private:
    struct Block {
        int anchorColumn;
        int movingColumn;
        int anchorRow;
        int movingRow;
        int left;
        int right;
        int top;
        int bottom;
    };
    void Normalise(Block& b) const;
    CUGRedrawRegions* CellAreaRegions() const;
    // The next selected cell at or after (column, row) in the scan box.
    int Scan(int* column, int* row);

    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_sheet = nullptr;
    std::vector<Block> m_blocks;
    bool m_open = false;
    int m_anchorColumn = -1;
    int m_anchorRow = -1;
    int m_mode = 0;
    int m_count = 0;
    bool m_pending = false;
    int m_lastPressedColumn = -1;
    int m_lastPressedRow = -1;
    bool m_enumerating = false;
    int m_boxLeft = 0, m_boxTop = 0, m_boxRight = 0, m_boxBottom = 0;
    int m_nextColumn = 0, m_nextRow = 0;
};
