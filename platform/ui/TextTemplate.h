#pragma once
// Text templates: UTF-8 files with LF line ends compiled in as ":/texts/<id>.txt", handed out
// in code page 932.
#include "CString.h"
#include "WinTypes.h"

// The template's text; FALSE when there is no such template or it cannot be held in code page
// 932.
BOOL LoadTextTemplate(UINT id, CString& text);
