#pragma once
// CWebAccount: the account of the web file service that the application holds while it runs:
// the ID (a mail address, System\WebID) and the password. The password never goes into the
// profile: it is kept by the desktop's secret store when there is one, looked up there the first
// time it is needed (a locked keyring may ask to be unlocked), and otherwise held in memory for
// this run only.
#include "CString.h"
#include "WinTypes.h"

class CWebAccount {
public:
    CString m_strID;

    // The password: the one set in this run, else the one the secret store keeps (empty when
    // none).
    const CString& GetPassword();
    // Whether a password is held, looking it up first.
    BOOL HasPassword() { return !GetPassword().IsEmpty(); }
    // Holds a password for this run (the dialog has kept it where it keeps it).
    void SetPassword(const CString& password);

    // Keeps the password in the secret store, or removes it there when it is empty; FALSE when
    // there is no store or it refused.
    static BOOL StorePassword(const CString& password);

private:
    CString m_strPassword;
    BOOL m_bLookedUp = FALSE;
};
