// The CSS rule editor and its dialogs, offscreen over a fake page: both modes, the pages and the
// sheet, the remembered page, the preview, the selector dialogs' cascade, the border side dialog
// and the font picker; the sample pages as exact strings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "BorderDlg.h"
#include "ComboBox.h"
#include "FakeWebPage.h"
#include "FontFaceDlg.h"
#include "ListBox.h"
#include "ProfileStore.h"
#include "ScriptedHost.h"
#include "Button.h"
#include "QueltDocHost.h"
#include "StyleArrayDlg.h"
#include "StyleDialogIds.h"
#include "StyleDlg.h"
#include "StyleItemDlg.h"
#include "StyleNameDlg.h"
#include "TextSupport.h"

namespace {

// Saves a dialog as it shows, for review by eye (screenshots/ beside the test binary, wherever
// it is run from).
void Shot(CWnd& w, const char* name) {
    // The folder is beside the executable, not the working folder, and is created if it is
    // missing.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    // Pending events are handled first, so the grab shows the dialog's current layout and
    // contents.
    QApplication::processEvents();
    // The name is converted as Latin-1, so shot names are kept to plain ASCII.
    w.GetWidget()->grab().save(folder + QStringLiteral("/%1.png").arg(QString::fromLatin1(name)));
}

// Help topics are recorded in the order they are asked; the colour chooser always answers with
// color, whatever current value it is given.
struct RecordingHost : IQueltDocHost {
    std::vector<UINT> topics;
    CString color = "12ABEF";
    void ShowHelpTopic(HelpTopic topic) override { topics.push_back(static_cast<UINT>(topic)); }
    CString PickColorHex(const CString&) override { return color; }
};

class StyleDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // A profile of this test's own: tests running beside it write the same values.
        char tmpl[] = "/tmp/quelt-style-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, which is why the template is a writable char array
        // and not a string literal.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        profileDir = tmpl;
        platform_testing::SetProfileStorePath(profileDir + "/profile.json");
        // The host in place before is kept so that TearDown can put it back.
        previousHost = SetQueltDocHost(&host);
        // The defaults each test starts from: page 0 shown first, and the preview made when the
        // editor opens; tests that need others overwrite them.
        GetProfileStore().WriteProfileInt("System", "StyleSheetDlgActive", 0);
        GetProfileStore().WriteProfileInt("System", "StyleInitPreview", 1);
    }
    void TearDown() override {
        // The observer is removed first, so no handler, which captures this test's locals, can run
        // after the test.
        platform_testing::SetDialogObserver(nullptr);
        SetQueltDocHost(previousHost);
        platform_testing::SetProfileStorePath("");
        std::error_code ec;
        // The error_code form of remove_all does not throw, so a failed clean-up cannot fail the
        // test.
        std::filesystem::remove_all(profileDir, ec);
    }
    // Answers the dialogs by template id; the editor's pages pass by.
    void OnDialog(UINT id, std::function<void(CDialog&)> action) {
        // A later call with the same id replaces that id's handler; the observer installed below
        // reads the map each time, so a handler added later still takes effect.
        handlers[id] = std::move(action);
        platform_testing::SetDialogObserver([this](UINT opened, CDialog& d) {
            if (opened >= kStyleFontPageId && opened <= kStyleListPageId) return;
            const auto h = handlers.find(opened);
            // An unexpected dialog is failed and then cancelled, so its DoModal returns instead of
            // waiting forever.
            if (h == handlers.end()) {
                ADD_FAILURE() << "unexpected dialog " << opened;
                d.ClickButton(IDCANCEL);
                return;
            }
            h->second(d);
        });
    }
    static std::string Text(CWnd& d, int id) {
        CString s;
        d.GetDlgItemText(id, s);
        return U(s);
    }
    static std::vector<std::string> Lines(CDialog& d, int id) {
        // If the control is missing or not a list box, box is null and the result is empty.
        auto* box = dynamic_cast<CListBox*>(d.GetDlgItem(id));
        std::vector<std::string> out;
        for (int i = 0; box && i < box->GetCount(); ++i) {
            CString s;
            box->GetText(i, s);
            out.push_back(U(s));
        }
        return out;
    }
    // The expected rule text is made by the same parse and ToText(FALSE, TRUE) path, so a test
    // compares against the editor's own formatting.
    static std::string Canonical(const char* rule) {
        CStyle style;
        style.ParseRule(S(rule));
        return U(style.ToText(FALSE, TRUE));
    }

    RecordingHost host;
    IQueltDocHost* previousHost = nullptr;
    std::string profileDir;
    // Collects the fake web pages made while the fixture lives; the preview test reads each page's
    // loads.
    FakeWebPageFactory pages;
    std::map<UINT, std::function<void(CDialog&)>> handlers;
};

TEST_F(StyleDialogs, SamplePagesAreBuiltExactly) {
    const std::string head = "<HTML>\r\n<HEAD>\r\n<meta http-equiv=\"Content-Type\" "
                             "content=\"text/html;charset=UTF-8\">";
    const std::string tail = "</BODY>\r\n</HTML>\r\n";
    const std::string line = "スタイルの前の行<BR>\r\n";
    const std::string after = "\r\n<BR>\r\nスタイルの後の行\r\n";
    const std::string sample = "\r\nスタイルをこの行に適用しています。\r\n";
    const struct {
        const char* rule;
        const char* base;
        std::string page;
    } cases[] = {
        {"{color: red; font-family: \"a&b\" <x>}", "",
         "<HTML>\r\n<BODY>\r\nスタイルの前の行<BR>\r\n<DIV STYLE=\"color: red; font-family: &quot;a&amp;b&quot; &lt;x&gt;;\">\r\n"
         "スタイルをこの行に適用しています。\r\n</DIV><BR>\r\nスタイルの後の行\r\n"
         "<UL STYLE=\"color: red; font-family: &quot;a&amp;b&quot; &lt;x&gt;;\">\r\n<LI>リストの例\r\n"
         "<LI>ここにも同じスタイルを適用しています\r\n<LI>リスト終了\r\n</UL>\r\nリストの後の行\r\n" + tail},
        {"p.note {color: red}", "/home/u/カード/a b.qcsv",
         head + "<BASE href=\"file:///home/u/%E3%82%AB%E3%83%BC%E3%83%89/a%20b.qcsv\"><STYLE>\r\np.note {color: red;}\r\n</STYLE>\r\n\r\n</HEAD><BODY>\r\n" +
             line + "<P CLASS=\"note\">" + sample + "</P>" + after + tail},
        {"body {color: red}", "",
         head + "<BASE href=\"\"><STYLE>\r\nbody {color: red;}\r\n</STYLE>\r\n\r\n</HEAD><BODY>\r\n"
                "\r\nスタイルをこの画面のBODYに適用しています。\r\n" + tail},
        {"td {color: red}", "",
         head + "<BASE href=\"\"><STYLE>\r\ntd {color: red;}\r\n</STYLE>\r\n\r\n</HEAD><BODY>\r\n" + line +
             "<TABLE>\r\n<TD>" + sample + "</TD>\r\n</TABLE>" + after + tail},
        {"tr {color: red}", "",
         head + "<BASE href=\"\"><STYLE>\r\ntr {color: red;}\r\n</STYLE>\r\n\r\n</HEAD><BODY>\r\n" + line +
             "<TABLE>\r\n<TR><TD>" + sample + "</TD></TR>\r\n</TABLE>" + after + tail},
        {"a:hover {color: red}", "",
         head + "<BASE href=\"\"><STYLE>\r\na:hover {color: red;}\r\n</STYLE>\r\n\r\n</HEAD><BODY>\r\n" + line +
             "<A HREF=dummy>" + sample + "</A>" + after + tail},
        {"div {content: \"</style><script>x</script>\"}", "",
         head + "<BASE href=\"\"><STYLE>\r\ndiv {content: \"<\\/style><script>x<\\/script>\";}\r\n</STYLE>\r\n\r\n</HEAD><BODY>\r\n" +
             line + "<DIV>" + sample + "</DIV>" + after + tail},
        {"div.a\"<b {color: red}", "",
         head + "<BASE href=\"\"><STYLE>\r\ndiv.a\"<b {color: red;}\r\n</STYLE>\r\n\r\n</HEAD><BODY>\r\n" + line +
             "<DIV CLASS=\"a&quot;&lt;b\">" + sample + "</DIV>" + after + tail},
    };
    // BuildSamplePage needs no shown dialog: the rule and the base path are enough. With no
    // selector, the declarations go inline on a DIV and a UL, with &, " and < > escaped. A base
    // path has its non-ASCII letters and its space percent-encoded in a file URL. The tag picks
    // the sample element, "</" inside the style text becomes "<\/", and a class with a quote is
    // escaped only in the attribute.
    for (const auto& c : cases) {
        CStyleDlg dlg;
        dlg.SetRuleText(S(c.rule));
        dlg.SetBasePath(S(c.base));
        EXPECT_EQ(U(dlg.BuildSamplePage()), c.page) << c.rule;
    }
}

TEST_F(StyleDialogs, InlineModeDisablesTheTargetAndKeepsUntouchedDeclarations) {
    const char* text = "border: 1px solid red; background: white; text-decoration: underline overline; "
                       "font: 12px Arial, sans-serif; position: fixed; display: inline-block; "
                       "font-size: 12; padding: 1px 2px 3px 4px 5px; z-index: 2";
    bool seen = false;
    OnDialog(kStyleDlgId, [&](CDialog& d) {
        seen = true;
        EXPECT_EQ(Text(d, 1001), "インライン");
        // In inline mode the target field shows the inline label but is disabled, and control 1002
        // is hidden.
        EXPECT_FALSE(d.GetDlgItem(1001)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(1002)->IsWindowVisible());
        Shot(d, "style-editor-inline");
        d.ClickButton(IDOK);
    });
    CStyleDlg dlg;
    dlg.SetInlineMode(TRUE);
    dlg.SetDeclarationText(S(text));
    // Captured after SetDeclarationText, so this is the dialog's own form of the text; an
    // untouched OK must give it back even with the 5-value padding and the unitless font-size.
    const CString before = dlg.GetDeclarationText();
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(seen);
    EXPECT_EQ(U(dlg.GetDeclarationText()), U(before));
    // In inline mode the declarations stay out of m_style, whose size stays 0.
    EXPECT_EQ(dlg.m_style.GetSize(), 0);
}

TEST_F(StyleDialogs, ChangingAFieldOnAnotherPageKeepsTheLosingDeclarations) {
    const char* rule = "p {border: 1px solid red; background: white; text-decoration: underline overline; "
                       "font: 12px Arial, sans-serif; position: fixed; display: inline-block; "
                       "font-size: 12PX; padding: 1px 2px 3px 4px 5px}";
    // For each page 0 to 5: every page is shown, that page is made active, and one field changes
    // on the list page, index 2 of its combo box 1005.
    for (int page = 0; page < 6; ++page) {
        OnDialog(kStyleDlgId, [&](CDialog& d) {
            auto& editor = static_cast<CStyleDlg&>(d);
            // Every page shown, then one field changed on the list page.
            for (int i = 0; i < 6; ++i) editor.GetSheet().SetActivePage(i);
            editor.GetSheet().SetActivePage(page);
            auto* cursor = dynamic_cast<CComboBox*>(editor.m_listPage.GetDlgItem(1005));
            ASSERT_NE(cursor, nullptr);
            cursor->SetCurSel(2);
            editor.UpdatePreview();
            d.ClickButton(IDOK);
        });
        CStyleDlg dlg;
        dlg.SetRuleText(S(rule));
        ASSERT_EQ(dlg.DoModal(), IDOK);
        const std::string want = Canonical(rule);
        const std::string got = U(dlg.GetRuleText());
        // Expected: the canonical rule without its final "}", then the new declaration and "}"; so
        // every original declaration survives, including those no page can show, and the cursor
        // comes last.
        EXPECT_EQ(got, want.substr(0, want.size() - 1) + "\tcursor: pointer;\r\n}") << page;
    }
}

TEST_F(StyleDialogs, ThePageShownLastIsRememberedAfterCancel) {
    GetProfileStore().WriteProfileInt("System", "StyleSheetDlgActive", 9);
    OnDialog(kStyleDlgId, [&](CDialog& d) {
        auto& editor = static_cast<CStyleDlg&>(d);
        // The stored 9 is out of range, so the editor opens on page 0.
        EXPECT_EQ(editor.GetSheet().GetActiveIndex(), 0);
        editor.GetSheet().SetActivePage(3);
        d.ClickButton(IDCANCEL);
    });
    CStyleDlg first;
    EXPECT_EQ(first.DoModal(), IDCANCEL);
    // The page shown last is written back even when the dialog is cancelled.
    EXPECT_EQ(GetProfileStore().GetProfileInt("System", "StyleSheetDlgActive", 0), 3u);
    OnDialog(kStyleDlgId, [&](CDialog& d) {
        auto& editor = static_cast<CStyleDlg&>(d);
        EXPECT_EQ(editor.GetSheet().GetActiveIndex(), 3);
        // Only the shown page is made.
        EXPECT_TRUE(editor.GetPage(3)->IsInitialised());
        EXPECT_FALSE(editor.GetPage(0)->IsInitialised());
        d.ClickButton(IDCANCEL);
    });
    CStyleDlg second;
    second.DoModal();
}

TEST_F(StyleDialogs, TabMovesFromTheDialogIntoThePage) {
    OnDialog(kStyleDlgId, [&](CDialog& d) {
        auto& editor = static_cast<CStyleDlg&>(d);
        QWidget* page = editor.m_fontPage.GetWidget();
        // Forward from the target field into the page, and back out of it.
        CWnd* w = d.GetDlgItem(1001);
        bool reached = false;
        // Each walk is capped at 40 steps, so a broken tab order fails the test instead of looping
        // forever.
        for (int i = 0; i < 40 && w && !reached; ++i) {
            w = d.GetNextDlgTabItem(w, FALSE);
            reached = w && page->isAncestorOf(w->GetWidget());
        }
        EXPECT_TRUE(reached);
        bool left = false;
        for (int i = 0; i < 40 && w && !left; ++i) {
            w = d.GetNextDlgTabItem(w, FALSE);
            left = w && !page->isAncestorOf(w->GetWidget());
        }
        EXPECT_TRUE(left);
        d.ClickButton(IDCANCEL);
    });
    CStyleDlg dlg;
    dlg.SetRuleText(S("p {color: red}"));
    dlg.DoModal();
}

TEST_F(StyleDialogs, ThePreviewWaitsForTheButtonWhenInitPreviewIsOff) {
    for (int init : {1, 0}) {
        GetProfileStore().WriteProfileInt("System", "StyleInitPreview", init);
        pages.pages.clear();
        OnDialog(kStyleDlgId, [&](CDialog& d) {
            auto& editor = static_cast<CStyleDlg&>(d);
            // With StyleInitPreview at 1, the preview is made as the editor opens; at 0 it is not.
            EXPECT_EQ(editor.IsPreviewCreated() != FALSE, init == 1);
            // A change on a page does not fill a preview not yet made.
            d.SetDlgItemText(1001, "x");
            editor.m_fontPage.SetDlgItemText(1001, "serif");
            // The edits above make no page when there is no preview yet: one page when init is 1,
            // none when it is 0.
            EXPECT_EQ(pages.pages.size(), init == 1 ? 1u : 0u);
            d.ClickButton(1005);
            ASSERT_EQ(pages.pages.size(), 1u);
            // The last load is the one made by button 1005, so it carries the font page's new
            // family.
            const std::string& html = pages.pages[0]->loads.back().html;
            EXPECT_NE(html.find("font-family: serif"), std::string::npos) << html;
            EXPECT_NE(html.find("charset=UTF-8"), std::string::npos);
            d.ClickButton(IDCANCEL);
        });
        CStyleDlg dlg;
        dlg.SetRuleText(S("p {color: red}"));
        dlg.DoModal();
    }
}

TEST_F(StyleDialogs, OneOkClosesTheCascadeOfSelectorDialogs) {
    std::vector<UINT> opened;
    OnDialog(kStyleDlgId, [&](CDialog& d) {
        EXPECT_EQ(Text(d, 1001), "div");
        // Button 1002 opens the selector dialog that matches the target.
        d.ClickButton(1002);
        EXPECT_EQ(Text(d, 1001), "div p");
        Shot(d, "style-editor-rule");
        d.ClickButton(IDOK);
    });
    OnDialog(1583, [&](CDialog& d) {
        opened.push_back(1583);
        auto& item = static_cast<CStyleItemDlg&>(d);
        // The same template opens twice: first from the editor, then in selector-only mode from
        // the chain dialog's add, where it just returns "p".
        if (item.m_nSelectorOnly) {
            d.SetDlgItemText(1001, "p");
            d.ClickButton(IDOK);
            return;
        }
        EXPECT_EQ(Text(d, 1001), "div");
        Shot(d, "selector-item");
        // This handler returns without OK; closing the chain with OK closes this dialog too, so
        // the opened order is 1583, 222, 1583.
        d.ClickButton(1005);  // → the chain dialog
    });
    OnDialog(222, [&](CDialog& d) {
        opened.push_back(222);
        EXPECT_EQ(Lines(d, 1001), std::vector<std::string>{"div"});
        d.ClickButton(1002);  // add: the selector dialog in selector-only mode
        EXPECT_EQ(Lines(d, 1001), (std::vector<std::string>{"div", "p"}));
        Shot(d, "selector-chain");
        d.ClickButton(IDOK);
    });
    CStyleDlg dlg;
    dlg.SetRuleText(S("div {color: red}"));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(opened, (std::vector<UINT>{1583, 222, 1583}));
    // The chain's two selectors come back into the rule as a descendant selector.
    EXPECT_EQ(U(dlg.m_style.CStyleName::ToText()), "div p");
}

TEST_F(StyleDialogs, TheTargetChoosesTheSelectorDialog) {
    const struct {
        const char* target;
        UINT dialog;
        std::vector<std::string> lines;
    } cases[] = {{"div p", 222, {"div", "p"}}, {"h1,h2", 1578, {"h1", "h2"}}, {"", 1578, {}},
                 {"a:hover", 1583, {}}};
    // A descendant target opens the chain dialog, a group or an empty target opens the group
    // dialog, and a single selector with a pseudo-class opens the item dialog.
    for (const auto& c : cases) {
        UINT seen = 0;
        OnDialog(kStyleDlgId, [&](CDialog& d) {
            d.SetDlgItemText(1001, c.target);
            d.ClickButton(1002);
            d.ClickButton(IDCANCEL);
        });
        // id is captured by value because the handler stays in the map and runs later during
        // DoModal, after this loop's variable is gone.
        for (UINT id : {1583u, 222u, 1578u})
            OnDialog(id, [&, id](CDialog& d) {
                seen = id;
                if (id == 1583) {
                    EXPECT_EQ(Text(d, 1001), "a");
                    EXPECT_EQ(Text(d, 1004), "マウス通過時");
                    auto* pseudo = dynamic_cast<CComboBox*>(d.GetDlgItem(1004));
                    EXPECT_EQ(pseudo->GetCount(), 6);
                    d.SetDlgItemText(1001, "b");
                    // The edit-change notice is sent by hand, since setting the text does not send
                    // it; the pseudo list then shrinks from 6 entries for "a" to 2 for "b".
                    d.SendMessage(WM_COMMAND, MAKEWPARAM(1001, CBN_EDITCHANGE), 0);
                    EXPECT_EQ(pseudo->GetCount(), 2);
                } else {
                    EXPECT_EQ(Lines(d, 1001), c.lines) << c.target;
                }
                if (id == 1578) Shot(d, "selector-group");
                d.ClickButton(IDCANCEL);
            });
        CStyleDlg dlg;
        dlg.DoModal();
        // seen holds the last dialog that opened, which must be the only one.
        EXPECT_EQ(seen, c.dialog) << c.target;
    }
}

TEST_F(StyleDialogs, SelectorTextsAndListEditing) {
    // Selectors written from the item dialog's fields.
    const struct {
        const char* tag;
        const char* name;
        int id;
        const char* pseudo;
        const char* text;
    } items[] = {{"p", "x", 1, "", "p#x"}, {"p", "x", 0, "", "p.x"}, {"p", "", 1, "", "p"},
                 {"a", "", 0, "マウス通過時", "a:hover"}, {"a", "", 0, "focus", "a:focus"}};
    // Check 1003 on writes the name as an id (#), and off as a class (.); an empty name leaves the
    // tag alone, and a pseudo-class is taken from the translated label or from typed text.
    for (const auto& c : items) {
        OnDialog(1583, [&](CDialog& d) {
            d.SetDlgItemText(1001, c.tag);
            d.SetDlgItemText(1002, c.name);
            static_cast<CButton*>(d.GetDlgItem(1003))->SetCheck(c.id);
            d.SetDlgItemText(1004, S(c.pseudo));
            d.ClickButton(IDOK);
        });
        CStyleItemDlg item;
        // Selector-only mode, so OK leaves the written selector in m_selector.
        item.m_nSelectorOnly = 1;
        ASSERT_EQ(item.DoModal(), IDOK);
        EXPECT_EQ(U(item.m_selector.ToText()), c.text);
    }
    // Up on the first line and Down on the last do nothing; Delete asks; deleting every selector
    // in rule mode leaves the first chain empty.
    OnDialog(222, [&](CDialog& d) {
        auto* list = dynamic_cast<CListBox*>(d.GetDlgItem(1001));
        list->SetCurSel(0);
        d.ClickButton(1005);
        EXPECT_EQ(Lines(d, 1001), (std::vector<std::string>{"a", "b", "c"}));
        list->SetCurSel(2);
        d.ClickButton(1006);
        EXPECT_EQ(Lines(d, 1001), (std::vector<std::string>{"a", "b", "c"}));
        list->SetCurSel(-1);
        d.ClickButton(1006);
        list->SetCurSel(0);
        d.ClickButton(1006);
        EXPECT_EQ(Lines(d, 1001), (std::vector<std::string>{"b", "a", "c"}));
        EXPECT_EQ(list->GetCurSel(), 1);
        // Delete (1004) on the first line three times, and each time asks first.
        for (int i = 0; i < 3; ++i) {
            list->SetCurSel(0);
            d.ClickButton(1004);
        }
        EXPECT_TRUE(Lines(d, 1001).empty());
        d.ClickButton(IDOK);
    });
    CScriptedHost questions;
    // Three OK answers, one for each delete question, taken in order.
    for (int i = 0; i < 3; ++i) questions.Answer(IDOK);
    CStyleArrayDlg chain;
    chain.m_style.ParseRule("a b c {}");
    ASSERT_EQ(chain.DoModal(), IDOK);
    ASSERT_EQ(questions.Questions().size(), 3u);
    // The first question names b, because after the swap b is the first line.
    EXPECT_EQ(U(questions.Questions()[0].text), "bを削除しますか？");
    // Deleting every selector leaves one chain with no selectors, not an empty rule.
    ASSERT_EQ(chain.m_style.GetSize(), 1);
    EXPECT_EQ(chain.m_style[0].GetSize(), 0);
}

// F1 opens the topic of the editor's page it is pressed on, and each selector dialog's own.
TEST_F(StyleDialogs, F1OpensTheTopicOfThePageOrDialogItIsPressedIn) {
    // F1 on the first control of a window that takes the focus.
    const auto pressF1 = [](CWnd& window) {
        // The window is activated first, so the focused control receives the key.
        QApplication::setActiveWindow(window.GetWidget()->window());
        QWidget* target = window.GetWidget();
        // The first visible child that takes tab focus gets F1; if there is none, the window
        // itself does.
        for (QWidget* child : window.GetWidget()->findChildren<QWidget*>())
            if (child->isVisible() && (child->focusPolicy() & Qt::TabFocus)) {
                target = child;
                break;
            }
        target->setFocus();
        QTest::keyClick(target, Qt::Key_F1);
    };
    OnDialog(kStyleDlgId, [&](CDialog& d) {
        auto& editor = static_cast<CStyleDlg&>(d);
        for (int i = 0; i < 6; ++i) {
            editor.GetSheet().SetActivePage(i);
            pressF1(*editor.GetPage(i));
        }
        d.ClickButton(IDCANCEL);
    });
    // Each selector dialog presses F1 once: item, chain, then group, in the order they are opened
    // below.
    for (UINT selectorDialog : {1583u, 222u, 1578u})
        OnDialog(selectorDialog, [&](CDialog& d) {
            pressF1(d);
            d.ClickButton(IDCANCEL);
        });
    CStyleDlg editor;
    editor.SetRuleText(S("p {color: red}"));
    editor.DoModal();
    CStyleItemDlg item;
    item.DoModal();
    CStyleArrayDlg chain;
    chain.DoModal();
    CStyleNameDlg group;
    group.DoModal();
    // Six page topics in page order, then one topic each for the item, chain and group dialogs.
    EXPECT_EQ(host.topics, (std::vector<UINT>{267, 268, 269, 270, 271, 272, 78, 265, 266}));
}

TEST_F(StyleDialogs, TheBorderSideDialogEditsOneSide) {
    OnDialog(kStyleDlgId, [&](CDialog& d) {
        auto& editor = static_cast<CStyleDlg&>(d);
        editor.GetSheet().SetActivePage(3);
        Shot(d, "style-editor-page-3");
        // The click is sent as a WM_COMMAND to the box page, which opens the border side dialog
        // 220.
        editor.m_boxPage.SendMessage(WM_COMMAND, MAKEWPARAM(1011, BN_CLICKED), 0);
        d.ClickButton(IDOK);
    });
    OnDialog(220, [&](CDialog& d) {
        auto* style = dynamic_cast<CComboBox*>(d.GetDlgItem(1001));
        auto* unit = dynamic_cast<CComboBox*>(d.GetDlgItem(1003));
        EXPECT_EQ(style->GetCurSel(), 0);
        EXPECT_EQ(style->GetCount(), 9);
        EXPECT_EQ(unit->GetCount(), 10);
        // Style index 2 with width 3 and the host's colour gives "double #12ABEF 3px" on the top
        // side, as the final check shows.
        style->SetCurSel(2);
        d.SetDlgItemText(1002, "3");
        d.ClickButton(1005);  // the colour chooser
        EXPECT_EQ(Text(d, 1004), "12ABEF");
        Shot(d, "border-side");
        d.ClickButton(IDOK);
    });
    CStyleDlg dlg;
    dlg.SetRuleText(S("p {}"));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(U(dlg.m_style.GetProperty("border-top")), "double #12ABEF 3px");
}

TEST_F(StyleDialogs, TheFontPickerAppendsFiltersAndFallsBackToTheSelection) {
    CFontFaceDlg::SetFaceSource([] {
        return std::vector<CString>{"Zeta", "Arial", "@Vertical", S("IPAGothic"), "Bravo"};
    });
    GetProfileStore().WriteProfileInt("FontFace", "Tatgeki", 0);
    GetProfileStore().WriteProfileString("FontFace", "Init", "Bravo");
    OnDialog(1707, [&](CDialog& d) {
        // The list is sorted, and the @ name is left out while Tatgeki is 0; Bravo is selected
        // because it is the stored Init.
        EXPECT_EQ(Lines(d, 1004), (std::vector<std::string>{"Arial", "Bravo", "IPAGothic", "Zeta"}));
        auto* list = dynamic_cast<CListBox*>(d.GetDlgItem(1004));
        EXPECT_EQ(list->GetCurSel(), 1);
        d.ClickButton(1003);  // append Bravo
        list->SetCurSel(0);
        d.ClickButton(1003);  // append Arial
        // Each append adds the selected face after a comma, keeping the text already typed.
        EXPECT_EQ(Text(d, 1001), "x,Bravo,Arial");
        d.ClickButton(1005);
        // Button 1005 brings the @ names in, and they sort first.
        EXPECT_EQ(Lines(d, 1004).front(), "@Vertical");
        Shot(d, "font-picker");
        d.ClickButton(IDCANCEL);
    });
    CFontFaceDlg picker;
    picker.m_strFontName = "x";
    EXPECT_EQ(picker.DoModal(), IDCANCEL);
    // Both the @ setting and the last selected face are stored even on cancel.
    EXPECT_EQ(GetProfileStore().GetProfileInt("FontFace", "Tatgeki", 0), 1u);
    EXPECT_EQ(U(GetProfileStore().GetProfileString("FontFace", "Init", "")), "Arial");
    // OK with an empty text gives the face selected in the list; "ＭＳ ゴシック" selects its IPA face.
    GetProfileStore().WriteProfileString("FontFace", "Init", S("ＭＳ ゴシック"));
    // The second picker has an empty m_strFontName, so OK takes the face selected in the list.
    OnDialog(1707, [&](CDialog& d) { d.ClickButton(IDOK); });
    CFontFaceDlg second;
    ASSERT_EQ(second.DoModal(), IDOK);
    EXPECT_EQ(U(second.m_strFontName), "IPAGothic");
    // The face source is reset, so later tests list the real fonts.
    CFontFaceDlg::SetFaceSource(nullptr);
}

TEST_F(StyleDialogs, EveryPageShowsAndHelpGoesToItsTopic) {
    OnDialog(kStyleDlgId, [&](CDialog& d) {
        auto& editor = static_cast<CStyleDlg&>(d);
        for (int i = 0; i < 6; ++i) {
            editor.GetSheet().SetActivePage(i);
            char name[32];
            snprintf(name, sizeof name, "style-editor-page-%d", i);
            Shot(d, name);
        }
        // Button 9 is IDHELP; its one topic is the only entry the host records.
        d.ClickButton(9);
        // The preview takes the laid-out frame's place.
        const QRect g = editor.GetPreview().GetWidget()->geometry();
        // The preview is made after the click and must fill at least 300 by 300.
        EXPECT_GE(g.width(), 300);
        EXPECT_GE(g.height(), 300);
        d.ClickButton(IDCANCEL);
    });
    CStyleDlg dlg;
    dlg.SetRuleText(S("p.note {font: italic bold 12px/1.5 serif; color: #336699; border: solid #ff0000 2px; "
                      "padding: 1px 2px; text-align: center; list-style: square inside}"));
    dlg.DoModal();
    EXPECT_EQ(host.topics, std::vector<UINT>{218});
}

}  // namespace

namespace {

// The installed families by the first name fontconfig gives each, as fc-list prints them.
std::set<std::string> FontconfigFamilies() {
    std::set<std::string> names;
    // One line per font: the first family name fontconfig gives it. If popen fails, the set comes
    // back empty, and the assertion below on IPAGothic fails.
    FILE* list = ::popen("fc-list --format '%{family[0]}\\n'", "r");
    if (!list) return names;
    char line[1024];
    while (std::fgets(line, sizeof line, list)) {
        std::string name(line);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
        // The set keeps each family once, even when many fonts share it.
        if (!name.empty()) names.insert(name);
    }
    ::pclose(list);
    return names;
}

// The picker offers what fontconfig knows, each family once, by the name a style sheet can use
// (no toolkit name with its foundry in brackets).
TEST_F(StyleDialogs, TheFontPickerOffersTheFamiliesAsFontconfigNamesThem) {
    const std::set<std::string> installed = FontconfigFamilies();
    ASSERT_TRUE(installed.count("IPAGothic"));
    GetProfileStore().WriteProfileInt("FontFace", "Tatgeki", 0);
    std::vector<std::string> offered;
    OnDialog(1707, [&](CDialog& d) {
        offered = Lines(d, 1004);
        d.ClickButton(IDCANCEL);
    });
    CFontFaceDlg picker;
    EXPECT_EQ(picker.DoModal(), IDCANCEL);
    // Less the names code page 932 cannot hold, which could not be written back as picked.
    std::set<std::string> wanted;
    // Only the names that survive the round trip through CStringFromUtf8 and back are expected.
    for (const std::string& name : installed)
        if (U(CStringFromUtf8(name.c_str())) == name) wanted.insert(name);
    EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()), wanted);
    // The same size for the set and the list proves no family is offered twice.
    EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()).size(), offered.size());
}

}  // namespace
