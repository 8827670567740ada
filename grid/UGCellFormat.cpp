/*
 * Default format operations: formatting leaves the cell unchanged, and validation answers 0.
 */
#include "UGCellFormat.h"

IMPLEMENT_DYNAMIC(CUGCellFormat, CObject)

CUGCellFormat::~CUGCellFormat() = default;

void CUGCellFormat::ApplyFormat(CUGCell*) {}

int CUGCellFormat::ValidateCell(CUGCell*) { return 0; }
