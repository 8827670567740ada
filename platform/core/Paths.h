#pragma once
// Paths of the program are code page 932 texts with '/' as separator; the file system takes
// UTF-8. A name that one side cannot hold is an error, never a different file.
#include <string>
#include <string_view>

#include "CString.h"

// FALSE when the path holds bytes that are no code page 932 characters.
bool ToFsPath(const CString& path, std::string& fsPath);
// FALSE when the name holds characters that code page 932 cannot hold (or invalid UTF-8).
bool FromFsPath(std::string_view fsPath, CString& path);
