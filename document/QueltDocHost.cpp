#include "QueltDocHost.h"

namespace {
IQueltDocHost g_default;
IQueltDocHost* g_host = nullptr;
}  // namespace

IQueltDocHost* SetQueltDocHost(IQueltDocHost* host) {
    IQueltDocHost* old = g_host;
    g_host = host;
    return old;
}

IQueltDocHost& GetQueltDocHost() { return g_host ? *g_host : g_default; }
