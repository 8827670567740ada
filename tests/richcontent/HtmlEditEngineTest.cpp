// The HTML edit commands on the browser engine, offscreen: the menu of a right click, and tag
// dialogs, styles and the table wizard answered through the dialog hook, each ending in the
// card through the form's write-back.
#include <QApplication>

#include <fstream>
#include <functional>
#include <map>

#include "../views/CardFormFixture.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "HtmlCtrl.h"
#include "HtmlEditCommands.h"
#include "HtmlItemControl.h"
#include "ImageDlg.h"
#include "ImageFixtures.h"
#include "KeyboardInput.h"
#include "Menu.h"
#include "PumpUntil.h"
#include "RichItemFactory.h"
#include "ScriptedHost.h"
#include "StyleDlg.h"
#include "StyleDialogIds.h"
#include "TagDialogIds.h"
#include "TextSupport.h"

namespace cardform {
namespace {

// Puts the body and places the caret in the first text of the element the selector finds.
std::string BodyWithCaretIn(const std::string& html, const char* selector, int offset = 1) {
    // The markup is spliced into a single-quoted script literal, so it must use only double
    // quotes. The selector's first match must have a text node as its first child. The caret is
    // collapsed offset characters into that text: with the default 1 and "<p>ab</p>" it falls
    // between a and b. The trailing true gives the round trip a value to return.
    return "document.body.innerHTML='" + html + "';var t=document.querySelector('" + selector +
           "').firstChild,r=document.createRange();r.setStart(t," + std::to_string(offset) +
           ");r.collapse(true);getSelection().removeAllRanges();getSelection().addRange(r);"
           "window.__quelt.push(false);true";
}

// Fixture for the HTML body item of a card. SetUp installs the rich item factory and a dialog
// observer, each test stores answers keyed by dialog id, Run executes one edit command, and Stored
// reads the card after the form's write-back.
class EditEngineForm : public CardForm {
protected:
    void SetUp() override {
        CardForm::SetUp();
        SetRichItemFactory(&richFactory);
        // Every dialog a command opens is recorded in opened, then handled by the answer stored
        // for its id. An id with no answer gets Cancel, so an unexpected dialog never blocks a
        // command; it only drops that command's change.
        platform_testing::SetDialogObserver([this](UINT id, CDialog& dialog) {
            opened.push_back(id);
            auto it = answers.find(id);
            if (it != answers.end()) it->second(dialog);
            else dialog.ClickButton(IDCANCEL);
        });
    }
    void TearDown() override {
        // Both observers are cleared before the base teardown so that no later test calls a lambda
        // holding this destroyed fixture. The popup observer is set only by the context-menu test,
        // but it is cleared here for every test.
        platform_testing::SetDialogObserver(nullptr);
        platform_testing::SetPopupMenuObserver(nullptr);
        CardForm::TearDown();
    }
    // Null when the body field is not an HTML control; Start asserts this before any script is
    // sent.
    CHtmlCtrl* Html() { return dynamic_cast<CHtmlCtrl*>(view->m_pValues[kBody]); }
    void Start(const std::string& script) {
        Open();
        ASSERT_NE(Html(), nullptr);
        // Waits until the control no longer reports a pending load, so the script runs on the
        // loaded document. An ASSERT inside this void helper ends only the helper, not the calling
        // test.
        ASSERT_TRUE(PumpUntil([&] { return !Html()->IsLoadPending(); }));
        Load(script);
    }
    void Load(const std::string& script) {
        std::string result;
        // The script's result is discarded; a failed round trip fails the test and prints the
        // script that was sent.
        ASSERT_TRUE(Html()->RoundTrip(script, &result)) << script;
    }
    // A fresh command object is built for each run and given the document's path. The image test
    // depends on that path to find a file written beside the document.
    void Run(UINT id) { HtmlEditCommands(Html(), doc->GetPathName()).Execute(id); }
    // The item's value after the form writes the editor back into the card.
    std::string Stored() {
        // Makes the form write the editor back into the card, then returns the stored value as
        // UTF-8 so it can be compared with the literal expected strings.
        view->SaveEditControl();
        return U(Value(0, kBody));
    }
    static void SetText(CDialog& d, int id, const char* utf8) {
        // Fails with the control id when the dialog has no such control.
        ASSERT_NE(d.GetDlgItem(id), nullptr) << id;
        d.GetDlgItem(id)->SetWindowText(CStringFromUtf8(utf8));
    }

    // Built on the base fixture's factory and installed in SetUp.
    CRichItemFactory richFactory{factory};
    // Tests call Answer(IDYES) before commands that ask a yes/no question, namely unlink and
    // heading removal.
    CScriptedHost host;
    // Entries set inside a test replace earlier ones with the same id; only the latest answer for
    // an id applies.
    std::map<UINT, std::function<void(CDialog&)>> answers;
    std::vector<UINT> opened;
};

// With the caret in the inner cell, the menu shows the cell, row, row-operations and table groups
// twice: first for the inner table, then for the enclosing one.
TEST_F(EditEngineForm, ARightClickInANestedTableShowsItsGroupsInOrder) {
    Start(BodyWithCaretIn("<table><tr><td>o<table><tr><td id=\"in\">inner</td></tr></table></td></tr></table>",
                        "#in"));
    std::vector<std::string> settings;
    // Returns 0, so no item is chosen and only the collected labels matter.
    platform_testing::SetPopupMenuObserver([&](CMenu& menu, CPoint) -> UINT {
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString label;
            menu.GetMenuString(i, label, MF_BYPOSITION);
            const std::string text = U(label);
            // Keeps only labels with the settings suffix, plus the exact row-operations label, so
            // other menu entries do not affect the expected order.
            if (text.find("の設定...") != std::string::npos || text == "行の操作") settings.push_back(text);
        }
        return 0;
    });
    auto* item = dynamic_cast<IRichItemControl*>(view->m_pValues[kBody]);
    ASSERT_NE(item, nullptr);
    item->ShowContextMenu(10, 10, doc->GetPathName());
    EXPECT_EQ(settings, (std::vector<std::string>{"セルの設定...", "行の設定...", "行の操作", "テーブルの設定...",
                                                   "セルの設定...", "行の設定...", "行の操作", "テーブルの設定..."}));
}

TEST_F(EditEngineForm, ALinkEditedThenRemoved) {
    Start(BodyWithCaretIn("<p>go <a href=\"a.html?x=1&amp;y=2\" title=\"t\">here</a></p>", "a"));
    // The anchor is appended after the existing query, giving a.html?x=1&amp;y=2#top. The title is
    // kept, and the chosen target label is stored as _blank.
    answers[tagdlg::kLinkDlg] = [](CDialog& d) {
        SetText(d, tagdlg::kAnchor, "top");
        SetText(d, tagdlg::kTarget, "新規ウィンドウ");
        d.ClickButton(IDOK);
    };
    Run(ID_HTML_LINK);
    EXPECT_EQ(Stored(), "<p>go <a href=\"a.html?x=1&amp;y=2#top\" title=\"t\" target=\"_blank\">here</a></p>");
    // Queued before the unlink so that its confirmation is answered yes.
    host.Answer(IDYES);
    Load(BodyWithCaretIn("<p>go <a href=\"b.html\">here</a></p>", "a"));
    // Unlinking removes the a element and leaves its text in place.
    Run(ID_HTML_UNLINK);
    EXPECT_EQ(Stored(), "<p>go here</p>");
}

TEST_F(EditEngineForm, ALinkOverPartOfAFormattedRunKeepsTheFormatting) {
    // The body, the selected text (its node and offsets) and the value stored after the link.
    const struct {
        const char* body;
        const char* select;
        const char* stored;
    } cases[] = {
        {"<p><b>bold word</b> x</p>", "var t=document.querySelector('b').firstChild;r.setStart(t,5);r.setEnd(t,9)",
         "<p><b>bold <a href=\"x.html\">word</a></b> x</p>"},
        {"<p><i>a<b>bc</b>d</i></p>", "var t=document.querySelector('b').firstChild;r.setStart(t,0);r.setEnd(t,1)",
         "<p><i>a<b><a href=\"x.html\">b</a>c</b>d</i></p>"},
        {"<p><span style=\"color: red;\">red text</span></p>",
         "var t=document.querySelector('span').firstChild;r.setStart(t,4);r.setEnd(t,8)",
         "<p><span style=\"color: red;\">red <a href=\"x.html\">text</a></span></p>"},
    };
    answers[tagdlg::kLinkDlg] = [](CDialog& d) {
        SetText(d, tagdlg::kLink, "x.html");
        d.ClickButton(IDOK);
    };
    Start("true");
    // For each case the body and selection are replaced, and the link wraps only the selected
    // characters inside the innermost formatting element. In the first case, offsets 5 to 9 of
    // "bold word" select "word".
    for (const auto& c : cases) {
        Load(std::string("document.body.innerHTML='") + c.body + "';var r=document.createRange();" + c.select +
             ";getSelection().removeAllRanges();getSelection().addRange(r);window.__quelt.push(false);true");
        Run(ID_HTML_LINK);
        EXPECT_EQ(Stored(), c.stored);
    }
}

// A block put round a selection keeps inside it the inline elements the selected text stands in,
// whatever the block and however deep the formatting (a link's too).
TEST_F(EditEngineForm, ABlockWrappedRoundFormattedTextKeepsTheFormattingInside) {
    const struct {
        const char* name;
        UINT id;
        const char* start;
        const char* end;
    } wraps[] = {
        {"quote", ID_HTML_QUOTE, "<blockquote>", "</blockquote>"},
        {"paragraph style", ID_HTML_PARAGRAPH_STYLE, "<div style=\"color: red;\">", "</div>"},
        {"block style", ID_HTML_BLOCK_STYLE, "<div style=\"color: red;\">", "</div>"},
        {"centre", ID_HTML_CENTER, "<center>", "</center>"},
        {"paragraph", ID_HTML_PARAGRAPH, "<p>", "</p>"},
        {"heading", ID_HTML_HEADING, "<h2>", "</h2>"},
    };
    // The body, the selection made in it (a range r inside the elements, as a drag makes it),
    // and the value stored, "{" and "}" standing for the block's start and end tags.
    const char* const allText = "var w=document.createTreeWalker(document.body,NodeFilter.SHOW_TEXT),"
                                "f=w.nextNode(),l=f,n;while((n=w.nextNode()))l=n;r.setStart(f,0);r.setEnd(l,l.length)";
    // allText walks the text nodes with a tree walker and selects from the start of the first to
    // the end of the last, covering every nested element.
    const struct {
        const char* body;
        const char* select;
        const char* stored;
    } contexts[] = {
        {"<b>太字</b>", allText, "{<b>太字</b>}"},
        {"<a href=\"x.html\"><b>太字</b></a>", allText, "{<a href=\"x.html\"><b>太字</b></a>}"},
        {"<span style=\"color: blue;\"><i>斜</i>体</span>", allText, "{<span style=\"color: blue;\"><i>斜</i>体</span>}"},
        {"<b>太字です</b>", "var t=document.querySelector('b').firstChild;r.setStart(t,0);r.setEnd(t,2)",
         "{<b>太字</b>}<b>です</b>"},
        {"<pre>前<b>太字</b>後</pre>", "var t=document.querySelector('b').firstChild;r.setStart(t,0);r.setEnd(t,2)",
         "<pre>前</pre>{<b>太字</b>}<pre>後</pre>"},
    };
    // Used by both style wraps: red is set directly on the dialog's style, so no page control has
    // to be filled in.
    answers[kStyleDlgId] = [](CDialog& d) {
        static_cast<CStyleDlg&>(d).m_style.SetProperty("color", "red");
        d.ClickButton(IDOK);
    };
    answers[tagdlg::kHeadingDlg] = [](CDialog& d) {
        // kLevel1 + 1 picks the second level, which gives the h2 expected below.
        d.ClickButton(tagdlg::kLevel1 + 1);
        d.ClickButton(IDOK);
    };
    Start("true");
    for (const auto& wrap : wraps) {
        for (const auto& context : contexts) {
            Load(std::string("document.body.innerHTML='") + context.body + "';var r=document.createRange();" +
                 context.select + ";getSelection().removeAllRanges();getSelection().addRange(r);"
                 "window.__quelt.push(false);true");
            Run(wrap.id);
            std::string stored = context.stored;
            // Each brace is replaced by the wrap's tags. With quote, "{<b>太字</b>}" becomes
            // "<blockquote><b>太字</b></blockquote>". In the pre case the pre is split around the
            // new block.
            stored.replace(stored.find('{'), 1, wrap.start);
            stored.replace(stored.find('}'), 1, wrap.end);
            EXPECT_EQ(Stored(), stored) << wrap.name << ": " << context.body;
        }
    }
}

TEST_F(EditEngineForm, ABorderWidthTypedWithoutAUnitHoldsInTheEngine) {
    Start(BodyWithCaretIn("<p>a <span>word</span></p>", "span"));
    // Opens the box page and presses the button for the top side, which opens the sub-dialog
    // answered below.
    answers[kStyleDlgId] = [](CDialog& d) {
        auto& editor = static_cast<CStyleDlg&>(d);
        editor.GetSheet().SetActivePage(3);
        editor.m_boxPage.SendMessage(WM_COMMAND, MAKEWPARAM(1011, BN_CLICKED), 0);  // the top side
        d.ClickButton(IDOK);
    };
    // The sub-dialog opened from the box page is answered by its id: a style is chosen by index,
    // the width is typed with no unit and the colour with no '#'.
    answers[220] = [](CDialog& d) {
        static_cast<CComboBox*>(d.GetDlgItem(1001))->SetCurSel(7);  // 破線
        SetText(d, 1002, "3");
        SetText(d, 1004, "00aa00");
        d.ClickButton(IDOK);
    };
    // The style pages also reach the dialog observer. An empty answer for each page id keeps the
    // default branch from cancelling them.
    for (UINT page = kStyleFontPageId; page <= kStyleListPageId; ++page) answers[page] = [](CDialog&) {};
    Run(ID_HTML_SPAN_STYLE);
    std::string computed;
    // Reads the engine's computed border to show that the unitless 3 took effect as 3px and 00aa00
    // as rgb(0, 170, 0).
    ASSERT_TRUE(Html()->RoundTrip("var s=getComputedStyle(document.querySelector('span'));"
                                  "s.borderTopStyle+' '+s.borderTopWidth+' '+s.borderTopColor",
                                  &computed));
    EXPECT_EQ(computed, "dashed 3px rgb(0, 170, 0)");
    // The stored shorthand orders its parts as style, colour, width.
    EXPECT_EQ(Stored(), "<p>a <span style=\"border-top: dashed #00aa00 3px;\">word</span></p>");
}

TEST_F(EditEngineForm, AnImageInsertedWithPreviewAndSize) {
    Start(BodyWithCaretIn("<p>ab</p>", "p"));
    // The folder is the document path up to its last '/'.
    const std::string folder = U(doc->GetPathName()).substr(0, U(doc->GetPathName()).rfind('/'));
    // Writes the fixture image beside the document; the stored 2 by 2 size is taken from this file
    // through kSizeFromFile.
    std::ofstream(folder + "/pic.png", std::ios::binary) << image_fixtures::Png();
    bool previewShown = false;
    answers[tagdlg::kImageDlg] = [&](CDialog& d) {
        SetText(d, tagdlg::kSrc, "pic.png");
        d.ClickButton(tagdlg::kSizeFromFile);
        d.ClickButton(tagdlg::kRefresh);
        // Checked after Refresh and before OK closes the dialog.
        previewShown = static_cast<CImageDlg&>(d).m_previewWnd.HasImage();
        d.ClickButton(IDOK);
    };
    Run(ID_HTML_IMAGE);
    EXPECT_TRUE(previewShown);
    EXPECT_EQ(Stored(), "<p>a<img src=\"pic.png\" width=\"2\" height=\"2\">b</p>");
}

TEST_F(EditEngineForm, OkOnAnUnchangedImageDialogKeepsItsLengths) {
    // Percentages, a decimal and an exponent test that lengths are kept as written when nothing in
    // the dialog changes.
    const std::string body = "<p>a<img src=\"none.png\" width=\"50%\" height=\"12.5%\" hspace=\"1e3\">b</p>";
    // selectNode selects the image itself, so the dialog edits the existing image instead of
    // inserting one.
    Start("document.body.innerHTML='" + body + "';var r=document.createRange();"
          "r.selectNode(document.querySelector('img'));getSelection().removeAllRanges();"
          "getSelection().addRange(r);window.__quelt.push(false);true");
    answers[tagdlg::kImageDlg] = [](CDialog& d) { d.ClickButton(IDOK); };
    Run(ID_HTML_IMAGE);
    EXPECT_EQ(Stored(), body);
}

TEST_F(EditEngineForm, AHeadingSetAndRemoved) {
    Start("document.body.innerHTML='<p>title</p>';var t=document.querySelector('p').firstChild,"
          "r=document.createRange();r.selectNodeContents(t);getSelection().removeAllRanges();"
          "getSelection().addRange(r);true");
    answers[tagdlg::kHeadingDlg] = [](CDialog& d) {
        d.ClickButton(tagdlg::kLevel1 + 1);
        d.ClickButton(IDOK);
    };
    Run(ID_HTML_HEADING);
    const std::string set = Stored();
    // Checked with find rather than equality, so markup stored around the heading does not fail
    // the test.
    EXPECT_NE(set.find("<h2>title</h2>"), std::string::npos) << set;
    Load(BodyWithCaretIn("<h2>title</h2>", "h2"));
    // Queued so that the removal's confirmation is answered yes.
    host.Answer(IDYES);
    Run(ID_HTML_HEADING_REMOVE);
    // Removing the heading leaves bare text with no block around it.
    EXPECT_EQ(Stored(), "title");
}

TEST_F(EditEngineForm, ASpanStyleSetThroughTheCssRuleEditor) {
    Start(BodyWithCaretIn("<p>a <span class=\"k\">word</span></p>", "span"));
    answers[kStyleDlgId] = [](CDialog& d) {
        static_cast<CStyleDlg&>(d).m_style.SetProperty("color", "red");
        d.ClickButton(IDOK);
    };
    Run(ID_HTML_SPAN_STYLE);
    // The existing class is kept and the style is added after it.
    EXPECT_EQ(Stored(), "<p>a <span class=\"k\" style=\"color: red;\">word</span></p>");
}

// Enter in a field of any page of the CSS rule editor presses the editor's OK, and Escape its
// Cancel: the pages are the editor's children, never dialogs a key ends on their own.
TEST_F(EditEngineForm, EnterInAStylePageFieldPressesTheEditorsOkAndEscapeItsCancel) {
    const struct {
        const char* name;
        int page;
        int control;
        const char* text;
        Qt::Key key;
        const char* stored;
    } cases[] = {
        {"Enter in ボックス › 色", 3, 1004, "00aa00", Qt::Key_Return,
         "<p>a <span style=\"border-color: #00aa00;\">word</span></p>"},
        {"Enter in フォント › フォント名", 0, 1001, "serif", Qt::Key_Return,
         "<p>a <span style=\"font-family: serif;\">word</span></p>"},
        {"Escape in ボックス › 色", 3, 1004, "00aa00", Qt::Key_Escape, "<p>a <span>word</span></p>"},
    };
    Start("true");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(BodyWithCaretIn("<p>a <span>word</span></p>", "span"));
        // Records whether the sheet and the active page are still visible right after the key,
        // showing that the key did not end the page on its own.
        bool sheetStayed = false;
        answers[kStyleDlgId] = [&](CDialog& d) {
            auto& editor = static_cast<CStyleDlg&>(d);
            editor.GetSheet().SetActivePage(c.page);
            CWnd* field = editor.GetPage(c.page)->GetDlgItem(c.control);
            ASSERT_NE(field, nullptr);
            field->SetWindowText(CStringFromUtf8(c.text));
            // The key goes where the keyboard is: the field, in the editor's active window.
            d.GetWidget()->activateWindow();
            QApplication::processEvents();
            field->SetFocus();
            ASSERT_EQ(QApplication::focusWidget(), field->GetWidget());
            keyboard::Chord(field->GetWidget(), c.key, Qt::NoModifier,
                            c.key == Qt::Key_Return ? QStringLiteral("\r") : QStringLiteral("\x1b"));
            sheetStayed = editor.GetSheet().GetWidget()->isVisible() &&
                          editor.GetPage(c.page)->GetWidget()->isVisible();
        };
        // The key itself ends the editor: no run is left for the offscreen platform to cancel.
        testing::internal::CaptureStderr();
        Run(ID_HTML_SPAN_STYLE);
        EXPECT_EQ(testing::internal::GetCapturedStderr().find("was not answered"), std::string::npos);
        EXPECT_TRUE(sheetStayed);
        // The Escape case leaves the span without any style.
        EXPECT_EQ(Stored(), c.stored);
    }
}

TEST_F(EditEngineForm, AWizardTableThenAColumnAndAJoin) {
    Start(BodyWithCaretIn("<p>x</p>", "p"));
    answers[tagdlg::kTableWizardDlg] = [](CDialog& d) {
        SetText(d, tagdlg::kRows, "3");
        SetText(d, tagdlg::kColumns, "2");
        d.ClickButton(IDOK);
    };
    Run(ID_HTML_TABLE_CREATE);
    const std::string table = Stored();
    // Three rows of two cells, each cell holding a br, inside a table with border 1.
    EXPECT_NE(table.find("<table border=\"1\"><tbody><tr><td><br></td><td><br></td></tr><tr><td><br></td>"
                         "<td><br></td></tr><tr><td><br></td><td><br></td></tr></tbody></table>"),
              std::string::npos)
        << table;
    // A column left of the neighbour of a spanning cell, then two cells joined.
    Load(BodyWithCaretIn("<table><tbody><tr><td colspan=\"2\">s</td></tr><tr><td>a</td><td id=\"n\">b</td></tr>"
                       "</tbody></table>",
                       "#n", 0));
    // The first row's cell spans both columns, and the new empty cell goes between a and #n in the
    // second row.
    Run(ID_HTML_COLUMN_INSERT_LEFT);
    const std::string inserted = Stored();
    EXPECT_NE(inserted.find("<td>a</td><td></td><td id=\"n\">b</td>"), std::string::npos) << inserted;
    Load(BodyWithCaretIn("<table><tbody><tr><td>a</td><td>b</td></tr></tbody></table>", "td", 0));
    // The caret sits at offset 0 of the first cell. Merging right joins "a" and "b" into one cell
    // with colspan 2.
    Run(ID_HTML_CELL_MERGE_RIGHT);
    EXPECT_EQ(Stored(), "<table><tbody><tr><td colspan=\"2\">ab</td></tr></tbody></table>");
}

}  // namespace
}  // namespace cardform
