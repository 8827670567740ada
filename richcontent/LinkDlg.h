#pragma once
// Links (A): the address split into link and anchor, the target frame, favourites, browse and
// open in the browser.
#include "RecordTagDlg.h"

class CLinkDlg : public CRecordTagDlg<LinkFields> {
public:
    CLinkDlg();

    // The card file's path: browse gives a relative address and a relative link opens from its
    // folder. Empty: the bare file name, and the link as typed.
    CString m_basePath;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnFavorites();
    void OnBrowse();
    void OnOpen();

protected:
    DECLARE_MESSAGE_MAP()
};

// The filter index (1 to 4) and the file pattern the browse dialog starts with, by the link's
// extension.
int LinkBrowseFilter(const CString& link, CString& pattern);
