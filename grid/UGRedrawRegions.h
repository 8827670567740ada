#pragma once
// CUGRedrawRegions: the cell ranges a painting window has been asked to repaint, in the order
// added, with their bounding box, and a list of single cells (the joined blocks already drawn
// in a pass).
#include <vector>

#include "WinTypes.h"

class CUGRedrawRegions {
public:
    struct Range {
        int left;
        int top;
        int right;
        int bottom;
    };

    CUGRedrawRegions() = default;
    ~CUGRedrawRegions() = default;

    void AddRange(int left, int top, int right, int bottom);
    void AddCellAsRange(int column, int row) { AddRange(column, row, column, row); }
    // Adds the range when there is none; then the first range grows to include it.
    void ExtendFirstRange(int left, int top, int right, int bottom);
    void AddCell(int column, int row);
    BOOL IsCellInRanges(int column, int row) const;
    BOOL IsCellInList(int column, int row) const;
    void Clear();

    const std::vector<Range>& Ranges() const { return m_ranges; }
    // The bounding box of the ranges; valid while there is one.
    const Range& Box() const { return m_box; }

private:
    struct Cell {
        int column;
        int row;
    };
    std::vector<Range> m_ranges;
    std::vector<Cell> m_cells;
    Range m_box{0, 0, 0, 0};
};
