#pragma once
// CWebAcountDlg: the account of the web file service (dialog 1566): the ID (a mail address),
// the password and the service's address. A caller that holds a password passes a placeholder
// as the preset, so the password itself is never shown. OK writes the ID and the address to the
// profile (System\WebID, System\WebServiceSite) and, only when the password box no longer shows
// the preset, gives the typed password to the desktop's secret store (an empty one is removed
// there); the caller takes the ID and, when it was changed, the password.
#include "AccountPageLink.h"
#include "Dialog.h"

class CWebAcountDlg : public CDialog {
    DECLARE_DYNAMIC(CWebAcountDlg)
public:
    // The preset that stands for a password held: eleven lower-case letters.
    static constexpr const char* kFiller = "xxxxxxxxxxx";

    explicit CWebAcountDlg(CWnd* pParent = nullptr) : CDialog(1566, pParent) {}

    CString m_strID;
    CString m_strPassword;  // the text of the password box
    CString m_strPreset;    // what the password box shows at first
    CString m_strSite;      // read from the profile when the dialog opens

    // Whether OK took a password that is not the preset.
    BOOL PasswordChanged() const { return m_bPasswordChanged; }

    BOOL OnInitDialog() override;
    // The address must be empty or an http or https address.
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    CAccountPageLink m_link;
    BOOL m_bPasswordChanged = FALSE;
};
