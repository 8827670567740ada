#pragma once
// Paths and folders. Paths are code page 932 texts with '/' as separator, and folder names
// compare exactly, as the file system does. Relative texts (links stored in card files and
// settings) may use '\' as well, so that links written on Windows still resolve.
#include "CString.h"
#include "WinTypes.h"

// The relative link from the base file's folder to the target file, with '/' separators and one
// "../" for every folder of the base that the target does not share; the bare file name when
// both lie in the same folder.
CString MakeRelativeUrl(const CString& basePath, const CString& targetPath);

// The relative path ("./x", "x", "../x", '\' or '/') taken from the base file's folder. Leading
// "../" steps that climb above the root stop there; with a relative base they give the relative
// text back.
CString MakeAbsolutePath(const CString& basePath, const CString& relativePath);

// Creates the folder and its missing parents: 1 when this call created the folder, 0 for a
// folder that exists already, the root, or a folder that cannot be made.
int CreateDirectoryTree(const CString& path);

// The program file's folder, with its final '/', followed by the file name.
CString GetModuleFolderPath(LPCTSTR fileName);

// The text after the last '.' of the last path component; "" when it has none.
CString GetFileExtension(const CString& path);

// The temporary folder ($TMPDIR or the system's), with its final '/'.
CString GetTempFolderPath();

// The user's data folder ($XDG_DATA_HOME); with a company folder, that folder below it, and with
// a product folder that one below the company's. With a file name the folder is created when it
// does not exist and the file name is appended. Empty when the data folder cannot be learned.
CString GetAppDataPath(LPCTSTR company, LPCTSTR product, LPCTSTR fileName);

// The user's documents folder, and the folder that holds the program's own folder; empty when
// they cannot be learned.
CString GetMyDocumentsPath();
CString GetProgramFilesPath();
// A path as a file URL: every byte but letters, digits, "-._~/" percent-encoded from UTF-8.
CString FileUrlFromPath(const CString& path);
