#pragma once
// The program on the private X server, driven by keys and the mouse sent through the server
// (XKeyboard), with the shipped key table; a dialog that a key gone astray opens fails the test
// instead of hanging it.
#include <QTest>
#include <QWidget>
#include <string>

#include "CString.h"
#include "Codec932.h"
#include "Dialog.h"
#include "ProfileStore.h"
#include "QueltFrame.h"
#include "QueltView.h"
#include "ShellFixture.h"
#include "XKeyboard.h"

class XShell : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        ASSERT_TRUE(keys.Ok()) << "no XTest on the private display";
        // The shipped key table: Ctrl+S, Ctrl+Z, F6 and Alt+arrows are commands.
        GetProfileStore().WriteProfileString("System", "KeycustFile", QUELT_KEY_FILE);
        platform_testing::SetDialogObserver([](UINT id, CDialog& d) {
            ADD_FAILURE() << "dialog " << id << " opened";
            d.EndDialog(IDCANCEL);
        });
    }
    void TearDown() override {
        if (app) app->StopIdleProcessing();
        Shell::TearDown();
    }
    // Starts the program on the file, as its own main loop runs it, with the main window active
    // on the desktop; false when it did not start or the window did not become active.
    bool StartActive(const CString& file) {
        if (!Start({file})) return false;
        app->StartIdleProcessing();
        QWidget* main = Main()->GetWidget();
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main)) return false;
        keys.WaitIdle();
        return true;
    }
    // The card form of the card window with this place among the windows, or null.
    CQueltView* CardFormOf(std::size_t window) const {
        const auto children = Children();
        auto* frame = children.size() > window ? dynamic_cast<CQueltFrame*>(children[window]) : nullptr;
        return frame ? dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1)) : nullptr;
    }
    static std::string Text(CWnd* wnd) {
        CString s;
        wnd->GetWindowText(s);
        return CStringToUtf8(s);
    }
    std::string Saved() const { return Slurp(saved); }

    XKeyboard keys{12};
    std::string saved;  // the file the program saves to
};
