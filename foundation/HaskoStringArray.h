#pragma once
// CHaskoStringArray: the library's string array with an exact search.
#include "CString.h"
#include "Collections.h"
#include "WinTypes.h"

class CHaskoStringArray : public CStringArray {
public:
    // Index of the first element equal to the text (byte for byte), -1 when none.
    int Find(LPCTSTR text) const;
    // Replaces the contents by the count texts (a null pointer gives an empty text).
    void SetStrings(const LPCTSTR* texts, int count);
};
