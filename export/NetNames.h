#pragma once
// Names of files of the web file service: "net:" + file id + ";" + title. They are not paths of
// this computer and stay as they are. "net:;" + title names a file never uploaded.
#include "CString.h"

// Whether the name begins with "net:" (in any case).
bool IsNetFileName(const CString& name);
bool IsNetPath(const CString& name);
// Whether the name begins with "net:;": no file id yet.
bool IsNewNetPath(const CString& name);
// The text after the first ";" (empty when there is none).
CString GetNetPathTitle(const CString& name);
// The text between the first ":" and the ";" after it (empty when there is no ";").
CString GetNetPathFileId(const CString& name);
