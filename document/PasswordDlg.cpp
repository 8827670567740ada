/*
 * Edits a read and a write password held as digests; each field shows m_strMask while its existing
 * password is untouched. A field with a password is read-only and changes only through
 * ChangePassword, after the old password is typed. OnOK then runs Confirm on both fields, so a new
 * password is asked for again.
 */
#include "PasswordDlg.h"

#include "Codec932.h"
#include "Edit.h"
#include "HostServices.h"
#include "PassCheckDlg.h"
#include "PasswordDigest.h"

IMPLEMENT_DYNAMIC(CPasswordDlg, CDialog)

BEGIN_MESSAGE_MAP(CPasswordDlg, CDialog)
ON_BN_CLICKED(239, OnChangeRead)
ON_BN_CLICKED(240, OnChangeWrite)
END_MESSAGE_MAP()

namespace {
constexpr int kReadEdit = 375;
constexpr int kWriteEdit = 376;
constexpr int kReadChange = 239;
constexpr int kWriteChange = 240;
}  // namespace

void CPasswordDlg::TakeBack(CString& readDigest, CString& writeDigest) const {
    // A field still showing the mask was not changed, so the caller's digest stays.
    if (m_strRead != m_strMask) readDigest = m_strReadDigest;
    if (m_strWrite != m_strMask) writeDigest = m_strWriteDigest;
}

void CPasswordDlg::SetEditReadOnly(int editId, BOOL readOnly) {
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(editId))) edit->SetReadOnly(readOnly);
}

BOOL CPasswordDlg::OnInitDialog() {
    // The digests at opening are kept for Confirm, which asks again only for a digest that differs
    // from them.
    m_strStartRead = m_strReadDigest;
    m_strStartWrite = m_strWriteDigest;
    m_strRead = m_strReadDigest.IsEmpty() ? CString() : m_strMask;
    m_strWrite = m_strWriteDigest.IsEmpty() ? CString() : m_strMask;
    CDialog::OnInitDialog();
    CenterWindow();
    const struct {
        const CString& digest;
        int edit;
        int button;
    } rows[] = {{m_strReadDigest, kReadEdit, kReadChange}, {m_strWriteDigest, kWriteEdit, kWriteChange}};
    for (const auto& r : rows) {
        if (r.digest.IsEmpty()) {
            // No password yet: a new one can be typed.
            if (CWnd* button = GetDlgItem(r.button)) button->ShowWindow(SW_HIDE);
            SetEditReadOnly(r.edit, FALSE);
        } else {
            // With a password, the edit is read-only so the mask cannot be edited; the change
            // button is the only way to change it.
            SetEditReadOnly(r.edit, TRUE);
        }
    }
    return TRUE;
}

void CPasswordDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kReadEdit, m_strRead);
    DDX_Text(pDX, kWriteEdit, m_strWrite);
}

void CPasswordDlg::ChangePassword(CString& digest, CString& text, int editId) {
    // What was typed in the other field stays.
    UpdateData(TRUE);
    CPassCheckDlg check(this);
    check.m_strPrompt = SJ("旧パスワードを入力してください");
    if (check.DoModal() != IDOK) return;
    // The old password is checked against the digest in force now, which may be one already set
    // earlier in this dialog.
    if (!DigestsEqual(PasswordDigest(check.m_strPassword), digest)) {
        AfxMessageBox(SJ("旧パスワードが違います。"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    check.m_strPrompt = SJ("新パスワードを入力してください");
    check.m_strPassword.Empty();
    if (check.DoModal() != IDOK) return;
    // An empty new password removes it: the digest and text are cleared and the edit becomes
    // writable again.
    if (check.m_strPassword.IsEmpty()) {
        digest.Empty();
        text.Empty();
        SetEditReadOnly(editId, FALSE);
    } else {
        digest = PasswordDigest(check.m_strPassword);
        // The field holds the new plain text. At OK, Confirm computes the same digest and, unless
        // it matches the opening one, asks for it once more.
        text = check.m_strPassword;
        SetEditReadOnly(editId, TRUE);
    }
    UpdateData(FALSE);
}

void CPasswordDlg::OnChangeRead() { ChangePassword(m_strReadDigest, m_strRead, kReadEdit); }
void CPasswordDlg::OnChangeWrite() { ChangePassword(m_strWriteDigest, m_strWrite, kWriteEdit); }

BOOL CPasswordDlg::Confirm(const CString& text, CString& digest, const CString& start,
                           const CString& prompt) {
    // An emptied field holds no password; a typed one (not the mask) gets its digest.
    if (text.IsEmpty()) {
        digest.Empty();
    } else if (text != m_strMask) {
        digest = PasswordDigest(text);
    }
    // No password, or the one in force at opening, needs no confirmation.
    if (digest.IsEmpty() || DigestsEqual(digest, start)) return TRUE;
    CPassCheckDlg check(this);
    check.m_strPrompt = prompt;
    if (check.DoModal() != IDOK) return FALSE;
    // An empty retype, or one with another digest, fails; OnOK then returns and the dialog stays
    // open.
    if (check.m_strPassword.IsEmpty() || !DigestsEqual(PasswordDigest(check.m_strPassword), digest)) {
        AfxMessageBox(SJ("パスワードが違います。"), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

void CPasswordDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (!Confirm(m_strRead, m_strReadDigest, m_strStartRead,
                 SJ("確認のため、再度、新しい読込みパスワードを入力してください")))
        return;
    // The write field is checked only after the read field has passed.
    if (!Confirm(m_strWrite, m_strWriteDigest, m_strStartWrite,
                 SJ("確認のため、再度、新しい書込パスワードを入力してください")))
        return;
    EndDialog(IDOK);
}
