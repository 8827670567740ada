#pragma once
// The program's string tables: texts by numeric id, registered from UTF-8 at start-up and held
// in code page 932. CString::LoadString reads them.
#include "WinTypes.h"

class CString;

struct StringResource {
    UINT id;
    const char* utf8;
};

// Adds a table; a later registration of an id replaces the earlier one.
void RegisterStringResources(const StringResource* table, int count);
// The text of an id, or null when no table has it.
const CString* FindStringResource(UINT id);
