/*
 * GetPassword looks in the secret store only once and only while no password is held. SetPassword
 * marks the lookup as done, so a password set in this run is never replaced from the store.
 * StorePassword writes to the store or clears it, and does not change the password held in memory.
 */
#include "WebAccount.h"

#include "Codec932.h"
#include "SecretStore.h"

namespace {
// One account of the service per user: the store keeps its password under these names.
constexpr const char* kService = "QUELT web file service";
constexpr const char* kAccount = "web account";
}  // namespace

const CString& CWebAccount::GetPassword() {
    // m_bLookedUp is set before the lookup, so a missing store or a failed lookup is not tried
    // again in this run.
    if (!m_bLookedUp && m_strPassword.IsEmpty()) {
        m_bLookedUp = TRUE;
        if (ISecretStore* store = GetSecretStore()) store->Lookup(kService, kAccount, m_strPassword);
    }
    return m_strPassword;
}

void CWebAccount::SetPassword(const CString& password) {
    m_strPassword = password;
    m_bLookedUp = TRUE;
}

BOOL CWebAccount::StorePassword(const CString& password) {
    ISecretStore* store = GetSecretStore();
    if (!store) return FALSE;
    if (password.IsEmpty()) return store->Clear(kService, kAccount);
    return store->Store(kService, kAccount, SJ("QUELT Webファイルサービスのパスワード"), password);
}
