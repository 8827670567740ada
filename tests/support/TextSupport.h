#pragma once
// Test texts are written in UTF-8; the program holds code page 932.
#include <string>

#include "CString.h"
#include "Codec932.h"

inline CString S(const char* utf8) { return CStringFromUtf8(utf8); }
inline std::string U(const CString& cp932) { return CStringToUtf8(cp932); }
