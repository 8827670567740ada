/*
 * Both conversions run through the code page 932 codec and succeed only when it reports no lost
 * characters.
 */
#include "Paths.h"

#include "Codec932.h"

bool ToFsPath(const CString& path, std::string& fsPath) {
    int lost = 0;
    fsPath = cp932::ToUtf8(path.View(), &lost);
    return lost == 0;
}

bool FromFsPath(std::string_view fsPath, CString& path) {
    int lost = 0;
    path = CString(cp932::FromUtf8(fsPath, &lost));
    return lost == 0;
}
