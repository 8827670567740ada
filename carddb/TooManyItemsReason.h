#pragma once
// Why a card file of more items than a card holds is not read, as every card-file reader says it.
#include "CString.h"

CString TooManyItemsReason();
