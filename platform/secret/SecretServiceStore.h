#pragma once
// CSecretServiceStore: the secret store on the desktop's Secret Service. Each secret is kept
// under the program's own schema with the service and account as its attributes; a locked
// collection may ask the user to unlock it. A desktop without the service keeps nothing: every
// call then gives FALSE.
#include "SecretStore.h"

class CSecretServiceStore : public ISecretStore {
public:
    BOOL Lookup(const CString& service, const CString& account, CString& secret) override;
    BOOL Store(const CString& service, const CString& account, const CString& label,
               const CString& secret) override;
    BOOL Clear(const CString& service, const CString& account) override;
};
