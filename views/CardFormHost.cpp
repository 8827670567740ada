/*
 * Holds the installed card form host and falls back to a do-nothing host while none is installed.
 * That host gives default switches and binds no key. FindBoundCommand combines the host's Shift
 * and Ctrl reading with Alt taken from the key message.
 */
#include "CardFormHost.h"

#include "VirtualKeys.h"
#include "WinApp.h"

namespace {

class DefaultCardFormHost : public ICardFormHost {
public:
    CardFormSwitches Switches() override { return {}; }
    int FindKeyCommand(int, int, int, int) override { return 0; }
};

DefaultCardFormHost g_defaultHost;
ICardFormHost* g_host = nullptr;

}  // namespace

CWnd* ICardFormHost::MainWindow() { return AfxGetMainWnd(); }

void ICardFormHost::ShowLayoutBar(BOOL) {}

void ICardFormHost::GetModifierState(int* shift, int* ctrl) {
    *shift = GetKeyState(VK_SHIFT) < 0 ? 1 : 0;
    *ctrl = GetKeyState(VK_CONTROL) < 0 ? 1 : 0;
}

ICardFormHost& GetCardFormHost() { return g_host ? *g_host : g_defaultHost; }

ICardFormHost* SetCardFormHost(ICardFormHost* host) {
    ICardFormHost* before = g_host;
    g_host = host;
    return before;
}

int FindBoundCommand(UINT vk, UINT keyFlags) {
    ICardFormHost& host = GetCardFormHost();
    int shift = 0, ctrl = 0;
    host.GetModifierState(&shift, &ctrl);
    // Bit 0x2000 of the key flags is the context-code bit, which is set while Alt is held down.
    const int alt = (keyFlags & 0x2000) ? 1 : 0;
    return host.FindKeyCommand(static_cast<int>(vk), alt, shift, ctrl);
}
