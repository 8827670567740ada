#pragma once
// CNetUploadDlg: the upload of a card file to the web file service (dialog 1569): the title
// under which it is published and its file id (read-only). The reset button empties the file
// id, so that the next upload registers a new file; it stays reset even when the dialog is then
// cancelled.
#include "Dialog.h"

class CNetUploadDlg : public CDialog {
    DECLARE_DYNAMIC(CNetUploadDlg)
public:
    explicit CNetUploadDlg(CWnd* pParent = nullptr) : CDialog(1569, pParent) {}

    CString m_strTitle;
    CString m_strFileId;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnReset();

    DECLARE_MESSAGE_MAP()
};
