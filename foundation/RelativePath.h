#pragma once
// The path of a file relative to the folder of another file.
#include "CString.h"
#include "WinTypes.h"

// The target path relative to the base file's folder, with "../" once for every folder of the
// base that the target does not share. Folder names compare exactly. When both paths have two
// characters or more and their first characters differ (two drive letters of a Windows path from
// an old settings file), the target comes back unchanged.
CString MakeRelativePath(LPCTSTR basePath, LPCTSTR targetPath);
