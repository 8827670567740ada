// The HTML editor control over a fake page: loads, generations, the dirty state, waiting for
// the page, commands and the mouse handed to the parent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "CommandIds.h"
#include "FakeWebPage.h"
#include "FontDialog.h"
#include "HtmlCtrl.h"
#include "SysColors.h"
#include "TextSupport.h"
#include "WebContentPage.h"
#include "WinUser.h"

namespace {

// A parent window that keeps the messages it is posted.
class MessageSink : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= WM_LBUTTONDOWN && message <= WM_RBUTTONUP) messages.push_back(message);
        if (message == WM_CONTEXTMENU) messages.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> messages;
};

class HtmlCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE,
                                 CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(html.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 20, 210, 120),
                                &top, 6005));
        ASSERT_EQ(pages.pages.size(), 1u);
        page = pages.pages[0];
    }
    void TearDown() override {
        html.DestroyWindow();
        top.DestroyWindow();
    }
    // A push of the page script after input.
    void Input(const std::string& body) { page->Push(body); }
    CString Body() {
        CString body;
        EXPECT_TRUE(html.GetBodyInnerHtml(body));
        return body;
    }

    FakeWebPageFactory pages;
    MessageSink top;
    CHtmlCtrl html;
    FakeWebPage* page = nullptr;
};

TEST_F(HtmlCtrlTest, TheLatestPageWinsAndAnOlderLoadIsNeverAnswered) {
    html.SetDocumentPath(S("/tmp/カード/file.csv"));
    html.SetContent(S("<p>A</p>"), TRUE);
    html.SetContent(S("<p>B</p>"), TRUE);  // before the first has loaded
    ASSERT_EQ(page->loads.size(), 2u);
    EXPECT_EQ(page->loads[1].html, "<p>B</p>");
    EXPECT_EQ(page->loads[1].baseUrl, "file:///tmp/%E3%82%AB%E3%83%BC%E3%83%89/file.csv");
    EXPECT_TRUE(page->loads[1].editable);
    EXPECT_NE(page->loads[0].generation, page->loads[1].generation);

    html.OnPagePush(page->loads[0].generation, "A", 0, true);
    EXPECT_TRUE(html.IsLoadPending());
    CString body;
    EXPECT_FALSE(html.GetBodyInnerHtml(body));
    html.OnPagePush(page->loads[0].generation, "A typed", 0, false);
    EXPECT_FALSE(html.IsDirty());

    page->FinishLoad("B");
    EXPECT_FALSE(html.IsLoadPending());
    EXPECT_EQ(Body(), "B");
    // An empty page loads and completes like any other.
    html.SetContent(CString(), FALSE);
    EXPECT_FALSE(page->loads.back().editable);
    page->FinishLoad("");
    EXPECT_FALSE(html.IsLoadPending());
    EXPECT_EQ(Body(), "");
}

TEST_F(HtmlCtrlTest, OnlyAnEditThatChangesTheLoadedBodyCounts) {
    html.SetContent("<b>x</b>", TRUE);
    page->FinishLoad("<b>x</b>");
    // Viewing, or input that changes nothing, is no edit.
    EXPECT_FALSE(html.IsUserEdited());
    Input("<b>x</b>");
    EXPECT_FALSE(html.IsDirty());
    EXPECT_FALSE(html.IsUserEdited());

    Input("<b>xy</b>");
    EXPECT_TRUE(html.IsDirty());
    EXPECT_TRUE(html.IsUserEdited());
    // Undone: the body is the loaded one again.
    Input("<b>x</b>");
    EXPECT_FALSE(html.IsUserEdited());
    // Unless the edit was read for the card meanwhile: the card holds it until the undo is read.
    Input("<b>xz</b>");
    CString read;
    ASSERT_TRUE(html.GetBodyInnerHtml(read));
    Input("<b>x</b>");
    EXPECT_TRUE(html.IsUserEdited());

    // A load keeps the dirty state, but the new page is not edited until it changes.
    html.SetContent("<i>z</i>", TRUE);
    EXPECT_TRUE(html.IsDirty());
    EXPECT_FALSE(html.IsUserEdited());
    page->FinishLoad("<i>z</i>");
    EXPECT_TRUE(html.IsDirty());
    EXPECT_FALSE(html.IsUserEdited());
    html.SetDirty(FALSE);
    html.SetContent("<i>w</i>", TRUE);
    page->FinishLoad("<i>w</i>");
    EXPECT_FALSE(html.IsDirty());
}

// The page has taken input whose push has not come: a read sends a marker behind it and takes
// the push that reports the marker, not the older copy; input during the wait gets its own.
TEST_F(HtmlCtrlTest, AReadAfterInputWaitsForTheMarkerBehindIt) {
    html.SetContent("a", TRUE);
    page->FinishLoad("a");
    EXPECT_EQ(Body(), "a");
    EXPECT_EQ(page->markersSent, 0) << "no input, no marker";

    html.OnPageInput();
    page->body = "ab";
    EXPECT_TRUE(html.IsUserEdited());
    EXPECT_EQ(Body(), "ab");
    EXPECT_EQ(page->markersSent, 1);

    html.OnPageInput();
    page->body = "abc";
    QTimer::singleShot(0, [&] {
        html.OnPageInput();  // an input method's text, while the first marker is on its way
        page->body = "abcd";
    });
    EXPECT_EQ(Body(), "abcd");
    EXPECT_EQ(page->markersSent, 3);

    // An edit action of the engine's own takes the input's road too.
    html.OnEditPaste();
    page->body = "abcde";
    EXPECT_EQ(Body(), "abcde");
    EXPECT_EQ(page->edits.back(), IWebPage::kPaste);
}

// A page that does not answer for its input is not read: no older copy stands in for it, and
// after one full wait the reads fail at once until the page answers.
TEST_F(HtmlCtrlTest, APageThatDoesNotAnswerIsNeverReadFromAnOlderCopy) {
    html.SetContent("a", TRUE);
    page->FinishLoad("a");
    page->answerMarkers = false;
    html.OnPageInput();
    CString body;
    EXPECT_FALSE(html.GetBodyInnerHtml(body));
    EXPECT_TRUE(html.IsUserEdited()) << "unknown, so that the read reports it";
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(html.GetBodyInnerHtml(body));
    EXPECT_FALSE(html.RoundTrip("1"));
    EXPECT_LT(clock.elapsed(), 1000);
    // The page answers late: reads work again.
    page->markersTaken = page->markersSent;
    page->Push("ab");
    EXPECT_EQ(Body(), "ab");
    // A new load starts afresh.
    html.OnPageInput();
    html.SetContent("z", TRUE);
    page->FinishLoad("z");
    EXPECT_EQ(Body(), "z");
}

TEST_F(HtmlCtrlTest, CommandsDoNothingBeforeTheFirstLoad) {
    EXPECT_TRUE(html.RunCommand(ID_HTML_BOLD));
    html.OnEditPaste();
    html.PasteHtml("<br>");
    EXPECT_TRUE(page->scripts.empty());
    EXPECT_TRUE(page->edits.empty());
    EXPECT_FALSE(html.IsDirty());
    EXPECT_FALSE(html.RunCommand(32771));  // not one of the editor's
}

TEST_F(HtmlCtrlTest, CommandsRunInThePageAndMakeItDirty) {
    html.SetContent("a", TRUE);
    page->FinishLoad("a");
    html.RunCommand(ID_HTML_BOLD);
    ASSERT_EQ(page->scripts.size(), 1u);
    EXPECT_EQ(page->scripts[0], "window.__quelt.exec(\"bold\")");
    EXPECT_TRUE(html.IsDirty());
    // A colour as the colour chooser gives it, red in the low byte.
    html.ExecWithLong(55, 0x00336699);
    EXPECT_EQ(page->scripts.back(), "window.__quelt.exec(\"foreColor\",\"#996633\")");
    // Plain text crosses as a script string, whatever it holds.
    html.ReplaceSelectionText(S("\"改\\行\"\n</script>"));
    EXPECT_EQ(page->scripts.back(),
              "window.__quelt.exec(\"insertText\",\"\\\"改\\\\行\\\"\\u000a</script>\")");
    html.OnEditUndo();
    EXPECT_EQ(page->scripts.back(), "window.__quelt.exec(\"undo\")");
    html.OnEditPaste();
    EXPECT_EQ(page->edits.back(), IWebPage::kPaste);
}

TEST_F(HtmlCtrlTest, TheFontCommandAppliesWhatTheUserChangedInTheChooser) {
    html.SetContent("a", TRUE);
    page->FinishLoad("a");
    page->answer = [](const std::string& script) {
        return std::string(script == "window.__quelt.fontState()"
                               ? R"({"face":"IPAGothic","size":3,"color":[0,0,128]})"
                               : "true");
    };
    const struct {
        int points;      // chosen in the dialog; 0 keeps the size it opened with
        COLORREF color;  // chosen; the one it opened with keeps it
        const char* face;
        const char* script;
    } cases[] = {
        {18, RGB(255, 0, 0), nullptr, "window.__quelt.font(null,5,\"#FF0000\")"},
        {0, RGB(0, 0, 128), "IPAMincho", "window.__quelt.font(\"IPAMincho\",null,null)"},
        {40, RGB(0, 0, 128), nullptr, "window.__quelt.font(null,7,null)"},
        {9, RGB(0, 0, 128), nullptr, "window.__quelt.font(null,1,null)"},
    };
    for (const auto& c : cases) {
        COLORREF opened = 0;
        platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
            auto& dlg = static_cast<CFontDialog&>(d);
            opened = dlg.m_cf.rgbColors;
            LOGFONT lf = dlg.m_lf;
            if (c.points) lf.lfHeight = -MulDiv(c.points, ScreenDpi(), 72);
            if (c.face) std::strcpy(lf.lfFaceName, c.face);
            dlg.SetCurrentFont(lf);
            dlg.SetCurrentColor(c.color);
            d.ClickButton(IDOK);
        });
        EXPECT_TRUE(html.ExecCommand(90)) << c.script;
        EXPECT_EQ(opened, RGB(0, 0, 128));
        EXPECT_EQ(page->scripts.back(), c.script);
    }
    // Cancelled, nothing is applied.
    page->scripts.clear();
    platform_testing::SetDialogObserver([](UINT, CDialog& d) { d.ClickButton(IDCANCEL); });
    EXPECT_FALSE(html.ExecCommand(90));
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(page->scripts, std::vector<std::string>{"window.__quelt.fontState()"});
}

TEST_F(HtmlCtrlTest, TheBlockFormatNamesTheNormalBlockAsStandard) {
    html.SetContent("a", TRUE);
    page->FinishLoad("a");
    const struct {
        const char* tag;
        const char* name;
    } cases[] = {{"", "標準"}, {"P", "標準"}, {"DIV", "標準"}, {"H2", "見出し 2"},
                 {"PRE", "書式付き"}, {"ADDRESS", "アドレス"}, {"OL", "番号付きリスト"},
                 {"UL", "箇条書き"}};
    for (const auto& c : cases) {
        page->answer = [&](const std::string&) { return std::string(c.tag); };
        EXPECT_EQ(U(html.GetBlockFormat()), c.name) << c.tag;
    }
}

TEST_F(HtmlCtrlTest, TheParentLearnsOfADoubleClickOnTheReleaseAfterIt) {
    html.OnPageMouse(IWebPageClient::kLeftDown, 5, 5, 1);
    html.OnPageMouse(IWebPageClient::kLeftUp, 5, 5, 0);
    html.OnPageMouse(IWebPageClient::kLeftDouble, 5, 5, 1);
    html.OnPageMouse(IWebPageClient::kLeftUp, 5, 5, 0);
    QApplication::processEvents();
    EXPECT_EQ(top.messages,
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}));
    // A right click: the parent's release makes its context menu, as on Windows.
    top.messages.clear();
    html.OnPageMouse(IWebPageClient::kRightUp, 5, 5, 0);
    QApplication::processEvents();
    EXPECT_EQ(top.messages, (std::vector<UINT>{WM_RBUTTONUP, WM_CONTEXTMENU}));
    // The menu key.
    top.messages.clear();
    html.OnPageMouse(IWebPageClient::kContextMenu, 5, 5, 0);
    QApplication::processEvents();
    EXPECT_EQ(top.messages, (std::vector<UINT>{WM_CONTEXTMENU}));
}

TEST(HtmlAppAddress, ThePrefixMatchesInAnyCaseWithTheColonFourth) {
    const struct {
        const char* address;
        bool app;
        const char* rest;
    } cases[] = {{"app:open?x=1", true, "open?x=1"}, {"APP:Go", true, "Go"}, {"aPp:", true, ""},
                 {"apps:x", false, ""}, {"ap:px", false, ""}, {"app", false, ""},
                 {"file:///app:x", false, ""}};
    for (const auto& c : cases) {
        QString rest;
        EXPECT_EQ(CWebContentPage::IsAppAddress(c.address, &rest), c.app) << c.address;
        EXPECT_EQ(rest.toStdString(), c.rest) << c.address;
    }
}

}  // namespace
