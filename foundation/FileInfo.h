#pragma once
// CFileInfo: a snapshot of one file's times (local time), size and attributes, as the version
// check compares the program file's last-write time with a published date.
#include "CString.h"
#include "OleDateTime.h"
#include "WinTypes.h"

class CFileInfo {
public:
    CFileInfo() = default;
    // Loads the file at once.
    explicit CFileInfo(const CString& path) { Load(path); }

    // Stores the path and reads the file's entry; when nothing is found only the path is set.
    // TRUE when the file was found.
    BOOL Load(const CString& path);

    CString m_path;
    COleDateTime m_creationTime;  // the birth time where the file system keeps one
    COleDateTime m_lastWriteTime;
    COleDateTime m_lastAccessTime;
    ULONGLONG m_size = 0;
    BYTE m_attributes = 0;  // FILE_ATTRIBUTE_READONLY, _HIDDEN, _DIRECTORY, _ARCHIVE
};
