/*
 * Declares a grid cell type that differs from its base only in refusing edits.
 */
#include "UGArrowType.h"

IMPLEMENT_DYNAMIC(CUGArrowType, CUGCellType)

CUGArrowType::CUGArrowType() { m_editAllowed = FALSE; }

CUGArrowType::~CUGArrowType() = default;
