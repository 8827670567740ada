/*
 * Reads names of the form "net:" + file id + ";" + title by plain string searches; only the prefix
 * is checked, and each accessor returns empty when its separator is missing.
 */
#include "NetNames.h"

bool IsNetFileName(const CString& name) { return name.Left(4).CompareNoCase("net:") == 0; }

bool IsNetPath(const CString& name) { return IsNetFileName(name); }

// Index 4 is the first character after "net:", so "net:;Notes" is new and "net:ab;Notes" is not.
bool IsNewNetPath(const CString& name) { return IsNetPath(name) && name.Mid(4, 1) == ";"; }

CString GetNetPathTitle(const CString& name) {
    const int semicolon = name.Find(';');
    // Only the first ";" counts: "net:ab;x;y" gives "x;y".
    return semicolon < 0 ? CString() : name.Mid(semicolon + 1);
}

CString GetNetPathFileId(const CString& name) {
    const int colon = name.Find(':');
    // The ";" is searched after the first ":" of the whole name; "net:ab;T" gives colon 3 and
    // semicolon 6, so Mid(4, 2) is "ab".
    const int semicolon = colon < 0 ? -1 : name.Find(';', colon + 1);
    return semicolon < 0 ? CString() : name.Mid(colon + 1, semicolon - colon - 1);
}
