#include "UGEdit.h"

IMPLEMENT_DYNAMIC(CUGEdit, CEdit)

BYTE CUGEdit::EnterKeepsRow = 0;

CUGEdit::~CUGEdit() = default;
