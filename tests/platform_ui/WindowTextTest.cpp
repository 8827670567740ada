// Texts handed to the window system (a frame's and a document window's title, a static's, a
// button's and a group box's caption, a status bar's pane and message) are cut to
// kWindowTextLimit characters with "…", a character never split; the program's own text stays
// whole.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>

#include <functional>

#include "Button.h"
#include "Codec932.h"
#include "DocFrameFixture.h"
#include "QtText.h"
#include "Static.h"
#include "StatusBar.h"

namespace docframe {
namespace {

class WindowText : public DocFrame {
protected:
    void SetUp() override {
        DocFrame::SetUp();
        static const UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
        ASSERT_TRUE(status.Create(main));
        ASSERT_TRUE(status.SetIndicators(panes, 2));
    }
    void TearDown() override {
        status.DestroyWindow();
        DocFrame::TearDown();
    }
    CStatusBar status;
};

TEST_F(WindowText, EveryWindowSystemTextIsCutAndTheProgramsTextStaysWhole) {
    TestDoc* doc = Open("/data/a.tst");
    ASSERT_NE(doc, nullptr);
    CStatic label;
    CButton button, group;
    ASSERT_TRUE(
        label.Create("", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, CRect(0, 0, 90, 20), main, 7001));
    ASSERT_TRUE(
        button.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 30, 90, 50), main, 7002));
    ASSERT_TRUE(
        group.Create("", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(0, 60, 90, 90), main, 7003));

    const auto textOf = [](CWnd* w) {
        CString s;
        w->GetWindowText(s);
        return s;
    };
    // Each text: how it is set, what the window system is handed, what the program keeps.
    const struct {
        const char* what;
        std::function<void(const CString&)> set;
        std::function<QString()> shown;
        std::function<CString()> kept;
    } targets[] = {
        {"the main window's title", [&](const CString& t) { main->SetWindowText(t); },
         [&] { return main->GetWidget()->windowTitle(); }, [&] { return textOf(main); }},
        {"a document window's title", [&](const CString& t) { doc->SetTitle(t); },
         [&] { return Children()[0]->GetSubWindow()->windowTitle(); },
         [&] { return textOf(Children()[0]); }},
        {"a static's caption", [&](const CString& t) { label.SetWindowText(t); },
         [&] { return qobject_cast<QLabel*>(label.GetWidget())->text(); },
         [&] { return textOf(&label); }},
        {"a button's caption", [&](const CString& t) { button.SetWindowText(t); },
         [&] { return qobject_cast<QAbstractButton*>(button.GetWidget())->text(); },
         [&] { return textOf(&button); }},
        {"a group box's caption", [&](const CString& t) { group.SetWindowText(t); },
         [&] { return qobject_cast<QGroupBox*>(group.GetWidget())->title(); },
         [&] { return textOf(&group); }},
        {"a status bar pane", [&](const CString& t) { status.SetPaneText(0, t); },
         [&] { return ToQString(status.GetShownText(0)); }, [&] { return status.GetPaneText(0); }},
        {"the status bar's message", [&](const CString& t) { main->SetMessageText(t); },
         [&] { return ToQString(status.GetShownText(0)); }, [&] { return status.GetPaneText(0); }},
    };
    const QString ellipsis(QChar(0x2026));
    const struct {
        const char* what;
        CString text;
        QString shown;
    } texts[] = {
        {"at the limit", CString(std::string(4096, 'a').c_str()), QString(4096, QLatin1Char('a'))},
        {"one past it", CString(std::string(4097, 'a').c_str()),
         QString(4095, QLatin1Char('a')) + ellipsis},
        {"a million", CString(std::string(1000000, 'a').c_str()),
         QString(4095, QLatin1Char('a')) + ellipsis},
        // Two bytes a character: cut between characters.
        {"double-byte",
         [] {
             CString s;
             for (int i = 0; i < 5000; ++i) s += SJ("あ");
             return s;
         }(),
         QString(4095, QChar(0x3042)) + ellipsis},
        {"double-byte behind a single byte",
         [] {
             CString s = "a";
             for (int i = 0; i < 5000; ++i) s += SJ("あ");
             return s;
         }(),
         QStringLiteral("a") + QString(4094, QChar(0x3042)) + ellipsis},
    };
    for (const auto& target : targets) {
        for (const auto& text : texts) {
            SCOPED_TRACE(std::string(target.what) + ", " + text.what);
            target.set(text.text);
            const QString shown = target.shown();
            EXPECT_EQ(shown.size(), text.shown.size());
            EXPECT_TRUE(shown == text.shown) << shown.right(4).toStdString();
            EXPECT_TRUE(target.kept() == text.text) << target.kept().GetLength();
        }
    }
}

}  // namespace
}  // namespace docframe
