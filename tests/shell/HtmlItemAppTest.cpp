// HTML items in the program on the browser engine: what the user typed into one is in the card
// and in the saved file, however it was typed and however soon the card changes or the file is
// saved after it.
#include "ShellFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <functional>
#include <iterator>

#include "Codec932.h"
#include "HtmlCtrl.h"
#include "KeyboardInput.h"
#include "PumpUntil.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltView.h"

namespace {

class HtmlItemApp : public Shell {
protected:
    void SetUp() override {
        // The browser engine as the test command gives it, also where a test runs on its own:
        // no sandbox for the superuser, no GPU offscreen.
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        Shell::SetUp();
        // The shipped keys: Alt+Right the next card, Ctrl+S save.
        GetProfileStore().WriteProfileString("System", "KeycustFile", QUELT_KEY_FILE);
        // Cards with an empty HTML item, and one with a value.
        path = WriteFile("notes.csv", "name,body\r\na,\r\nb,\r\nc,\r\nd,<i>two</i>\r\n");
        WriteFile("notes.qcj",
                  "{\"prop\":{\"IsFirstLineItem\":1,\"ItemProps\":[{\"IsView\":1},"
                  "{\"IsView\":1,\"Type\":5}]}}\r\n");
    }
    CQueltView* CardForm() {
        auto* frame = Children().empty() ? nullptr : dynamic_cast<CQueltFrame*>(Children()[0]);
        return frame ? dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1)) : nullptr;
    }
    // The focus in the HTML item of the card shown, once its page has loaded.
    QWidget* FocusHtml() {
        CQueltView* form = CardForm();
        auto* html = form ? dynamic_cast<CHtmlCtrl*>(form->m_pValues[1]) : nullptr;
        if (!html || !PumpUntil([&] { return !html->IsLoadPending(); })) return nullptr;
        QApplication::setActiveWindow(Main()->GetWidget());
        html->FocusBrowser();
        QApplication::processEvents();
        return html->ContainsFocus() ? QApplication::focusWidget() : nullptr;
    }
    // A key with its modifiers, as the keyboard gives it; returns how long the program took to
    // carry out what the key asked ('done'), -1 when it did not within seconds. The editor
    // hands the program the keys it has no use for once the page has seen them.
    qint64 Command(QWidget* input, int key, Qt::KeyboardModifiers mods, const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        keyboard::Chord(input, key, mods);
        return PumpUntil(done, 10000) ? clock.elapsed() : -1;
    }
    std::string Card(int card) { return CStringToUtf8(ActiveDoc()->m_data.CardAt(card)->GetValue(1)); }

    CString path;
};

// Capitals with Shift (whose own key the editor hands on to the card form), an input
// method's preedit and commits, a paste, each typed at once before the key of the next card:
// the card holds every character, and the change does not wait on the page.
TEST_F(HtmlItemApp, TextTypedRightBeforeTheNextCardKeyIsInTheCard) {
    QApplication::clipboard()->setText(QString::fromUtf8("貼付"));
    const keyboard::Case cases[] = {
        {"capitals", [](QWidget* w) { keyboard::Type(w, "Hello World"); }, "Hello World"},
        {"an input method", [](QWidget* w) {
             keyboard::Type(w, "ok ");
             keyboard::Compose(w, "にほん", nullptr);
             keyboard::Compose(w, nullptr, "日本");
             keyboard::Compose(w, nullptr, "語");
         }, "ok 日本語"},
        {"Ctrl+V", [](QWidget* w) {
             keyboard::Type(w, "x");
             keyboard::Chord(w, Qt::Key_V, Qt::ControlModifier);
         }, "x貼付"},
    };
    ASSERT_TRUE(Start({path}));
    ASSERT_NE(ActiveDoc(), nullptr);
    for (int card = 0; card < static_cast<int>(std::size(cases)); ++card) {
        SCOPED_TRACE(cases[card].name);
        QWidget* input = FocusHtml();
        ASSERT_NE(input, nullptr);
        cases[card].input(input);
        const qint64 took = Command(input, Qt::Key_Right, Qt::AltModifier,
                                    [&] { return ActiveDoc()->m_nCurrentCard == card + 1; });
        ASSERT_GE(took, 0) << "no card change";
        EXPECT_LT(took, 1000) << "the card change stalled";
        EXPECT_EQ(Card(card), cases[card].stored);
    }
}

// The same typed at once before Ctrl+S: the file holds it, and the save does not wait on the page.
TEST_F(HtmlItemApp, TextTypedRightBeforeCtrlSIsInTheFile) {
    ASSERT_TRUE(Start({path}));
    ASSERT_NE(ActiveDoc(), nullptr);
    QApplication::clipboard()->setText("Paste");
    QWidget* input = FocusHtml();
    ASSERT_NE(input, nullptr);
    keyboard::Type(input, "Go ");
    keyboard::Chord(input, Qt::Key_V, Qt::ControlModifier);
    keyboard::Compose(input, "ご", nullptr);
    keyboard::Compose(input, nullptr, "語");
    const std::string before = Slurp(CStringToUtf8(path));
    const qint64 took = Command(input, Qt::Key_S, Qt::ControlModifier,
                                [&] { return Slurp(CStringToUtf8(path)) != before; });
    ASSERT_GE(took, 0) << "no save";
    EXPECT_LT(took, 1000) << "the save stalled";
    EXPECT_FALSE(ActiveDoc()->IsModified());
    EXPECT_EQ(Slurp(CStringToUtf8(path)),
              SJ("name,body\r\na,Go&nbsp;Paste語\r\nb,\r\nc,\r\nd,<i>two</i>\r\n").ToStdString());
}

}  // namespace
