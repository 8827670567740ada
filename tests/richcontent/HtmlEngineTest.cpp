// HTML items of the card form on the browser engine, offscreen.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>
#include <functional>

#include "../views/CardFormFixture.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "FontDialog.h"
#include "HtmlCtrl.h"
#include "HtmlEditCommands.h"
#include "HtmlItemControl.h"
#include "KeyboardInput.h"
#include "PumpUntil.h"
#include "RichItemFactory.h"
#include "StandardIds.h"
#include "SysColors.h"
#include "TagDialogIds.h"
#include "TextSupport.h"

namespace cardform {
namespace {

// The caret at the end of the body's last text.
const char kCaretAtEnd[] =
    "(function(){var n=document.body;while(n.lastChild)n=n.lastChild;"
    "var r=document.createRange();r.selectNodeContents(n);r.collapse(false);"
    "var s=getSelection();s.removeAllRanges();s.addRange(r);return true})()";

// The HTML item of the form, keeping what the form asks of its double click and context menu.
class RecordingHtmlItem : public CHtmlItemControl {
public:
    // Each hook only counts its calls instead of acting, so a test can poll the counter until it
    // turns positive.
    void DoubleClickAction(const CString&) override { ++doubleClicks; }
    void ShowContextMenu(int, int, const CString&) override { ++contextMenus; }
    int doubleClicks = 0, contextMenus = 0;
};

// Hands out a RecordingHtmlItem for the HTML kind, so a test can reach its counters through
// dynamic_cast on the form's value control; every other kind gets a RecordingRich of that kind.
class RecordingHtmlFactory : public IRichItemFactory {
public:
    IRichItemControl* NewControl(IRichItemControl::Kind kind) override {
        if (kind == IRichItemControl::kHtml) return new RecordingHtmlItem;
        return new RecordingRich(kind);
    }
};

// Each test opens the card form with richFactory installed, so the body field kBody is built as an
// HTML control; the helpers wait for its page, run scripts in it and type into it.
class EngineForm : public CardForm {
protected:
    void SetUp() override {
        CardForm::SetUp();
        // Installed after the base set-up and before a test calls Open(), so the form's items come
        // from this factory.
        SetRichItemFactory(&richFactory);
    }
    // Null while the body field is not a CHtmlCtrl, as before Open(); WaitLoaded asserts on that
    // before polling.
    CHtmlCtrl* Html() { return dynamic_cast<CHtmlCtrl*>(view->m_pValues[kBody]); }
    void WaitLoaded() {
        ASSERT_NE(Html(), nullptr);
        // Pumps events until the control reports no pending load, within PumpUntil's default
        // limit; a timeout fails the test here.
        ASSERT_TRUE(PumpUntil([&] { return !Html()->IsLoadPending(); }));
    }
    std::string Script(const std::string& script) {
        std::string result;
        // A failed round trip is a non-fatal failure that names the script and returns an empty
        // result.
        EXPECT_TRUE(Html()->RoundTrip(script, &result)) << script;
        return result;
    }
    // Keys typed into the editor, as the user types them.
    void TypeKeys(const char* keys) {
        // Focus goes to the browser first and pending events are processed, so focusWidget() is
        // the engine's input widget that receives the keys.
        Html()->FocusBrowser();
        QApplication::processEvents();
        QWidget* input = QApplication::focusWidget();
        ASSERT_NE(input, nullptr);
        CString before;
        // The body before typing, compared in the wait below to tell when the keys have landed.
        Html()->GetBodyInnerHtml(before);
        QTest::keyClicks(input, keys);
        // Typed keys reach the page by their own channel: on a loaded machine a script reading
        // the body can overtake them, so wait until they have changed it.
        if (*keys) {
            // Waits at most 5000 ms and ignores the result, so a timeout only shows in later
            // expectations. An empty string skips the wait; tests pass one just to focus the
            // editor.
            PumpUntil([&] {
                CString now;
                return Html()->GetBodyInnerHtml(now) && now != before;
            }, 5000);
        }
    }
    // Sends Return to the focused widget without waiting for a change, since Enter may leave the
    // body as it was.
    void PressEnter() {
        QWidget* input = QApplication::focusWidget();
        ASSERT_NE(input, nullptr);
        QTest::keyClick(input, Qt::Key_Return);
    }
    // Built over the fixture's factory; SetUp installs it for every test, and the double-click
    // test swaps in its own.
    CRichItemFactory richFactory{factory};
};

TEST_F(EngineForm, TypedKeysReachTheCardOnceThroughTheWriteBack) {
    Open();
    WaitLoaded();
    // The stored body before any input; a save with no typing must leave it unchanged and the
    // snapshot count at zero.
    const CString before = Value(0, kBody);
    // Merely viewing writes nothing.
    view->SaveEditControl();
    EXPECT_EQ(Value(0, kBody), before);
    EXPECT_EQ(snapshots, 0);

    // The caret after the last text keeps the typed keys inside the bold element, so the stored
    // body becomes <b>太字xyz</b>.
    Script(kCaretAtEnd);
    TypeKeys("xyz");
    // No waiting here: the write-back itself waits for the page to report the keys.
    view->SaveEditControl();
    EXPECT_EQ(U(Value(0, kBody)), "<b>太字xyz</b>");
    EXPECT_EQ(snapshots, 1);
    // A second save with no new input records nothing more, so the count stays at one.
    view->SaveEditControl();
    EXPECT_EQ(snapshots, 1);
}

// Whatever the user gave the editor last, with Shift, Ctrl or an input method, the write-back
// right after it holds, without waiting for the page's pushes and without stalling.
TEST_F(EngineForm, TheWriteBackRightAfterAnyInputHoldsAllOfIt) {
    // Filled before the cases, so both the Ctrl+V chord and the paste command insert the same
    // text.
    QApplication::clipboard()->setText(QString::fromUtf8("貼付"));
    // Each case gives a name, an input routine run on the focused widget, and the body the
    // write-back must store.
    const keyboard::Case cases[] = {
        {"capitals with Shift", [](QWidget* w) { keyboard::Type(w, "Ab C!"); }, "Ab C!"},
        {"Shift let go first", [](QWidget* w) { keyboard::CapitalShiftReleasedFirst(w, 'Q'); }, "Q"},
        {"Ctrl+V", [](QWidget* w) {
             keyboard::Type(w, "X");
             keyboard::Chord(w, Qt::Key_V, Qt::ControlModifier);
         }, "X貼付"},
        {"a commit", [](QWidget* w) { keyboard::Compose(w, nullptr, "日本"); }, "日本"},
        {"a preedit, then its commit", [](QWidget* w) {
             keyboard::Type(w, "K");
             keyboard::Compose(w, "にほんご", nullptr);
             keyboard::Compose(w, nullptr, "日本語");
         }, "K日本語"},
        {"a preedit still shown", [](QWidget* w) {
             keyboard::Type(w, "M");
             keyboard::Compose(w, "にほん", nullptr);
         }, "Mにほん"},
        {"the paste command", [this](QWidget* w) {
             keyboard::Type(w, "P");
             view->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
         }, "P貼付"},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty body: the value is cleared and the card shown again, so
        // the page reloads and WaitLoaded waits for it.
        Data().WritableCardAt(0)->SetValue(kBody, CString());
        ShowCard(0);
        WaitLoaded();
        Html()->FocusBrowser();
        QApplication::processEvents();
        QWidget* input = QApplication::focusWidget();
        ASSERT_NE(input, nullptr);
        c.input(input);
        // Times only the write-back; under 1000 ms shows it did not stall waiting for the page.
        QElapsedTimer clock;
        clock.start();
        view->SaveEditControl();
        EXPECT_LT(clock.elapsed(), 1000);
        // The stored value must hold everything given, including a preedit that was never
        // committed.
        EXPECT_EQ(U(Value(0, kBody)), c.stored);
    }
}

TEST_F(EngineForm, AQuickMoveNeverStoresOneCardsHtmlInAnother) {
    Open();
    const CString first = Value(0, kBody), second = Value(1, kBody);
    ShowCard(1);  // before the first card's page has even loaded
    WaitLoaded();
    CString body;
    ASSERT_TRUE(Html()->GetBodyInnerHtml(body));
    // The page shows card 1's body, not card 0's, which was still loading when the move came.
    EXPECT_EQ(U(body), U(second));
    Script(kCaretAtEnd);
    TypeKeys("q");
    view->SaveEditControl();
    EXPECT_EQ(U(Value(1, kBody)), "<i>斜体q</i>");
    // The typing lands only in card 1; card 0 keeps its original body.
    EXPECT_EQ(U(Value(0, kBody)), U(first));
    // Pages that replace the loaded one in place, given in a row: the latest is shown.
    ShowCard(0);
    // Two shows in a row: WaitLoaded waits for the last, whose body is card 1's saved value with
    // q; being loaded rather than typed into, the page is not marked user edited.
    ShowCard(1);
    WaitLoaded();
    ASSERT_TRUE(Html()->GetBodyInnerHtml(body));
    EXPECT_EQ(U(body), "<i>斜体q</i>");
    EXPECT_FALSE(Html()->IsUserEdited());
}

TEST_F(EngineForm, EnterIsALineBreakInTextAndANewBlockInAHeading) {
    Open();
    WaitLoaded();
    Script("document.body.innerHTML='ab';true");
    Script(kCaretAtEnd);
    // Empty keys only focus the browser, so the Enter that follows reaches the editor.
    TypeKeys("");
    PressEnter();
    TypeKeys("c");
    // Plain text in the body reports the standard block format, where Enter gave a line break.
    EXPECT_EQ(Html()->GetBlockFormat(), S("標準"));
    CString body;
    ASSERT_TRUE(Html()->GetBodyInnerHtml(body));
    EXPECT_EQ(U(body), "ab<br>c");

    Script("document.body.innerHTML='<h1>ab</h1>';true");
    Script(kCaretAtEnd);
    EXPECT_EQ(Html()->GetBlockFormat(), S("見出し 1"));
    PressEnter();
    TypeKeys("c");
    ASSERT_TRUE(Html()->GetBodyInnerHtml(body));
    // In a heading, Enter starts a new block: the body still begins with the untouched heading and
    // holds no <br> before c.
    EXPECT_EQ(U(body).rfind("<h1>ab</h1>", 0), 0u) << U(body);
    EXPECT_EQ(U(body).find("<br>c"), std::string::npos) << U(body);
}

TEST_F(EngineForm, EnterLeavesASelectedImageOrFormControl) {
    Open();
    WaitLoaded();
    TypeKeys("");
    // An image and a form field inside a paragraph, and an image inside a heading.
    for (const char* control : {"<img src=\"none.png\" width=\"40\" height=\"30\">",
                                "<input value=\"v\">", "<h1>x<img src=\"none.png\">y</h1>"}) {
        // A control starting with <h1> is the whole body; the others are put between x and y in a
        // paragraph. Either way the control is childNodes[1] of the body's first element.
        const std::string body = std::string(control).rfind("<h1>", 0) == 0
                                     ? std::string(control)
                                     : std::string("<p>x") + control + "y</p>";
        // Selects the control node itself, so the next assertion sees a control selection.
        Script("document.body.innerHTML='" + body + "';var r=document.createRange();"
               "r.selectNode(document.body.firstChild.childNodes[1]);"
               "getSelection().removeAllRanges();getSelection().addRange(r);true");
        ASSERT_FALSE(Html()->GetSelectedControlsHtml().IsEmpty()) << body;
        PressEnter();
        CString now;
        ASSERT_TRUE(Html()->GetBodyInnerHtml(now));
        // Enter changes nothing and leaves the control selected.
        EXPECT_EQ(U(now), body);
        EXPECT_FALSE(Html()->GetSelectedControlsHtml().IsEmpty()) << body;
    }
}

TEST_F(EngineForm, TheWizardsPlaceholderGoesWhenTheCellGetsText) {
    Open();
    WaitLoaded();
    // The caret goes after x in the paragraph, where the wizard inserts the table.
    Script("document.body.innerHTML='<p>x</p>';var t=document.querySelector('p').firstChild,"
           "r=document.createRange();r.setStart(t,1);r.collapse(true);"
           "getSelection().removeAllRanges();getSelection().addRange(r);window.__quelt.push(false);true");
    // Answers each dialog opened while set: the table wizard gets one row, three columns and OK;
    // any other dialog is cancelled.
    platform_testing::SetDialogObserver([](UINT id, CDialog& d) {
        if (id != tagdlg::kTableWizardDlg) {
            d.ClickButton(IDCANCEL);
            return;
        }
        d.GetDlgItem(tagdlg::kRows)->SetWindowText("1");
        d.GetDlgItem(tagdlg::kColumns)->SetWindowText("3");
        d.ClickButton(IDOK);
    });
    HtmlEditCommands(Html(), doc->GetPathName()).Execute(ID_HTML_TABLE_CREATE);
    // Cleared right after the command so no later dialog in the run is answered by it.
    platform_testing::SetDialogObserver(nullptr);
    // The form's window takes the focus back from the closed dialog.
    QApplication::setActiveWindow(Html()->GetWidget()->window());
    // Empty keys refocus the browser without typing.
    TypeKeys("");
    // The caret before, after and over the placeholder of a new cell; the committed text of an
    // input method as well as keys.
    const char* places[] = {"r.setStart(c,0)", "r.setStart(c,c.childNodes.length)", "r.selectNodeContents(c)"};
    // Cell i gets placement i: caret before, after, or over the new cell's contents; the first two
    // are typed into, the third gets an input method commit.
    for (int i = 0; i < 3; ++i) {
        Script(std::string("var c=document.querySelectorAll('td')[") + std::to_string(i) + "],r=document.createRange();" +
               places[i] + ";getSelection().removeAllRanges();getSelection().addRange(r);true");
        if (i < 2) {
            TypeKeys("A1");
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromUtf8("漢字"));
            QApplication::sendEvent(QApplication::focusWidget(), &commit);
            // A commit event has no key presses to wait on, so the wait reads the third cell's
            // text directly, for at most 5000 ms.
            PumpUntil([&] { return Script("document.querySelectorAll('td')[2].textContent") == "\"漢字\""; }, 5000);
        }
    }
    CString body;
    ASSERT_TRUE(Html()->GetBodyInnerHtml(body));
    // Each cell holds only its new text, so the placeholder went in all three placements.
    EXPECT_NE(U(body).find("<tr><td>A1</td><td>A1</td><td>漢字</td></tr>"), std::string::npos) << U(body);
}

TEST_F(EngineForm, BoldOffOnAPartialSelection) {
    Open();
    WaitLoaded();
    // Selects characters 2 to 4 of abcd, all inside <b>.
    Script("document.body.innerHTML='<b>abcd</b>';"
           "var t=document.body.firstChild.firstChild,r=document.createRange();"
           "r.setStart(t,2);r.setEnd(t,4);getSelection().removeAllRanges();"
           "getSelection().addRange(r);true");
    Html()->RunCommand(ID_HTML_BOLD);
    CString body;
    ASSERT_TRUE(Html()->GetBodyInnerHtml(body));
    // Only the selected part leaves the bold; the command marks the control user edited, so the
    // write-back stores the new body.
    EXPECT_EQ(U(body), "<b>ab</b>cd");
    EXPECT_TRUE(Html()->IsUserEdited());
    view->SaveEditControl();
    EXPECT_EQ(U(Value(0, kBody)), "<b>ab</b>cd");
}

TEST_F(EngineForm, CardContentRunsNothingAndReachesNoServer) {
    // A local server counts connections; a request from the page for the image, link, frame or
    // refresh target would add one.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] { ++connections; });
    const std::string url = "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/";
    Open();
    WaitLoaded();
    // Each element points at the server, and the script and onerror handler would mark the body
    // with data-ran if they ran.
    Data().WritableCardAt(0)->SetValue(
        kBody, CString(("<script>document.body.setAttribute('data-ran','1')</script>"
                        "<img src=\"" + url + "i.png\" onerror=\"document.body.setAttribute('data-ran','2')\">"
                        "<a id=\"l\" href=\"" + url + "link\">link</a>"
                        "<iframe src=\"" + url + "frame\"></iframe>"
                        "<meta http-equiv=\"refresh\" content=\"0;url=" + url + "refresh\">").c_str()));
    ShowCard(0);
    WaitLoaded();
    // A scripted click checks that following the link is blocked as well.
    Script("document.getElementById('l').click();true");
    // The condition never holds, so this pumps for the full 1500 ms, giving any request time to
    // arrive.
    PumpUntil([] { return false; }, 1500);
    EXPECT_EQ(connections, 0);
    EXPECT_EQ(Script("String(document.body.getAttribute('data-ran'))"), "null");
    EXPECT_FALSE(Html()->IsLoadPending());
    // Still the same page.
    EXPECT_EQ(Script("String(!!document.getElementById('l'))"), "true");
}

TEST_F(EngineForm, EachTableOperationOnARealTable) {
    Open();
    WaitLoaded();
    // A 2x2 table whose first row and first cell carry classes, so each case shows which new rows
    // and cells copy them.
    const std::string table =
        "<table><tbody><tr class=\"r\"><td class=\"c\">a</td><td>b</td></tr>"
        "<tr><td>c</td><td>d</td></tr></tbody></table>";
    // Each case pairs a CHtmlCtrl member with the rows expected after it runs with the caret in
    // the first cell.
    const struct {
        void (CHtmlCtrl::*operation)();
        const char* rows;
    } cases[] = {
        {&CHtmlCtrl::InsertRowAbove,
         "<tr class=\"r\"><td class=\"c\"></td><td></td></tr><tr class=\"r\"><td class=\"c\">a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr>"},
        {&CHtmlCtrl::InsertRowBelow,
         "<tr class=\"r\"><td class=\"c\">a</td><td>b</td></tr><tr class=\"r\"><td class=\"c\"></td><td></td></tr><tr><td>c</td><td>d</td></tr>"},
        {&CHtmlCtrl::InsertCellLeft,
         "<tr class=\"r\"><td></td><td class=\"c\">a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr>"},
        {&CHtmlCtrl::InsertCellRight,
         "<tr class=\"r\"><td class=\"c\">a</td><td></td><td>b</td></tr><tr><td>c</td><td>d</td></tr>"},
        {&CHtmlCtrl::InsertColumnLeft,
         "<tr class=\"r\"><td></td><td class=\"c\">a</td><td>b</td></tr><tr><td></td><td>c</td><td>d</td></tr>"},
        {&CHtmlCtrl::InsertColumnRight,
         "<tr class=\"r\"><td class=\"c\">a</td><td></td><td>b</td></tr><tr><td>c</td><td></td><td>d</td></tr>"},
        {&CHtmlCtrl::DeleteRow, "<tr><td>c</td><td>d</td></tr>"},
        {&CHtmlCtrl::DeleteCell, "<tr class=\"r\"><td>b</td></tr><tr><td>c</td><td>d</td></tr>"},
        {&CHtmlCtrl::DeleteColumn, "<tr class=\"r\"><td>b</td></tr><tr><td>d</td></tr>"},
        {&CHtmlCtrl::MergeCellRight,
         "<tr class=\"r\"><td class=\"c\" colspan=\"2\">ab</td></tr><tr><td>c</td><td>d</td></tr>"},
    };
    for (const auto& c : cases) {
        // The table is rebuilt before every case, with the caret after a in the first cell.
        Script("document.body.innerHTML=" + std::string("'") + table +
               "';var t=document.querySelector('td').firstChild,r=document.createRange();"
               "r.setStart(t,1);r.collapse(true);getSelection().removeAllRanges();"
               "getSelection().addRange(r);true");
        (Html()->*c.operation)();
        CString body;
        ASSERT_TRUE(Html()->GetBodyInnerHtml(body));
        // Inserted rows copy the class of the row and its cells; an inserted cell or column cell
        // has no attributes; the merge joins a and b into one cell with colspan 2.
        EXPECT_EQ(U(body), "<table><tbody>" + std::string(c.rows) + "</tbody></table>");
    }
    // A caption is made once, then replaced.
    Html()->SetTableCaption(S("見出し"));
    Html()->SetTableCaption("<b>cap</b>");
    CString body;
    ASSERT_TRUE(Html()->GetBodyInnerHtml(body));
    EXPECT_EQ(U(body).rfind("<table><caption><b>cap</b></caption><tbody>", 0), 0u) << U(body);
    // Outside a table nothing happens.
    Script("document.body.innerHTML='x';window.__quelt.push(false);true");
    Script(kCaretAtEnd);
    Html()->DeleteRow();
    Html()->SetTableCaption("c");
    ASSERT_TRUE(Html()->GetBodyInnerHtml(body));
    EXPECT_EQ(U(body), "x");
}

TEST_F(EngineForm, UndoAndRedoOfTypingAndOfACommandThroughTheForm) {
    Open();
    WaitLoaded();
    Script(kCaretAtEnd);
    // The caret after the bold text puts xy inside <b>.
    TypeKeys("xy");
    // Selects the first two characters, the loaded bold text, for the italic.
    Script("var t=document.querySelector('b').firstChild,r=document.createRange();"
           "r.setStart(t,0);r.setEnd(t,2);getSelection().removeAllRanges();"
           "getSelection().addRange(r);true");
    Html()->RunCommand(ID_HTML_ITALIC);  // italic
    CString body;
    ASSERT_TRUE(Html()->GetBodyInnerHtml(body));
    EXPECT_EQ(U(body), "<b><i>太字</i>xy</b>");
    // Focus goes to the browser before the form's undo and redo commands are sent.
    Html()->FocusBrowser();
    view->SendMessage(WM_COMMAND, ID_EDIT_UNDO);  // the form's undo: the italic goes
    ASSERT_TRUE(Html()->GetBodyInnerHtml(body));
    EXPECT_EQ(U(body), "<b>太字xy</b>");
    view->SendMessage(WM_COMMAND, ID_EDIT_UNDO);  // then the typing
    ASSERT_TRUE(Html()->GetBodyInnerHtml(body));
    EXPECT_EQ(U(body), "<b>太字</b>");
    // Back at the loaded body: the write-back leaves the card as it was.
    view->SaveEditControl();
    EXPECT_FALSE(doc->IsModified());
    // Redo restores only the typing, the step undone last.
    view->SendMessage(WM_COMMAND, ID_EDIT_REDO);
    ASSERT_TRUE(Html()->GetBodyInnerHtml(body));
    EXPECT_EQ(U(body), "<b>太字xy</b>");
}

TEST_F(EngineForm, TheUndoKeysStepBackThroughATableChangeAndTypingWithTheCaret) {
    Open();
    WaitLoaded();
    Script("document.body.innerHTML='<table><tbody><tr><td>ab</td></tr></tbody></table>';"
           "var t=document.querySelector('td').firstChild,r=document.createRange();"
           "r.setStart(t,1);r.collapse(true);getSelection().removeAllRanges();"
           "getSelection().addRange(r);true");
    const auto body = [&] {
        CString html;
        EXPECT_TRUE(Html()->GetBodyInnerHtml(html));
        return U(html);
    };
    const auto row = [](const char* cells) {
        return "<table><tbody><tr>" + std::string(cells) + "</tr></tbody></table>";
    };
    // x typed at the caret after a gives axb.
    TypeKeys("x");
    // A change the engine's own history never sees.
    Html()->InsertColumnRight();
    EXPECT_EQ(body(), row("<td>axb</td><td></td>"));
    QWidget* input = QApplication::focusWidget();
    ASSERT_NE(input, nullptr);
    // Ctrl+Z takes the steps back in reverse order: first the inserted column, then the typing.
    QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(body(), row("<td>axb</td>"));
    QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(body(), row("<td>ab</td>"));
    // The caret is back where the typing began; new typing drops what could be redone.
    TypeKeys("y");
    EXPECT_EQ(body(), row("<td>ayb</td>"));
    // New typing cleared what could be redone, so Ctrl+Y changes nothing.
    QTest::keyClick(input, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(body(), row("<td>ayb</td>"));
    QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(body(), row("<td>ab</td>"));
    // Ctrl+Shift+Z redoes the typing just undone.
    QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(body(), row("<td>ayb</td>"));
}

TEST_F(EngineForm, TheFontChooserSetsFaceSizeAndColourOfTheSelection) {
    Open();
    WaitLoaded();
    // Selects bc of abcd.
    Script("document.body.innerHTML='abcd';var t=document.body.firstChild,"
           "r=document.createRange();r.setStart(t,1);r.setEnd(t,3);"
           "getSelection().removeAllRanges();getSelection().addRange(r);true");
    // Sets the face, a 24-point height in pixels for the screen's DPI, and red, then OK. At 96
    // DPI, MulDiv(24, 96, 72) is 32, so lfHeight is -32.
    platform_testing::SetDialogObserver([](UINT, CDialog& d) {
        auto& dlg = static_cast<CFontDialog&>(d);
        LOGFONT lf = dlg.m_lf;
        std::strcpy(lf.lfFaceName, "IPAMincho");
        lf.lfHeight = -MulDiv(24, ScreenDpi(), 72);
        dlg.SetCurrentFont(lf);
        dlg.SetCurrentColor(RGB(255, 0, 0));
        d.ClickButton(IDOK);
    });
    EXPECT_TRUE(Html()->ExecCommand(90));
    platform_testing::SetDialogObserver(nullptr);
    CString body;
    ASSERT_TRUE(Html()->GetBodyInnerHtml(body));
    // The selection gets one font element with face, size and colour; the 24 points are written as
    // size 6.
    EXPECT_EQ(U(body), "a<font face=\"IPAMincho\" size=\"6\" color=\"#ff0000\">bc</font>d");
    // The whole change is one step.
    Html()->OnEditUndo();
    ASSERT_TRUE(Html()->GetBodyInnerHtml(body));
    EXPECT_EQ(U(body), "abcd");
}

TEST_F(EngineForm, HugeDeepBrokenAndWholeDocumentValuesLoadAndWriteBack) {
    // Over the engine's direct load (few long paragraphs: the engine's layout is what is slow).
    std::string line = "<p>";
    while (line.size() < 8000) line += "0123456789 abcdefghij 漢字かな交じり ";
    line += "</p>";
    std::string huge;
    while (huge.size() < 1200 * 1024) huge += line;
    std::string deep;
    // 10000 unclosed spans nest the d that deep.
    for (int i = 0; i < 10000; ++i) deep += "<span>";
    deep += "d";
    // The values: the huge body, the deep one, broken markup, and a whole document with a script
    // and an onload handler.
    const std::string values[] = {
        huge, deep, "<b><i>broken</b></td><<>><p",
        "<html><head><title>t</title><script>document.title='ran'</script></head>"
        "<body onload=\"document.body.setAttribute('data-ran','1')\">whole</body></html>"};
    Open();
    for (const std::string& value : values) {
        Data().WritableCardAt(0)->SetValue(kBody, CStringFromUtf8(value));
        ShowCard(0);
        WaitLoaded();
        // Neither the head script nor the onload handler marked the body.
        EXPECT_EQ(Script("String(document.body.getAttribute('data-ran'))"), "null");
        Script(kCaretAtEnd);
        TypeKeys("z");
        view->SaveEditControl();
        const std::string stored = U(Value(0, kBody));
        // The z typed at the end must reach the stored value; the first 40 bytes of the value name
        // the failing case.
        EXPECT_NE(stored.find('z'), std::string::npos) << value.substr(0, 40);
        // The stored body holds no newline characters.
        EXPECT_EQ(stored.find('\n'), std::string::npos);
    }
}

TEST_F(EngineForm, AClickedImageIsWrappedInALinkMadeRelative) {
    Open();
    WaitLoaded();
    const std::string folder = CStringToUtf8(doc->GetPathName());
    // The document's directory, up to the last slash, under which an absolute file link is built.
    const std::string dir = folder.substr(0, folder.rfind('/'));
    Script("document.body.innerHTML='<p>x<img src=\"none.png\" width=\"40\" height=\"30\">y</p>';"
           "window.__quelt.push(false);true");
    // A click on the image selects it as a control.
    const std::string at = Script(
        "var b=document.querySelector('img').getBoundingClientRect();"
        "JSON.stringify([Math.round(b.left+b.width/2),Math.round(b.top+b.height/2)])");
    // The page reports the image's centre as a JSON pair, parsed into the click point.
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(at.c_str(), "[%d,%d]", &x, &y), 2) << at;
    Html()->FocusBrowser();
    QApplication::processEvents();
    QTest::mouseClick(QApplication::focusWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    // Waits up to 5000 ms for the click to select the image as a control, with no text selected.
    ASSERT_TRUE(PumpUntil([&] { return !Html()->GetSelectedControlsHtml().IsEmpty(); }, 5000));
    EXPECT_EQ(Html()->GetSelectedElement()->GetTagName(), "img");
    EXPECT_EQ(Html()->GetSelectionText(), "");

    // Wraps the selected image in an absolute file link to sub/page.html beside the document.
    Html()->WrapSelection(("<a href=\"file://" + dir + "/sub/page.html\">").c_str());
    CString body;
    ASSERT_TRUE(Html()->GetBodyInnerHtml(body));
    EXPECT_EQ(U(body).rfind("<p>x<a href=\"", 0), 0u) << U(body);
    EXPECT_NE(U(body).find("\"><img src=\"none.png\" width=\"40\" height=\"30\"></a>y</p>"),
              std::string::npos) << U(body);
    // The link is made relative where the caret is after it, as the rewrite walks from there.
    Script("var a=document.querySelector('a'),r=document.createRange();r.setStartAfter(a);"
           "r.collapse(true);getSelection().removeAllRanges();getSelection().addRange(r);true");
    Html()->MakeUrlsRelativeAround("p");
    ASSERT_TRUE(Html()->GetBodyInnerHtml(body));
    // The absolute file link becomes sub/page.html, relative to the document's directory.
    EXPECT_NE(U(body).find("<a href=\"sub/page.html\">"), std::string::npos) << U(body);

    // Toggling b: on a selection it wraps, inside b it unwraps.
    Script("var t=document.querySelector('p').firstChild,r=document.createRange();"
           "r.selectNodeContents(t);getSelection().removeAllRanges();getSelection().addRange(r);true");
    // Lower and upper case tag names act on the same b: the first call wraps x, the second unwraps
    // it.
    Html()->ToggleTag("b");
    ASSERT_TRUE(Html()->GetBodyInnerHtml(body));
    EXPECT_EQ(U(body).rfind("<p><b>x</b><a", 0), 0u) << U(body);
    Html()->ToggleTag("B");
    ASSERT_TRUE(Html()->GetBodyInnerHtml(body));
    EXPECT_EQ(U(body).rfind("<p>x<a", 0), 0u) << U(body);
}

TEST_F(EngineForm, ADoubleClickAndTheMenuKeyReachTheForm) {
    RecordingHtmlFactory recording;
    // Replaces the fixture's factory before Open, so the body is built as a RecordingHtmlItem.
    SetRichItemFactory(&recording);
    Open();
    WaitLoaded();
    auto* item = dynamic_cast<RecordingHtmlItem*>(view->m_pValues[kBody]);
    ASSERT_NE(item, nullptr);
    Html()->FocusBrowser();
    QApplication::processEvents();
    QWidget* input = QApplication::focusWidget();
    ASSERT_NE(input, nullptr);
    // A double click at a point inside the page, followed by a release.
    QTest::mouseDClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QTest::mouseRelease(input, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    // The item's counter shows the double click reached the form.
    EXPECT_TRUE(PumpUntil([&] { return item->doubleClicks > 0; }, 5000));
    // The menu key must reach the item's ShowContextMenu.
    QTest::keyClick(input, Qt::Key_Menu);
    EXPECT_TRUE(PumpUntil([&] { return item->contextMenus > 0; }, 5000));
}

TEST_F(EngineForm, TheReadOnlyFormNeverEntersDesignMode) {
    Open();
    WaitLoaded();
    // A separate control, a child of the view with its own id, apart from the form's body item.
    CHtmlCtrl preview;
    ASSERT_TRUE(preview.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100),
                               view, 6100));
    // Set with FALSE as the second argument, the page must stay out of design mode, and typing
    // must change neither its body nor its user-edited flag.
    preview.SetContent("<p>preview</p>", FALSE);
    ASSERT_TRUE(PumpUntil([&] { return !preview.IsLoadPending(); }));
    std::string mode;
    ASSERT_TRUE(preview.RoundTrip("document.designMode", &mode));
    EXPECT_EQ(mode, "off");
    preview.FocusBrowser();
    QApplication::processEvents();
    QWidget* input = QApplication::focusWidget();
    ASSERT_NE(input, nullptr);
    QTest::keyClicks(input, "x");
    CString body;
    ASSERT_TRUE(preview.GetBodyInnerHtml(body));
    EXPECT_EQ(U(body), "<p>preview</p>");
    EXPECT_FALSE(preview.IsUserEdited());
    // Destroyed while the view it belongs to still exists.
    preview.DestroyWindow();
}

}  // namespace
}  // namespace cardform
