#pragma once
// The file-system calls the program makes, with the Windows rules it relies on. Paths are code
// page 932 texts; a path that cannot be converted fails with EINVAL. Functions that give FALSE
// leave the reason in errno.
#include <ctime>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// FILE_ATTRIBUTE_DIRECTORY for a folder, _ARCHIVE for anything else, _READONLY when the file's
// permissions give the user (as owner, group member or other) no write permission, _HIDDEN for
// a name beginning with '.'; INVALID_FILE_ATTRIBUTES when nothing exists there.
DWORD GetFileAttributes(LPCTSTR path);
// The same attributes (without _HIDDEN) from a file's mode, owner and group.
DWORD AttributesFromMode(unsigned mode, unsigned uid, unsigned gid);
// Whether a file or folder exists there, and whether it is a folder.
BOOL PathFileExists(LPCTSTR path);
BOOL PathIsDirectory(LPCTSTR path);
// Whether a regular file exists there: not a folder, pipe, device or socket (errno ENXIO for one
// of those).
BOOL PathIsRegularFile(LPCTSTR path);
// The group's name, or its number when it has none.
CString GroupName(unsigned gid);
// The user's name, or their number when they have none.
CString UserName(unsigned uid);
// The path of the file open on the descriptor, as the system names it; empty when unknown.
CString OpenedFilePath(int fd);
// The permissions of a file that has come to another group than the one it should have (a user
// who is not in a file's group cannot give a new file that group): the new group's members
// get at most what others had (each of read, write and execute only where both the group and
// others had it), since they were others to the file before; set-gid goes.
unsigned ModeForChangedGroup(unsigned mode);

// Creates one folder; FALSE when it exists already or its parent does not.
BOOL CreateDirectory(LPCTSTR path, LPVOID securityAttributes = nullptr);
// Deletes a file; as on Windows, a read-only file or a folder is refused.
BOOL DeleteFile(LPCTSTR path);
// Deletes an empty folder.
BOOL RemoveDirectory(LPCTSTR path);

// One entry found by FindFiles.
struct FileFindData {
    CString cFileName;  // the name alone, without its folder
    DWORD dwFileAttributes = 0;
    ULONGLONG nFileSize = 0;
    std::time_t ftCreationTime =
        0;  // the birth time where the file system keeps one, else the last write
    std::time_t ftLastAccessTime = 0;
    std::time_t ftLastWriteTime = 0;
};

// Lists the entries of a folder that match the last part of the pattern ("dir/*.spi"), sorted by
// name, without "." and "..". A last part without '*' or '?' looks up that one name. TRUE when
// the folder could be read (found may then be empty); entries whose names code page 932 cannot
// hold are left out.
BOOL FindFiles(LPCTSTR pattern, std::vector<FileFindData>& found);

// Whether a file name matches a pattern: '*' any characters, '?' one character (a double-byte
// character counts as one). Names compare exactly, except that the letters of the name's
// extension (after its last '.') compare without case; a pattern ending in ".*" also matches a
// name without a '.', so "*.*" matches every name.
BOOL MatchFileName(const CString& name, const CString& pattern);
