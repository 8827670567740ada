/*
 * Answers two questions about one named file: whether it may not be written, and its size.
 */
#include "FileUtil.h"

#include <unistd.h>

#include <string>

#include "File.h"
#include "FileSystem.h"
#include "Paths.h"

BOOL IsFileReadOnly(const CString& path) {
    const DWORD attributes = GetFileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
    if (attributes & FILE_ATTRIBUTE_READONLY) return TRUE;
    std::string fs;
    // Without the read-only attribute, access() decides; a path that cannot be converted counts as
    // writable.
    return ToFsPath(path, fs) && ::access(fs.c_str(), W_OK) != 0;
}

ULONGLONG GetFileSizeByName(const CString& path) {
    CFileStatus status;
    return CFile::GetStatus(path, status) ? status.m_size : 0;
}
