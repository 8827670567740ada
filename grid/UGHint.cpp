/*
 * Registers the hint window's runtime type; it has no behaviour here.
 */
#include "UGHint.h"

IMPLEMENT_DYNAMIC(CUGHint, CWnd)

CUGHint::~CUGHint() = default;
