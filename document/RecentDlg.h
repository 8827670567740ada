#pragma once
// CRecentDlg: deletes entries of the application's recent-file list (dialog 200), one at a time
// or all, each after a question. The application writes the list to the profile itself.
#include "Dialog.h"

class CRecentFileList;

class CRecentDlg : public CDialog {
    DECLARE_DYNAMIC(CRecentDlg)
public:
    explicit CRecentDlg(CRecentFileList* list, CWnd* pParent = nullptr)
        : CDialog(200, pParent), m_pList(list) {}

    BOOL OnInitDialog() override;
    void OnDelete();
    void OnDeleteAll();

private:
    // Lists the names in use and selects the entry at the index (the last one when the index
    // lies beyond them).
    void Fill(int select);

    CRecentFileList* m_pList;

    DECLARE_MESSAGE_MAP()
};
