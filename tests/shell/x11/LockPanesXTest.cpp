// The status bar's lock-key panes with the locks switched on the X server, as a keyboard
// switches them: blank while no document window stands, then lit while the server holds the
// lock on, also one switched before the program started.
#include <X11/keysym.h>

#include <QApplication>
#include <QTest>

#include <map>
#include <string>
#include <vector>

#include "Codec932.h"
#include "ProfileStore.h"
#include "StatusBar.h"
#include "XShell.h"

namespace {

class LockPanes : public XShell {
protected:
    void TearDown() override {
        // The server's locks are the whole binary's: each goes back off, whatever failed.
        for (auto& [key, on] : locks)
            if (on) Toggle(key);
        keys.WaitIdle();
        XShell::TearDown();
    }
    // Presses the lock key on the server's keyboard.
    void Toggle(unsigned long key) {
        keys.Press(key);
        locks[key] = !locks[key];
        keys.WaitIdle();
    }
    // What the panes show after the program's idle pass: kana, caps, num and scroll lock.
    std::vector<std::string> Panes() {
        keys.WaitIdle();
        app->OnIdle(0);
        std::vector<std::string> shown;
        for (int i = 2; i <= 5; ++i)
            shown.push_back(CStringToUtf8(Main()->m_wndStatusBar.GetShownText(i)));
        return shown;
    }
    std::map<unsigned long, bool> locks;
};

TEST_F(LockPanes, AreBlankWithoutADocumentAndLitAsTheServersLocksAre) {
    // Caps Lock switched on before the program starts: the program never saw the key, the
    // server holds the lock.
    Toggle(XK_Caps_Lock);
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);  // nothing opened at the start
    ASSERT_TRUE(Start());
    app->StartIdleProcessing();
    QWidget* main = Main()->GetWidget();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    using Shown = std::vector<std::string>;
    EXPECT_EQ(Panes(), (Shown{"", "", "", ""})) << "no document window";

    ASSERT_NE(app->OpenDocumentFile(WriteFile("cards.csv", "name\r\nabc\r\n")), nullptr);
    EXPECT_EQ(Panes(), (Shown{"", "CAP", "", ""}));
    Toggle(XK_Num_Lock);
    EXPECT_EQ(Panes(), (Shown{"", "CAP", "NUM", ""}));
    Toggle(XK_Caps_Lock);
    EXPECT_EQ(Panes(), (Shown{"", "", "NUM", ""}));
    Toggle(XK_Num_Lock);
    EXPECT_EQ(Panes(), (Shown{"", "", "", ""}));
}

}  // namespace
