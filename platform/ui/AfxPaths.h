#pragma once
// Path helpers of the document machinery: documents keep absolute paths, titles are file names.
#include "CString.h"

// The absolute form of a path: relative to the current folder, "." and ".." taken out; paths
// compare exactly, so no case is changed and no link is followed.
CString AfxFullPath(const CString& path);
// The file name of a path (after its last '/').
CString AfxFileNameOf(const CString& path);
