// Texts handed to the window system (a frame's and a document window's title, a static's, a
// button's and a group box's caption, a status bar's pane and message, the items of combo boxes
// and report lists, a report list's heading, a line drawn on a device) are cut to
// kWindowTextLimit characters with "…", a character never split; the program's own text stays
// whole.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>

#include "../support/TestPrinterDC.h"
#include "Button.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "DocFrameFixture.h"
#include "ListCtrl.h"
#include "QtText.h"
#include "Static.h"
#include "StatusBar.h"

namespace docframe {
namespace {

class WindowText : public DocFrame {
protected:
    // Pane 0 is the separator pane, which holds both the pane texts and the frame's message text
    // tested below.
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

    CComboBox dropList, given, editable;
    ASSERT_TRUE(dropList.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(100, 0, 190, 20),
                                main, 7004));
    ASSERT_TRUE(given.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(100, 30, 190, 50),
                             main, 7005));
    ASSERT_TRUE(
        editable.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(100, 60, 190, 80), main, 7006));
    editable.LimitText(0);  // its edit's own limit is past the longest text
    CListCtrl report, ownerData;
    ASSERT_TRUE(
        report.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(200, 0, 290, 90), main, 7007));
    ASSERT_TRUE(report.InsertColumn(0, "") == 0);
    ASSERT_TRUE(ownerData.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA,
                                 CRect(300, 0, 390, 90), main, 7008));
    ASSERT_TRUE(ownerData.InsertColumn(0, "") == 0);
    // The printer device needs StartDoc and StartPage to succeed before TextOut records any
    // output.
    CTestPrinterDC device(96, CSize(800, 600), CRect(0, 0, 800, 600));
    ASSERT_EQ(device.StartDoc("t"), 1);
    ASSERT_EQ(device.StartPage(), 1);
    CString ownersText;  // the owner-data list's text, and the line drawn

    const auto textOf = [](CWnd* w) {
        CString s;
        w->GetWindowText(s);
        return s;
    };
    // itemOf reads the toolkit combo box directly, while lbTextOf reads through the program's own
    // call, which should return the whole text.
    const auto itemOf = [](CComboBox& c) {
        return qobject_cast<QComboBox*>(c.GetWidget())->itemText(0);
    };
    const auto lbTextOf = [](CComboBox& c) {
        CString s;
        c.GetLBText(0, s);
        return s;
    };
    // Resetting first keeps exactly one item, at index 0, which is selected so that currentText
    // shows it.
    const auto fill = [](CComboBox& c, const CString& t) {
        c.ResetContent();
        c.AddString(t);
        c.SetCurSel(0);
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
        {"a drop-down list's item", [&](const CString& t) { fill(dropList, t); },
         [&] { return itemOf(dropList); }, [&] { return lbTextOf(dropList); }},
        {"a drop-down list's choice", [&](const CString& t) { fill(dropList, t); },
         [&] { return qobject_cast<QComboBox*>(dropList.GetWidget())->currentText(); },
         [&] { return textOf(&dropList); }},
        {"an item of a list given whole", [&](const CString& t) { given.SetStrings({t.View()}); },
         [&] { return itemOf(given); }, [&] { return lbTextOf(given); }},
        // The edit of an editable box holds the whole of the item chosen.
        {"an editable box's item", [&](const CString& t) { fill(editable, t); },
         [&] { return itemOf(editable); }, [&] { return textOf(&editable); }},
        {"a report list's item",
         [&](const CString& t) {
             report.DeleteAllItems();
             report.InsertItem(0, t);
         },
         [&] { return qobject_cast<QTreeWidget*>(report.GetWidget())->topLevelItem(0)->text(0); },
         [&] { return report.GetItemText(0, 0); }},
        {"a report list's cell",
         [&](const CString& t) {
             report.DeleteAllItems();
             report.InsertItem(0, "");
             report.SetItemText(0, 0, t);
         },
         [&] { return qobject_cast<QTreeWidget*>(report.GetWidget())->topLevelItem(0)->text(0); },
         [&] { return report.GetItemText(0, 0); }},
        {"a report list's heading",
         [&](const CString& t) {
             report.DeleteColumn(0);
             report.InsertColumn(0, t);
         },
         [&] { return qobject_cast<QTreeWidget*>(report.GetWidget())->headerItem()->text(0); },
         nullptr},
        {"an owner-data list's row",
         [&](const CString& t) {
             ownersText = t;
             // The callback captures ownersText by reference, so later runs that assign to it
             // change the row without installing the callback again.
             ownerData.SetOwnerData(1, [&](int, int) { return ownersText; });
         },
         [&] {
             auto* v = qobject_cast<QTreeView*>(ownerData.GetWidget());
             return v->model()->data(v->model()->index(0, 0)).toString();
         },
         [&] { return ownerData.GetItemText(0, 0); }},
        {"an owner-data list's heading",
         [&](const CString& t) {
             ownerData.DeleteColumn(0);
             ownerData.InsertColumn(0, t);
         },
         [&] {
             auto* v = qobject_cast<QTreeView*>(ownerData.GetWidget());
             return v->model()->headerData(0, Qt::Horizontal).toString();
         },
         nullptr},
        // A line drawn on a device is drawn cut and measured as it is drawn.
        {"a line drawn on a device",
         [&](const CString& t) {
             ownersText = t;
             device.outputs.clear();
             device.TextOut(0, 0, t);
         },
         [&] {
             // The first text drawn on page 1; its width must equal the full text's width, which
             // shows the width is taken from the cut text that is drawn.
             const CString drawn = device.TextsOn(1).at(0);
             EXPECT_EQ(device.GetTextExtent(ownersText).cx, device.GetTextExtent(drawn).cx);
             return ToQString(drawn);
         },
         nullptr},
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
             // 5000 two-byte characters become 4095 plus the ellipsis; with a leading "a", 1 +
             // 4094 + ellipsis, so no character is split.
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
    // Every target is run with every text: the size is checked first, then the content, with the
    // last four characters shown on failure; where kept is set, it must equal the whole text.
    for (const auto& target : targets) {
        for (const auto& text : texts) {
            SCOPED_TRACE(std::string(target.what) + ", " + text.what);
            target.set(text.text);
            const QString shown = target.shown();
            EXPECT_EQ(shown.size(), text.shown.size());
            EXPECT_TRUE(shown == text.shown) << shown.right(4).toStdString();
            if (target.kept) {
                EXPECT_TRUE(target.kept() == text.text) << target.kept().GetLength();
            }
        }
    }
}

// A text the toolkit already holds (a caption from a dialog's layout, a tab's title) is cut as
// the program's texts are: at most kWindowTextLimit characters, a surrogate pair never split.
TEST(ToolkitWindowText, IsCutAtTheLimitBetweenCharacters) {
    const QString a(QStringLiteral("a")), ellipsis(QChar(0x2026));
    const QString pair = QString::fromUcs4(U"\U0001F600");
    const auto as = [](int n) { return QString(n, QLatin1Char('a')); };
    const struct {
        const char* what;
        QString text, shown;
    } cases[] = {
        {"at the limit", as(4096), as(4096)},
        {"one past it", as(4097), as(4095) + ellipsis},
        {"a million", as(1000000), as(4095) + ellipsis},
        {"a pair ending at the limit", as(4094) + pair, as(4094) + pair},
        {"a pair across the cut", as(4094) + pair + a, as(4094) + ellipsis},
        {"a pair before the cut", as(4093) + pair + a + a, as(4093) + pair + ellipsis},
    };
    // Sizes count UTF-16 units: 4094 + a pair is 4096 and fits; 4094 + pair + a is 4097, and
    // cutting at 4095 would split the pair, so it is dropped; 4093 + pair + a + a keeps the pair,
    // giving 4095 plus the ellipsis.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString shown = ToWindowText(c.text);
        EXPECT_EQ(shown.size(), c.shown.size());
        EXPECT_TRUE(shown == c.shown) << shown.right(4).toStdString();
    }
}

}  // namespace
}  // namespace docframe
