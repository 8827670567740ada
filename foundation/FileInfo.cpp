/*
 * Fills a CFileInfo from the first entry FindFiles returns for a path, with each time made local.
 */
#include "FileInfo.h"

#include <vector>

#include "FileSystem.h"
#include "Time.h"

namespace {

// CTime splits the time into local calendar fields, which are rebuilt to the second as a
// COleDateTime.
COleDateTime LocalTime(std::time_t t) {
    const CTime time(t);
    return COleDateTime(time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(),
                        time.GetMinute(), time.GetSecond());
}

}  // namespace

BOOL CFileInfo::Load(const CString& path) {
    m_path = path;
    std::vector<FileFindData> found;
    if (!FindFiles(path, found) || found.empty()) return FALSE;
    const FileFindData& entry = found.front();
    m_creationTime = LocalTime(entry.ftCreationTime);
    m_lastWriteTime = LocalTime(entry.ftLastWriteTime);
    m_lastAccessTime = LocalTime(entry.ftLastAccessTime);
    m_size = entry.nFileSize;
    // Only the low seven attribute bits are kept.
    m_attributes = static_cast<BYTE>(entry.dwFileAttributes & 0x7F);
    return TRUE;
}
