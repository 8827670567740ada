/*
 * Keeps passwords in the desktop Secret Service through libsecret's synchronous password calls.
 * Each password is keyed by a fixed schema with the string attributes service and account. Lookup,
 * Store and Clear each convert their CStrings to UTF-8, then run their libsecret call through
 * WithReconnect, which retries once on a fresh connection after an error. The schema is built on
 * first use and shared by all three.
 */
#include "SecretServiceStore.h"

#include <libsecret/secret.h>

#include <string>
#include <utility>

#include "Codec932.h"

namespace {

const SecretSchema& Schema() {
    // Static, so the pointer handed to libsecret stays valid. The attribute list ends with a null
    // name, and the trailing zero and nulls fill libsecret's reserved members.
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
    // Freeing the error and resetting the pointer lets the same variable serve the retry.
    g_error_free(error);
    error = nullptr;
    return true;
}

// Runs a call of the service; after a failure (the service may have restarted since the
// connection to it was made) once more on a new connection.
template <class Call>
auto WithReconnect(Call call) {
    GError* error = nullptr;
    auto result = call(&error);
    // Gives the call's result and whether it succeeded; a first success skips reconnecting.
    if (!Failed(error)) return std::make_pair(result, true);
    // Drops libsecret's shared service connection so the retry's call connects again.
    secret_service_disconnect();
    // The first attempt's result is replaced by the retry's.
    result = call(&error);
    return std::make_pair(result, !Failed(error));
}

}  // namespace

BOOL CSecretServiceStore::Lookup(const CString& service, const CString& account,
                                 CString& secret) {
    // The UTF-8 strings must outlive the call, since only their c_str pointers reach libsecret.
    const std::string s = CStringToUtf8(service), a = CStringToUtf8(account);
    const auto [found, ok] = WithReconnect([&](GError** error) {
        return secret_password_lookup_sync(&Schema(), nullptr, error, "service", s.c_str(),
                                           "account", a.c_str(), nullptr);
    });
    // Null means no secret under these attributes, or no answer from either attempt.
    if (!found) return FALSE;
    if (ok) secret = CStringFromUtf8(found);
    // The string belongs to libsecret and is released with its own free call, even when the retry
    // reported an error.
    secret_password_free(found);
    return ok ? TRUE : FALSE;
}

BOOL CSecretServiceStore::Store(const CString& service, const CString& account,
                                const CString& label, const CString& secret) {
    const std::string s = CStringToUtf8(service), a = CStringToUtf8(account);
    const std::string l = CStringToUtf8(label), p = CStringToUtf8(secret);
    const auto [stored, ok] = WithReconnect([&](GError** error) {
        return secret_password_store_sync(&Schema(), SECRET_COLLECTION_DEFAULT, l.c_str(),
                                          p.c_str(), nullptr, error, "service", s.c_str(),
                                          "account", a.c_str(), nullptr);
    });
    // Success needs both no remaining error and a TRUE store result.
    return ok && stored ? TRUE : FALSE;
}

BOOL CSecretServiceStore::Clear(const CString& service, const CString& account) {
    const std::string s = CStringToUtf8(service), a = CStringToUtf8(account);
    const auto [cleared, ok] = WithReconnect([&](GError** error) {
        return secret_password_clear_sync(&Schema(), nullptr, error, "service", s.c_str(),
                                          "account", a.c_str(), nullptr);
    });
    (void)cleared;  // FALSE also when there was nothing to clear
    // Only a remaining error counts as failure, so clearing nothing still gives TRUE.
    return ok ? TRUE : FALSE;
}
