/*
 * Exact byte-for-byte search and bulk replacement for the string array; a null text counts as
 * empty in both.
 */
#include "HaskoStringArray.h"

int CHaskoStringArray::Find(LPCTSTR text) const {
    const CString wanted(text ? text : "");
    for (int i = 0; i < GetSize(); ++i)
        if ((*this)[i] == wanted) return i;
    return -1;
}

void CHaskoStringArray::SetStrings(const LPCTSTR* texts, int count) {
    RemoveAll();
    for (int i = 0; texts && i < count; ++i) Add(CString(texts[i] ? texts[i] : ""));
}
