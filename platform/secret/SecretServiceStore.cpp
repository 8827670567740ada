#include "SecretServiceStore.h"

#include <libsecret/secret.h>

#include <string>

#include "Codec932.h"

namespace {

const SecretSchema& Schema() {
    static const SecretSchema schema = {
        "org.haskoworks.Quelt.Password",
        SECRET_SCHEMA_NONE,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return schema;
}

// Clears a failure's description; whether there was one.
bool Failed(GError*& error) {
    if (!error) return false;
    g_error_free(error);
    error = nullptr;
    return true;
}

}  // namespace

BOOL CSecretServiceStore::Lookup(const CString& service, const CString& account,
                                 CString& secret) {
    const std::string s = CStringToUtf8(service), a = CStringToUtf8(account);
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(&Schema(), nullptr, &error, "service", s.c_str(),
                                               "account", a.c_str(), nullptr);
    if (Failed(error) || !found) {
        if (found) secret_password_free(found);
        return FALSE;
    }
    secret = CStringFromUtf8(found);
    secret_password_free(found);
    return TRUE;
}

BOOL CSecretServiceStore::Store(const CString& service, const CString& account,
                                const CString& label, const CString& secret) {
    const std::string s = CStringToUtf8(service), a = CStringToUtf8(account);
    const std::string l = CStringToUtf8(label), p = CStringToUtf8(secret);
    GError* error = nullptr;
    const gboolean stored =
        secret_password_store_sync(&Schema(), SECRET_COLLECTION_DEFAULT, l.c_str(), p.c_str(),
                                   nullptr, &error, "service", s.c_str(), "account", a.c_str(),
                                   nullptr);
    return !Failed(error) && stored ? TRUE : FALSE;
}

BOOL CSecretServiceStore::Clear(const CString& service, const CString& account) {
    const std::string s = CStringToUtf8(service), a = CStringToUtf8(account);
    GError* error = nullptr;
    secret_password_clear_sync(&Schema(), nullptr, &error, "service", s.c_str(), "account",
                               a.c_str(), nullptr);
    return Failed(error) ? FALSE : TRUE;
}
