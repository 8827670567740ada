/*
 * Formats the refusal message around Quelt::kMaxValues, the most items a card holds.
 */
#include "TooManyItemsReason.h"

#include "Codec932.h"
#include "Quelt.h"

CString TooManyItemsReason() {
    CString reason;
    reason.Format(SJ("項目数が%dを越えました。これ以上はQUELTでは扱えません。"), Quelt::kMaxValues);
    return reason;
}
