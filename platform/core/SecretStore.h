#pragma once
// The desktop's keeper of secrets (passwords), behind an interface so that the program can keep
// a password without writing it anywhere itself. The program installs the desktop's store at
// start-up; without one there is none, and a password lives in the program's memory only.
#include "CString.h"
#include "WinTypes.h"

class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    // The secret kept for an account of a service; FALSE when none is kept or the store cannot
    // be reached.
    virtual BOOL Lookup(const CString& service, const CString& account, CString& secret) = 0;
    // Keeps the secret in place of an older one, with a label the desktop shows; FALSE when it
    // could not be kept.
    virtual BOOL Store(const CString& service, const CString& account, const CString& label,
                       const CString& secret) = 0;
    // Forgets the secret of an account; FALSE when the store could not be reached.
    virtual BOOL Clear(const CString& service, const CString& account) = 0;
};

// Installs a store (null: none); returns the store that was installed.
ISecretStore* SetSecretStore(ISecretStore* store);
// The installed store, or null.
ISecretStore* GetSecretStore();
