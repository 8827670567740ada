#pragma once
// CPasswordDlg: sets, changes and removes the read and write passwords of a file (dialog 246).
// The caller puts the current digests in; after OK it takes each digest back unless its text
// is still the mask (TakeBack does so). An existing password shows as the mask in a read-only
// field and is changed only with its 変更 button, after the old password.
#include "Dialog.h"

class CPasswordDlg : public CDialog {
    DECLARE_DYNAMIC(CPasswordDlg)
public:
    explicit CPasswordDlg(CWnd* pParent = nullptr) : CDialog(246, pParent) {}

    CString m_strStartRead;   // the digests when the dialog opened
    CString m_strStartWrite;
    CString m_strReadDigest;  // in and out
    CString m_strWriteDigest;
    CString m_strMask = "***********";
    CString m_strRead;  // the texts of the edits 375 and 376
    CString m_strWrite;

    // The digests after OK: each one whose text is not the mask replaces the caller's.
    void TakeBack(CString& readDigest, CString& writeDigest) const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnChangeRead();
    void OnChangeWrite();

private:
    // 変更: the old password, then the new one (empty removes it).
    void ChangePassword(CString& digest, CString& text, int editId);
    // On OK: a typed password gets its digest; a new or changed one must be typed again.
    BOOL Confirm(const CString& text, CString& digest, const CString& start, const CString& prompt);
    void SetEditReadOnly(int editId, BOOL readOnly);

    DECLARE_MESSAGE_MAP()
};
