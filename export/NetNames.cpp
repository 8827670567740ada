#include "NetNames.h"

bool IsNetFileName(const CString& name) { return name.Left(4).CompareNoCase("net:") == 0; }
