#pragma once
// Small tests of one file by name.
#include "CString.h"
#include "WinTypes.h"

// 1 when the file exists and this program may not write it: its permissions give us no write
// permission (judged on the mode bits, since root passes every access test) or its file system
// refuses writing; 0 otherwise, also for a missing file.
BOOL IsFileReadOnly(const CString& path);

// The file's size in bytes; 0 for a file that does not exist.
ULONGLONG GetFileSizeByName(const CString& path);
