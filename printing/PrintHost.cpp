/*
 * Holds the installed print host in one function-local static that SetPrintHost swaps and
 * GetPrintHost reads.
 */
#include "PrintHost.h"

namespace {
IPrintHost*& HostSlot() {
    static IPrintHost* host = nullptr;
    return host;
}
}  // namespace

IPrintHost* SetPrintHost(IPrintHost* host) {
    IPrintHost* previous = HostSlot();
    HostSlot() = host;
    return previous;
}

IPrintHost* GetPrintHost() { return HostSlot(); }
