#pragma once
// CUGArrowType: registered as type 3; it is drawn as a normal cell and never edited.
#include "UGCellType.h"

class CUGArrowType : public CUGCellType {
    DECLARE_DYNAMIC(CUGArrowType)
public:
    CUGArrowType();
    ~CUGArrowType() override;
};
