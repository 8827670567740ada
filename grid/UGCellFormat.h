#pragma once
// CUGCellFormat: a format object a cell may carry; every merged read of the cell hands the cell
// to its format operation after the data source and the owner have filled it.
#include "Object.h"

class CUGCell;

class CUGCellFormat : public CObject {
    DECLARE_DYNAMIC(CUGCellFormat)
public:
    CUGCellFormat() = default;
    ~CUGCellFormat() override;
    // Changes the cell for display; the default leaves it as it is.
    virtual void ApplyFormat(CUGCell* cell);
    // A check of a cell's contents that the grid never asks for; answers 0.
    virtual int ValidateCell(CUGCell* cell);
};
