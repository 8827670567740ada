#pragma once
// A keyed scrambling of a short text into hexadecimal digits, and back. It hides a text from a
// casual look only: it is no encryption and must not be used to keep a secret.
#include "CString.h"
#include "WinTypes.h"

// Each byte c at position i becomes n = (c + key[i mod count] + i) mod 256, written with
// (n XOR c) as four upper-case hexadecimal digits whose first two have their letters A-F
// permuted (the permutation rotated by the key count); then the two halves of the digit text are
// exchanged. A missing or empty key table counts as keys of 0.
CString ScrambleToHex(LPCTSTR text, const int* key, int count);
// The reverse of ScrambleToHex with the same key table. Digits that do not form whole groups of
// four are ignored.
CString UnscrambleFromHex(LPCTSTR text, const int* key, int count);
