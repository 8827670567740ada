// Keys of the key table pressed with the caret in an HTML item's page, sent through the X server
// to the real program: a key whose command opens a dialog opens it once, and when Escape has
// closed it no second one follows.
#include <X11/keysym.h>

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <string>
#include <vector>

#include "Dialog.h"
#include "HtmlCtrl.h"
#include "QueltView.h"
#include "TestBrowserEngine.h"
#include "XShell.h"

namespace {

// The dialog windows shown, by their titles.
class DialogsShown : public QObject {
public:
    DialogsShown() { qApp->installEventFilter(this); }
    ~DialogsShown() override { qApp->removeEventFilter(this); }
    std::vector<std::string> titles;
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* w = qobject_cast<QWidget*>(o);
        if (e->type() == QEvent::Show && w && w->isWindow() && w->windowType() == Qt::Dialog)
            titles.push_back(w->windowTitle().toStdString());
        return false;
    }
};

class HtmlItemKeys : public XShell {
protected:
    void SetUp() override {
        UseTheTestsBrowserEngine();
        // The engine's widget drawn without OpenGL, as on the offscreen platform: the OpenGL
        // driver it would load on the X server leaves blocks behind that no one can name.
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
        XShell::SetUp();
        // The dialogs here are the keys' to open and close.
        platform_testing::SetDialogObserver(nullptr);
    }
};

TEST_F(HtmlItemKeys, AKeyWhoseCommandOpensADialogOpensItOnce) {
    const CString path = WriteFile("notes.csv", "name,body\r\na,<b>x</b>\r\nb,\r\n");
    WriteFile("notes.qcj",
              "{\"prop\":{\"IsFirstLineItem\":1,\"ItemProps\":[{\"IsView\":1},"
              "{\"IsView\":1,\"Type\":5}]}}\r\n");
    ASSERT_TRUE(StartActive(path));
    CQueltView* form = CardFormOf(0);
    ASSERT_NE(form, nullptr);
    auto* html = dynamic_cast<CHtmlCtrl*>(form->m_pValues[1]);
    ASSERT_NE(html, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !html->IsLoadPending(); }, 20000));
    // A second dialog nobody closes ends the wait at the bound, failing the key, not the run.
    keys.SetIdleBound(std::chrono::seconds(30));
    const struct {
        const char* name;
        unsigned long key;
        unsigned modifiers;
    } presses[] = {
        {"F12", XK_F12, 0},
        {"Ctrl+N", XK_n, XKeyboard::kCtrl},
        {"Ctrl+O", XK_o, XKeyboard::kCtrl},
        {"Ctrl+P", XK_p, XKeyboard::kCtrl},
        {"Ctrl+G", XK_g, XKeyboard::kCtrl},
        {"Ctrl+H", XK_h, XKeyboard::kCtrl},
        {"Alt+Enter", XK_Return, XKeyboard::kAlt},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.name);
        html->FocusBrowser();
        keys.WaitIdle();
        ASSERT_TRUE(html->ContainsFocus());
        DialogsShown shown;
        keys.Press(p.key, p.modifiers);
        keys.Press(XK_Escape);
        keys.WaitIdle();
        EXPECT_EQ(shown.titles.size(), 1u) << testing::PrintToString(shown.titles);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_FALSE(top->isVisible() && top->windowType() == Qt::Dialog)
                << top->windowTitle().toStdString() << " still open";
    }
    EXPECT_EQ(Children().size(), 1u);
}

}  // namespace
