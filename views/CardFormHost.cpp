#include "CardFormHost.h"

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

ICardFormHost& GetCardFormHost() { return g_host ? *g_host : g_defaultHost; }

ICardFormHost* SetCardFormHost(ICardFormHost* host) {
    ICardFormHost* before = g_host;
    g_host = host;
    return before;
}
