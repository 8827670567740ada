#pragma once
// CRecentNetFileList: the recent-file list that keeps web-service names ("net:") as they are and
// shows them whole; other names behave as the class library's list.
#include "RecentFileList.h"

class CRecentNetFileList : public CRecentFileList {
public:
    using CRecentFileList::CRecentFileList;
    void Add(LPCTSTR lpszPathName) override;
    BOOL GetDisplayName(CString& strName, int nIndex) const override;
};
