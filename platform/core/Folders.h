#pragma once
// The folders the program works with: its own, the user's data and configuration folders, the
// user's special folders and the temporary folder. Every result is a code page 932 path with '/'
// separators; a folder whose name code page 932 cannot hold gives FALSE, never a different path.
#include <string>

#include "CString.h"
#include "WinTypes.h"

// The special folders the program asks for.
constexpr int CSIDL_PERSONAL = 5;        // the user's documents
constexpr int CSIDL_APPDATA = 26;        // the user's application data ($XDG_DATA_HOME)
constexpr int CSIDL_PROGRAM_FILES = 38;  // the system's folder of installed programs

// The full path of the running program file.
BOOL GetModuleFileName(CString& path);
// The folder of the running program file, with its final '/'.
BOOL GetProgramFolder(CString& folder);

// $XDG_DATA_HOME/quelt (default ~/.local/share/quelt) and $XDG_CONFIG_HOME/quelt (default
// ~/.config/quelt), without a final '/'; created, with missing parents, when they do not exist.
// FALSE when the folder cannot be made.
BOOL GetUserDataFolder(CString& folder);
BOOL GetUserConfigFolder(CString& folder);

// One of the CSIDL folders above, without a final '/'. The documents folder is the one the
// desktop names in user-dirs.dirs, else the home folder. The folder of installed programs is
// the prefix the program is installed under (/usr/local, /usr or /opt), never one that holds
// the home folder; a program run from elsewhere (a build tree, a folder of the user's own) has
// none, and the result is FALSE. Nothing is created.
BOOL GetSpecialFolderPath(int csidl, CString& folder);

// The temporary folder ($TMPDIR when it names a folder, else /tmp), with its final '/'.
BOOL GetTempPath(CString& folder);
// Creates a new empty file (mode 0600) in the folder, named the prefix, six random characters
// and the suffix, and gives its path. FALSE (errno tells why) when no file could be made.
BOOL GetTempFileName(LPCTSTR folder, LPCTSTR prefix, CString& path, LPCTSTR suffix = ".tmp");
// Creates a new folder in the temporary folder that only the user may enter (mode 0700),
// named the prefix and six random characters, and gives its path with its final '/'. FALSE
// (errno tells why) when none could be made.
BOOL MakePrivateTempFolder(LPCTSTR prefix, CString& folder);

namespace platform_testing {
// The running program file as GetModuleFileName and the folders above give it (an empty path
// gives the real one back).
void SetModuleFileName(const std::string& fsPath);
}  // namespace platform_testing
