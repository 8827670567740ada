/*
 * Copies a face name into the zero-filled lfFaceName array, cut at a whole character so that at
 * least one terminating zero byte stays.
 */
#include "FontDescription.h"

#include "Mbcs.h"

void FontDescription::SetFaceName(const CString& name) {
    const char* p = name.GetString();
    const int len = name.GetLength();
    int keep = 0;
    while (keep < len && p[keep] != 0) {
        const int step = CharLen932(p + keep, len - keep);
        if (keep + step > kFaceSize - 1) break;
        keep += step;
    }
    std::memset(lfFaceName, 0, sizeof lfFaceName);
    std::memcpy(lfFaceName, p, static_cast<std::size_t>(keep));
}
