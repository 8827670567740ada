#pragma once
// CRecentNetFileList: the recent-file list that keeps web-service names ("net:") as they are and
// shows them by their title (the text after the first ";"); other names behave as the class
// library's list. The menu numbers the entries 1 to 9, then 0.
#include "RecentFileList.h"

class CRecentNetFileList : public CRecentFileList {
public:
    using CRecentFileList::CRecentFileList;
    void Add(LPCTSTR lpszPathName) override;
    BOOL GetDisplayName(CString& strName, int nIndex) const override;

protected:
    CString MenuText(int nIndex, const CString& displayName) const override;
};
