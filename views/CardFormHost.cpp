#include "CardFormHost.h"

#include "QueltDoc.h"
#include "WinApp.h"

namespace {

class DefaultCardFormHost : public ICardFormHost {
public:
    CardFormSwitches Switches() override { return {}; }
    int FindKeyCommand(int, int, int, int) override { return 0; }
    void SaveUndo(CQueltDoc* doc) override { SaveUndoCopy(doc); }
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

void SaveUndoCopy(CQueltDoc* doc) {
    if (!doc) return;
    doc->m_undo.CopyFrom(doc->m_data);
    doc->m_nUndoArmed = 1;
}
