/*
 * Counts whole characters up to 31 bytes or a zero byte, and returns the name unchanged when all
 * its bytes fit.
 */
#include "FontFace.h"

#include "Mbcs.h"

CString LimitFaceName(const CString& name) {
    constexpr int kMaxBytes = 31;
    const char* p = name.GetString();
    const int len = name.GetLength();
    int keep = 0;
    while (keep < len && p[keep] != 0) {
        const int step = CharLen932(p + keep, len - keep);
        if (keep + step > kMaxBytes) break;
        keep += step;
    }
    return keep == len ? name : name.Left(keep);
}
