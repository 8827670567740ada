/*
 * Gives the card form the application's switches, its key lookup, the main frame's layout bar and
 * the modifier keys' state. One static host object is registered by InstallCardFormHost, which
 * installs the rich item factory with it. Each method looks up the application when it is called,
 * so nothing is cached and the values are those of that moment.
 */
#include "QueltCardFormHost.h"

#include "CardFormHost.h"
#include "KeycustArray.h"
#include "MainFrame.h"
#include "QueltApp.h"
#include "RichItemFactory.h"

namespace {

class CQueltCardFormHost : public ICardFormHost {
public:
    // A fresh copy of the switches on each call; with no application object the switches stay
    // default-constructed.
    CardFormSwitches Switches() override {
        CardFormSwitches s;
        const CQueltApp* app = QueltApp();
        if (!app) return s;
        s.card = app->m_nCard;
        s.maxTate = app->m_nMaxTate;
        s.itemPosMode = app->m_nItemPosMode;
        s.editEdge = app->m_nEditEdge;
        s.comboInit = app->m_nComboInit;
        s.noEnterSingle = app->m_nNoEnterSingle;
        s.previewWidth = app->m_nPreviewWidth;
        s.previewHeight = app->m_nPreviewHeight;
        s.htmlWidth = app->m_nHtmlWidth;
        s.htmlHeight = app->m_nHtmlHeight;
        s.cursorMove = app->m_nCursorMove;
        s.cursorRightMove = app->m_nCursorRightMove;
        s.editKeyNormal = app->m_nEditKeyNormal;
        s.quartAlert = app->m_nQuartAlert;
        s.defaultIme = app->m_nDefaultIme;
        s.focusSkip = app->m_nFocusSkip;
        return s;
    }
    int FindKeyCommand(int vk, int alt, int shift, int ctrl) override {
        CQueltApp* app = QueltApp();
        // 0, no command, when there is no application.
        return app ? app->GetKeys().FindCommand(vk, alt, shift, ctrl) : 0;
    }
    void ShowLayoutBar(BOOL show) override {
        // Does nothing when the main window is not a CMainFrame.
        if (auto* frame = dynamic_cast<CMainFrame*>(MainWindow())) frame->ShowLayoutBar(show);
    }
    void GetModifierState(int* shift, int* ctrl) override {
        CKeycustArray::GetModifierState(*shift, *ctrl);
    }
};

}  // namespace

// The static host lives for the whole process; calling this again registers the same object once
// more.
void InstallCardFormHost() {
    static CQueltCardFormHost host;
    SetCardFormHost(&host);
    InstallRichItemFactory();
}
