/*
 * Holds the installed secret store; installing one returns its predecessor for restoring.
 */
#include "SecretStore.h"

namespace {
ISecretStore* g_store = nullptr;
}  // namespace

ISecretStore* SetSecretStore(ISecretStore* store) {
    ISecretStore* previous = g_store;
    g_store = store;
    return previous;
}

ISecretStore* GetSecretStore() { return g_store; }
