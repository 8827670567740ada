/*
 * Routes web-service names around the base list's path handling: Add stores them unchanged through
 * AddExact and GetDisplayName shows their title; every other name goes to CRecentFileList.
 */
#include "RecentNetFileList.h"

#include "NetNames.h"

void CRecentNetFileList::Add(LPCTSTR lpszPathName) {
    const CString name = lpszPathName ? lpszPathName : "";
    if (IsNetFileName(name))
        AddExact(name);
    else
        CRecentFileList::Add(lpszPathName);
}

BOOL CRecentNetFileList::GetDisplayName(CString& strName, int nIndex) const {
    const CString& name = (*this)[nIndex];
    if (!IsNetFileName(name)) return CRecentFileList::GetDisplayName(strName, nIndex);
    strName = GetNetPathTitle(name);
    return TRUE;
}

CString CRecentNetFileList::MenuText(int nIndex, const CString& displayName) const {
    // Only the tenth entry changes: its mnemonic becomes "&0", and each "&" in the name is doubled
    // so it shows as text.
    if (nIndex != 9) return CRecentFileList::MenuText(nIndex, displayName);
    CString name = displayName;
    name.Replace("&", "&&");
    return "&0 " + name;
}
