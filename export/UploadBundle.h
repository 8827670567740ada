#pragma once
// The bundle that the web file service receives for one card file: the search-form settings
// XML, a separator line, the card file's bytes as they are on disk, the separator again, and the
// bytes of its settings file in archive form (".qcv"). A settings file that still holds a clear
// CGI password goes re-serialised with a verifier of the password in its place; the file on
// disk stays as it is.
#include <string>

#include "CString.h"
#include "WinTypes.h"

class CQueltData;

// LF, 12 hyphens, the marker, 14 hyphens, LF (71 bytes).
extern const char* const kUploadSeparator;

// The search-form settings XML (lines ended by LF, no declaration).
CString BuildSearchFormXml(CQueltData& data);

// Writes the bundle of the card file at cardPath to path. 1 when every part was written; 0 when
// there is no settings file to send (the bundle then ends after the second separator). Throws
// CHaskoFileException when the bundle cannot be written or the card file cannot be read; the
// bundle is then not in place.
BOOL WriteUploadBundle(CQueltData& data, const CString& cardPath, const CString& path);

// The settings file's bytes as the bundle carries them: unchanged, or re-serialised when it
// holds a clear CGI password; false when they are no settings file the program can read.
bool SettingsBytesForUpload(const std::string& bytes, std::string& out);
