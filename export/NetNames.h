#pragma once
// Names of files of the web file service ("net:" and the service's own path): they are not
// paths of this computer and stay as they are.
#include "CString.h"

bool IsNetFileName(const CString& name);
