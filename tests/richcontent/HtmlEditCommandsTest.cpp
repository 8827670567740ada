// The HTML edit commands over a fake editor: the menu built for a selection chain, the command
// table with its routed and disabled entries, the tag dialogs' write-back and the double-click
// map. Dialogs are answered in place of the user: their fields are loaded, changed by the test
// and stored, as OK would.
#include "HtmlEditCommands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "Codec932.h"
#include "CommandIds.h"
#include "HtmlElement.h"
#include "CaptionDlg.h"
#include "Dialog.h"
#include "ElementDlg.h"
#include "FontTagDlg.h"
#include "HrDlg.h"
#include "SingleTagDlg.h"
#include "StandardIds.h"
#include "TagElementDlg.h"
#include "Tbl1Dlg.h"
#include "TblAreaDlg.h"
#include "TblDataDlg.h"
#include "TblRow.h"
#include "FsizeDlg.h"
#include "ImageDlg.h"
#include "LinkDlg.h"
#include "Menu.h"
#include "QueltDocHost.h"
#include "ScriptedHost.h"
#include "TagBaseDlg.h"
#include "TagDialogIds.h"
#include "TextSupport.h"

namespace {

// tag, href and name are what Info reports and FindElement matches against; outer is the markup
// GetOuterHtml returns and SetOuterHtml overwrites.
struct EditFakeElement {
    CString tag, href, name, outer;
};

// Nothing is edited for real: each change becomes one text line in log, and the tests compare that
// log.
class FakeHtmlEditTarget : public IHtmlEditTarget {
public:
    std::vector<EditFakeElement> chain;  // innermost first; the handle is the index
    // The elements FindChild can reach, keyed by the handle of their parent in chain.
    std::map<int, std::vector<EditFakeElement>> children;
    CString selectionText, selectionHtml, controlsHtml;
    std::vector<std::string> log;
    // Counts FocusBrowser calls; CommandTable expects one for each command that logs something and
    // none otherwise.
    int focusCount = 0;

    void Log(const CString& text) { log.push_back(CStringToUtf8(text)); }
    // The index is the handle and is not checked, so it must lie inside chain.
    HtmlElementInfo Info(int i) const {
        return {i, chain[static_cast<std::size_t>(i)].tag, chain[static_cast<std::size_t>(i)].href,
                chain[static_cast<std::size_t>(i)].name};
    }
    std::vector<HtmlElementInfo> SelectionChain() override {
        std::vector<HtmlElementInfo> list;
        for (int i = 0; i < static_cast<int>(chain.size()); ++i) list.push_back(Info(i));
        return list;
    }
    // Only the wanted name is lowercased, so tags in chain must be stored in lower case to match.
    // A null name takes the innermost element. The search runs from the innermost element outward:
    // with chain {b, a}, "A" finds handle 1.
    bool FindElement(LPCTSTR name, HtmlElementInfo& found) override {
        CString wanted = name ? name : "";
        wanted.MakeLower();
        for (int i = 0; i < static_cast<int>(chain.size()); ++i) {
            if (!name || chain[static_cast<std::size_t>(i)].tag == wanted) {
                found = Info(i);
                return true;
            }
        }
        return false;
    }
    // Unlike FindElement, the name is compared as given, not lowercased.
    bool FindChild(int handle, LPCTSTR name, HtmlElementInfo& found) override {
        auto it = children.find(handle);
        if (it == children.end()) return false;
        for (std::size_t i = 0; i < it->second.size(); ++i) {
            if (it->second[i].tag == name) {
                // Each successful call appends another copy, so repeated lookups keep growing
                // chain.
                chain.push_back(it->second[i]);  // reachable by handle from now on
                found = Info(static_cast<int>(chain.size()) - 1);
                return true;
            }
        }
        return false;
    }
    CString GetOuterHtml(int h) override { return chain[static_cast<std::size_t>(h)].outer; }
    void SetOuterHtml(int h, const CString& html) override {
        chain[static_cast<std::size_t>(h)].outer = html;
        Log("outer " + chain[static_cast<std::size_t>(h)].tag + " " + html);
    }
    // Logs the names of the old attributes and the formatted new ones. For example, a cleared link
    // logs "attributes a - href title + title="t"".
    void ReplaceAttributes(int h, const CHtmlElement& before, const CHtmlElement& after) override {
        CString text = "attributes " + chain[static_cast<std::size_t>(h)].tag + " -";
        for (int i = 0; i < before.GetAttributes().GetSize(); ++i) text += " " + before.GetAttributes()[i].GetName();
        text += " +";
        for (int i = 0; i < after.GetAttributes().GetSize(); ++i) text += " " + after.GetAttributes()[i].Format();
        Log(text);
    }
    void SetInlineStyle(int h, const CString& css) override {
        Log("style " + chain[static_cast<std::size_t>(h)].tag + " " + css);
    }
    CString GetSelectionText() override { return selectionText; }
    CString GetSelectionHtml() override { return selectionHtml; }
    CString GetSelectedControlsHtml() override { return controlsHtml; }
    void SetSelectedControlsHtml(const CString& html) override { Log("controls " + html); }
    void PasteHtml(const CString& html) override { Log("paste " + html); }
    void WrapSelection(const CString& startTag) override { Log("wrap " + startTag); }
    void ToggleTag(LPCTSTR name) override { Log(CString("toggle ") + name); }
    void ExecCommand(int command) override {
        CString t;
        t.Format("exec %d", command);
        Log(t);
    }
    void ExecWithLong(int command, long value) override {
        CString t;
        t.Format("exec %d %ld", command, value);
        Log(t);
    }
    // Always reports the command as handled.
    BOOL RunEditorCommand(UINT id) override {
        CString t;
        t.Format("editor %u", id);
        Log(t);
        return TRUE;
    }
    void RunTableOperation(UINT id) override {
        CString t;
        t.Format("table %u", id);
        Log(t);
    }
    void SetTableCaption(const CString& text) override { Log("caption " + text); }
    void MakeImageSourcesRelative() override { Log("relative images"); }
    void FocusBrowser() override { ++focusCount; }
    // With no window, dialogs and questions open without a parent.
    CWnd* GetWindow() override { return nullptr; }
};

// The commands with the dialogs answered by the test.
class AnsweringEditCommands : public HtmlEditCommands {
public:
    using HtmlEditCommands::HtmlEditCommands;
    // Called between LoadAttributes and StoreAttributes. An empty function accepts the loaded
    // values as they are.
    std::function<bool(CTagBaseDlg&)> answer;  // false: Cancel
    // EditStyleText adds "style ..." entries here as well.
    std::vector<std::string> dialogs;          // the tag of each dialog run
    CString styleAnswer;
    bool styleOk = true;
    // The colour ChooseColor hands back, as if the user picked it.
    COLORREF colour = 0;
    // Records the colour the command opened the chooser with. 1 is the "not asked" mark that
    // EveryMenuEntry resets and checks.
    COLORREF initialColour = 1;

    // Counts dialogs that are not tag dialogs too; those are cancelled at once.
    int dialogRuns = 0;                        // every dialog run, tag dialogs or not

protected:
    // Plays the user's OK without showing anything: the tag's values go into the fields, answer
    // may change them, and they are written back to m_tag.
    INT_PTR RunDialog(CDialog& dialog) override {
        ++dialogRuns;
        auto* tagDialog = dynamic_cast<CTagBaseDlg*>(&dialog);
        if (!tagDialog) return IDCANCEL;
        dialogs.push_back(CStringToUtf8(tagDialog->m_tag.GetStartTag()));
        tagDialog->LoadAttributes();
        if (answer && !answer(*tagDialog)) return IDCANCEL;
        tagDialog->StoreAttributes();
        return IDOK;
    }
    // Always succeeds, so the command always goes on with colour.
    BOOL ChooseColor(COLORREF& color) override {
        initialColour = color;
        color = colour;
        return TRUE;
    }
    // Shows the test the declarations the element already had, then replaces them. styleOk false
    // acts as Cancel.
    BOOL EditStyleText(CString& declarations) override {
        dialogs.push_back("style " + CStringToUtf8(declarations));
        declarations = styleAnswer;
        return styleOk;
    }
};

class HtmlEditCommandsTest : public ::testing::Test {
protected:
    FakeHtmlEditTarget editor;
    // The document path becomes the image dialog's m_basePath, which ImagesAndRules checks.
    AnsweringEditCommands commands{editor, "/home/u/cards/a.qcsv"};
    // Questions the commands ask are recorded in Questions and answered from the replies queued
    // with Answer.
    CScriptedHost host;
    std::vector<std::string> Log() const { return editor.log; }
};

// The labels and ids of a menu, submenus in brackets, separators as "-".
std::string DescribeMenu(CMenu& menu, int from) {
    // Recursive; every entry ends in a space, so a submenu's list ends with " ]".
    std::string out;
    for (int i = from; i < static_cast<int>(menu.GetMenuItemCount()); ++i) {
        const UINT id = menu.GetMenuItemID(i);
        CString label;
        menu.GetMenuString(static_cast<UINT>(i), label, MF_BYPOSITION);
        // An id of 0 marks a separator.
        if (id == 0) {
            out += "- ";
        } else if (id == static_cast<UINT>(-1)) {
            out += CStringToUtf8(label) + "[" + DescribeMenu(*menu.GetSubMenu(i), 0) + "] ";
        } else {
            out += CStringToUtf8(label) + ":" + std::to_string(id) +
                   ((menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) ? "(off)" : "") + " ";
        }
    }
    return out;
}

// Handles are 0, 1, ... in the order given, innermost first, with empty href and name.
std::vector<HtmlElementInfo> MenuChain(std::initializer_list<const char*> tags) {
    std::vector<HtmlElementInfo> chain;
    for (const char* t : tags) chain.push_back({static_cast<int>(chain.size()), t, "", ""});
    return chain;
}

// Each recognised element appends a group that starts with a separator. Cell operations always go
// in a submenu. Row operations go in a submenu only when a cell is inside the row, and the caption
// entry appears only when the table itself is innermost. An a with neither href nor name still
// adds its separator, while unknown tags add nothing.
TEST_F(HtmlEditCommandsTest, MenuGroupsFollowTheSelectionChain) {
    const std::string cell =
        "- セルの設定...:33171 セルの操作[この左にセルの挿入:33214 この右にセルの挿入:33215 "
        "この左に列の挿入:33220 この右に列の挿入:33221 このセルの削除...:33218 この列の削除...:33219 ] ";
    const std::string rowInSubmenu =
        "- 行の設定...:33170 行の操作[この上に行の挿入:33212 この下に行の挿入:33213 この行の削除...:33217 ] ";
    const std::string table = "- テーブルの設定...:33169 ";
    struct Case {
        const char* what;
        std::vector<HtmlElementInfo> chain;
        std::string appended;
    } cases[] = {
        {"nested table", MenuChain({"td", "tr", "tbody", "table", "td", "tr", "tbody", "table", "body", "html"}),
         cell + rowInSubmenu + table + cell + rowInSubmenu + table},
        {"tr innermost", MenuChain({"tr", "table"}),
         "- 行の設定...:33170 この上に行の挿入:33212 この下に行の挿入:33213 この行の削除...:33217 "
         "- テーブルの設定...:33169 "},
        {"table innermost", MenuChain({"table"}), "- テーブルの設定...:33169 テーブル題名の設定...:33173 "},
        {"a with href and name", {{0, "a", "x.html", "n"}},
         "- リンクの設定...:33204 リンクの解除...:33206 アンカー設定...:33166 アンカー設定の解除...:33206 "},
        {"a with neither", {{0, "a", "", ""}}, "- "},
        {"strong and marquee are off", MenuChain({"strong", "marquee", "b", "h2", "span"}),
         "- より強い強調の解除:33156(off) - 文字のスクロールの設定...:33182(off) - 太字の解除:33153 "
         "- 見出しの設定...:33152 見出し設定の解除...:33226 - 部分スタイルの設定...:33190 部分スタイルの解除...:33223 "},
        {"unknown tags add nothing", MenuChain({"abbr", "body"}), ""},
    };
    // The menu is reloaded for every case so that groups from one case do not carry into the next.
    for (const Case& c : cases) {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(130));
        CMenu* popup = menu.GetSubMenu(0);
        ASSERT_NE(popup, nullptr);
        // BuildMenu appends after the resource's own entries, so only what it added is compared.
        const int fixed = static_cast<int>(popup->GetMenuItemCount());
        commands.BuildMenu(*popup, c.chain);
        EXPECT_EQ(DescribeMenu(*popup, fixed), c.appended) << c.what;
    }
}

// With an empty chain only the resource's fixed entries remain. The listed ids must show "(off)".
// The last two patterns end in a space right after the id, so those two must show enabled.
TEST_F(HtmlEditCommandsTest, TheFixedMenuShowsDeadEntriesDisabled) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(130));
    CMenu* popup = menu.GetSubMenu(0);
    commands.BuildMenu(*popup, {});
    const std::string all = DescribeMenu(*popup, 0);
    // Each string is searched for as a substring of the whole menu description.
    for (const char* dead : {":33156(off)", ":33164(off)", ":33168(off)", ":33175(off)", ":33182(off)",
                             ":33195(off)", ":33209(off)", "項目のプロパティ(&P)...:33007 ",
                             "左寄せ(&H):33177 "})
        EXPECT_NE(all.find(dead), std::string::npos) << dead;
}

// One b element is around the selection, so ID_HTML_BOLD toggles it. Each id maps to exactly the
// log lines listed.
TEST_F(HtmlEditCommandsTest, CommandTable) {
    editor.chain = {{"b", "", "", "<b>"}};
    struct Case {
        UINT id;
        std::vector<std::string> log;
    } cases[] = {
        {ID_EDIT_CUT, {"exec 16"}},         {ID_EDIT_COPY, {"exec 15"}},          {ID_EDIT_PASTE, {"exec 26"}},
        {ID_HTML_BOLD, {"toggle b"}},        {ID_HTML_EMPHASIS, {"exec 56"}},          {ID_HTML_PREFORMATTED, {"toggle pre"}},
        {ID_HTML_LINE_BREAK, {"paste <br>"}},      {ID_HTML_CLEAR_BREAK, {"paste <br clear=all>"}}, {ID_HTML_INDENT, {"toggle ul"}},
        {ID_HTML_ITEMIZE, {"exec 2185"}},       {ID_HTML_STRIKE, {"exec 91"}},          {ID_HTML_FONT_NAME, {"exec 90"}},
        {ID_HTML_ROW_INSERT_ABOVE, {"table 33212"}},     {ID_HTML_CELL_MERGE_RIGHT, {"table 33216"}},      {ID_HTML_COLUMN_INSERT_RIGHT, {"table 33221"}},
        // Only the editor's own table handles these: they run on the editor.
        {ID_HTML_ALIGN_LEFT, {"editor 33177"}},    {ID_HTML_RULE, {"editor 33151"}},     {ID_HTML_UNDERLINE, {"editor 33191"}},
        // No handler anywhere.
        {ID_HTML_STRONG, {}},                  {ID_HTML_STYLE_LIST, {}},
        // A dismissed menu.
        {0, {}},
    };
    for (const Case& c : cases) {
        editor.log.clear();
        editor.focusCount = 0;
        commands.Execute(c.id);
        EXPECT_EQ(Log(), c.log) << c.id;
        // The browser gets the focus back exactly when the command did something.
        EXPECT_EQ(editor.focusCount, c.log.empty() ? 0 : 1) << c.id;
    }
}

// Every entry the menu can show, for any element around the selection, is the editor's own (it
// acts on the editor, opens a dialog or asks first), shown disabled, or passed on to the main
// window; only ID_ITEM_PROPERTIES is passed on, and the card form handles it there.
TEST_F(HtmlEditCommandsTest, EveryMenuEntryIsTheEditorsOwnDisabledOrPassedOn) {
    // Every tag that adds a menu group is put in one chain, so the menu holds every entry it can
    // show.
    const char* tags[] = {"td", "th", "tr", "table", "img", "a", "hr", "font", "h1", "marquee",
                          "span", "div", "p", "b", "i", "em", "strong", "u", "strike", "tt",
                          "sup", "sub", "big", "small", "blockquote", "center"};
    // Only "a" starts with 'a' among these tags, so only the link gets an href and a name, which
    // brings in both its link and anchor entries.
    for (const char* t : tags)
        editor.chain.push_back({t, *t == 'a' ? "x.html" : "", *t == 'a' ? "top" : "", CString("<") + t + ">"});
    // With a selection, commands that need one go on to their dialog instead of stopping at a
    // question.
    editor.selectionText = editor.selectionHtml = "x";
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(130));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    commands.BuildMenu(*popup, editor.SelectionChain());
    std::set<UINT> ids;
    // Walks submenus recursively, skipping separators.
    const std::function<void(CMenu&)> collect = [&](CMenu& m) {
        for (int i = 0; i < static_cast<int>(m.GetMenuItemCount()); ++i) {
            const UINT id = m.GetMenuItemID(i);
            if (id == static_cast<UINT>(-1))
                collect(*m.GetSubMenu(i));
            else if (id != 0)
                ids.insert(id);
        }
    };
    collect(*popup);
    ASSERT_TRUE(ids.count(ID_ITEM_PROPERTIES) && ids.count(ID_HTML_TABLE_DATA));
    // Unscripted questions take their default button.
    host.OnUnscripted([](const std::string&) {});  // questions take their default button
    // Every dialog is cancelled, so no command goes further than showing that it handled the id.
    commands.answer = [](CTagBaseDlg&) { return false; };
    commands.styleOk = false;
    std::set<UINT> passedOn;
    for (UINT id : ids) {
        editor.log.clear();
        commands.dialogs.clear();
        commands.dialogRuns = 0;
        commands.initialColour = 1;
        const std::size_t asked = host.Questions().size();
        commands.Execute(id);
        // Any trace counts as handling: a logged edit, a dialog of any kind, a style dialog, a
        // question, or the colour chooser (initialColour moved off 1).
        const bool own = !editor.log.empty() || commands.dialogRuns > 0 || !commands.dialogs.empty() ||
                         host.Questions().size() > asked || commands.initialColour != 1;
        if (!own && !HtmlEditCommands::IsDeadCommand(id)) passedOn.insert(id);
    }
    // ID_ITEM_PROPERTIES must be the only id that leaves no trace and is not a dead command.
    EXPECT_EQ(passedOn, std::set<UINT>{ID_ITEM_PROPERTIES});
}

// The chain holds an element for each command, so every one of them reaches its question.
TEST_F(HtmlEditCommandsTest, QuestionsAnsweredNoChangeNothing) {
    editor.chain = {{"td", "", "", "<td>"}, {"tr", "", "", "<tr>"}, {"table", "", "", "<table>"},
                    {"p", "", "", "<p>"},   {"span", "", "", "<span>"}, {"div", "", "", "<div>"},
                    {"font", "", "", "<font>"}, {"h2", "", "", "<h2>"}, {"a", "x", "", "<a href=x>"}};
    const UINT asked[] = {ID_HTML_ROW_DELETE, ID_HTML_CELL_DELETE, ID_HTML_COLUMN_DELETE, ID_HTML_FONT_REMOVE, ID_HTML_SPAN_STYLE_REMOVE, ID_HTML_BLOCK_REMOVE, ID_HTML_PARAGRAPH_REMOVE, ID_HTML_HEADING_REMOVE, ID_HTML_UNLINK};
    // One No is queued for each question, in order, before any command runs.
    for (std::size_t i = 0; i < std::size(asked); ++i) host.Answer(IDNO);
    for (UINT id : asked) commands.Execute(id);
    EXPECT_TRUE(Log().empty());
    ASSERT_EQ(host.Questions().size(), 9u);
    EXPECT_EQ(CStringToUtf8(host.Questions()[2].text), "この列を削除しますか？");
    EXPECT_EQ(CStringToUtf8(host.Questions()[7].text), "見出し設定を解除しますか？");
    EXPECT_EQ(CStringToUtf8(host.Questions()[8].text), "リンクを解除しますか？");

    // Answered Yes, the commands act: the column goes through the table operation, and the heading
    // and the link are toggled off.
    const UINT removed[] = {ID_HTML_COLUMN_DELETE, ID_HTML_HEADING_REMOVE, ID_HTML_UNLINK};
    for (std::size_t i = 0; i < std::size(removed); ++i) host.Answer(IDYES);
    for (UINT id : removed) commands.Execute(id);
    // The heading's tag comes back in upper case although the chain stores "h2".
    EXPECT_EQ(Log(), (std::vector<std::string>{"table 33219", "toggle H2", "toggle a"}));
}

// Without the element to remove, these commands neither ask nor act.
TEST_F(HtmlEditCommandsTest, NoElementNoQuestion) {
    commands.Execute(ID_HTML_FONT_REMOVE);
    commands.Execute(ID_HTML_UNLINK);
    commands.Execute(ID_HTML_HEADING_REMOVE);
    EXPECT_TRUE(host.Questions().empty());
    // An a with a name but no href is asked about as an anchor, not a link.
    editor.chain = {{"a", "", "top", "<a name=top>"}};
    host.Answer(IDYES);
    commands.Execute(ID_HTML_UNLINK);
    EXPECT_EQ(CStringToUtf8(host.Questions()[0].text), "アンカー設定を解除しますか？");
}

// Inside an a, the dialog's result is diffed into the element's attributes. With no a around the
// selection, a new upper-case start tag wraps the selection instead. On Cancel nothing is written.
TEST_F(HtmlEditCommandsTest, EditTagDiffsTheAttributesOrWrapsTheSelection) {
    editor.chain = {{"b", "", "", "<b>"}, {"a", "a.html", "", "<a href=\"a.html\" title=t>x</a>"}};
    commands.answer = [](CTagBaseDlg& d) {
        static_cast<CLinkDlg&>(d).m_fields.link = "";  // the address cleared
        return true;
    };
    // With the address cleared, href is dropped and title is kept, re-quoted.
    commands.Execute(ID_HTML_LINK);
    EXPECT_EQ(Log(), (std::vector<std::string>{"attributes a - href title + title=\"t\""}));

    editor.log.clear();
    editor.chain = {{"b", "", "", "<b>"}};
    commands.answer = [](CTagBaseDlg& d) {
        static_cast<CLinkDlg&>(d).m_fields.link = "b.html";
        return true;
    };
    commands.Execute(ID_HTML_LINK);
    EXPECT_EQ(Log(), (std::vector<std::string>{"wrap <A HREF=\"b.html\">"}));

    editor.log.clear();
    commands.answer = [](CTagBaseDlg&) { return false; };
    commands.Execute(ID_HTML_LINK);
    EXPECT_TRUE(Log().empty());
}

// The level field counts from zero: 4 gives H5. Only the start tag is rebuilt: align goes and id
// is re-quoted, while the content and the old </h3> end tag stay as they were.
TEST_F(HtmlEditCommandsTest, HeadingKeepsTheOldEndTagAndNeedsASelection) {
    editor.chain = {{"b", "", "", "<b>"}, {"h3", "", "", "<h3 align=left id=h>Title <b>x</b></h3>"}};
    commands.answer = [](CTagBaseDlg& d) {
        static_cast<CFsizeDlg&>(d).m_fields.level = 4;
        return true;
    };
    commands.Execute(ID_HTML_HEADING);
    // The whole outer HTML is replaced through SetOuterHtml.
    EXPECT_EQ(Log(), (std::vector<std::string>{"outer h3 <H5 id=\"h\">Title <b>x</b></h3>"}));

    editor.log.clear();
    editor.chain = {{"p", "", "", "<p>"}};
    host.Answer(IDOK);
    commands.Execute(ID_HTML_HEADING);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(CStringToUtf8(host.Questions()[0].text), "範囲を選択してください");
    // With text selected and the dialog accepted unchanged, the default level wraps the selection
    // in H1.
    editor.selectionText = "words";
    commands.answer = {};
    commands.Execute(ID_HTML_HEADING);
    EXPECT_EQ(Log(), (std::vector<std::string>{"wrap <H1>"}));
}

// The style dialog opens on the element's current declarations. The result is set as that
// element's inline style, or wraps the selected HTML in a new div or span.
TEST_F(HtmlEditCommandsTest, StylesEditTheElementOrWrapTheSelection) {
    commands.styleAnswer = "color: red;";
    editor.chain = {{"b", "", "", "<b>"}, {"p", "", "", "<p style=\"margin: 0;\">t</p>"}};
    // The dialog was shown "margin: 0;", the p's current style; dialogs.front checks this.
    commands.Execute(ID_HTML_BLOCK_STYLE);  // no div: the paragraph
    editor.chain = {{"p", "", "", "<p>"}, {"div", "", "", "<div class=c>"}};
    // Only the first block element from the inside is skipped for an outer div.
    commands.Execute(ID_HTML_PARAGRAPH_STYLE);  // a div wins over the inner paragraph
    editor.chain = {{"body", "", "", "<body>"}};
    host.Answer(IDOK);
    commands.Execute(ID_HTML_BLOCK_STYLE);  // nothing selected
    editor.selectionHtml = "<i>x</i>";
    commands.Execute(ID_HTML_BLOCK_STYLE);
    commands.Execute(ID_HTML_SPAN_STYLE);
    EXPECT_EQ(Log(), (std::vector<std::string>{"style p color: red;", "style div color: red;",
                                                "wrap <div style=\"color: red;\">",
                                                "wrap <span style=\"color: red;\">"}));
    EXPECT_EQ(commands.dialogs.front(), "style margin: 0;");
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(CStringToUtf8(host.Questions()[0].text), "スタイル設定を行う部分を選択してください");
}

// Only the innermost element is looked at: a b inside a td opens nothing, and neither does
// Execute(0).
TEST_F(HtmlEditCommandsTest, DoubleClickOpensTheDialogOfTheInnermostElementOnly) {
    editor.chain = {{"b", "", "", "<b>"}, {"td", "", "", "<td>"}};
    commands.Execute(0);
    commands.OnDoubleClick();
    EXPECT_TRUE(commands.dialogs.empty());

    // An a with both href and name opens two dialogs, each on the same re-quoted start tag.
    editor.chain = {{"a", "x.html", "n", "<a href=\"x.html\" name=n>"}};
    commands.OnDoubleClick();
    EXPECT_EQ(commands.dialogs, (std::vector<std::string>{"<a href=\"x.html\" name=\"n\">", "<a href=\"x.html\" name=\"n\">"}));

    struct Case {
        const char* tag;
        const char* outer;
    } cases[] = {{"td", "<td>"}, {"th", "<th>"}, {"tr", "<tr>"}, {"table", "<table>"}, {"hr", "<hr>"},
                 {"font", "<font>"}, {"h4", "<h4>"}, {"div", "<div>"}};
    for (const Case& c : cases) {
        commands.dialogs.clear();
        editor.chain = {{c.tag, "", "", c.outer}};
        // For hr, the selected control's markup is supplied too.
        editor.controlsHtml = c.tag == std::string("hr") ? "<hr>" : "";
        commands.OnDoubleClick();
        EXPECT_EQ(commands.dialogs.size(), 1u) << c.tag;
    }
}

// A selected image is edited in place: its attributes are re-quoted and ALT is appended in upper
// case. Then its sources are made relative. With no control selected, the rule dialog pastes a new
// HR.
TEST_F(HtmlEditCommandsTest, ImagesAndRulesReplaceTheSelectedControlOrPaste) {
    editor.controlsHtml = "<IMG src=\"a.gif\" onload=f()>";
    commands.answer = [](CTagBaseDlg& d) {
        EXPECT_EQ(static_cast<CImageDlg&>(d).m_basePath, "/home/u/cards/a.qcsv");
        static_cast<CImageDlg&>(d).m_fields.alt = "A";
        return true;
    };
    commands.Execute(ID_HTML_IMAGE);
    editor.controlsHtml = "";
    commands.answer = {};
    commands.Execute(ID_HTML_RULE_SETTINGS);
    EXPECT_EQ(Log(), (std::vector<std::string>{"controls <IMG src=\"a.gif\" onload=\"f()\" ALT=\"A\">",
                                                "relative images", "paste <HR>"}));
}

// Outside a table the command returns without giving the focus back.
TEST_F(HtmlEditCommandsTest, CaptionEditsTheTablesCaptionOrAsksForOne) {
    commands.Execute(ID_HTML_TABLE_CAPTION);  // outside a table: nothing, and the focus stays
    EXPECT_EQ(editor.focusCount, 0);

    editor.chain = {{"td", "", "", "<td>"}, {"table", "", "", "<table>"}};
    // Handle 1 is the table, so FindChild finds its caption there and adds it to the chain.
    editor.children[1] = {{"caption", "", "", "<caption align=top>T</caption>"}};
    commands.answer = [](CTagBaseDlg& d) {
        static_cast<CCaptionDlg&>(d).m_fields.align = 2;
        return true;
    };
    commands.Execute(ID_HTML_TABLE_CAPTION);
    EXPECT_EQ(Log(), (std::vector<std::string>{"attributes caption - align + align=\"bottom\""}));
    EXPECT_EQ(editor.focusCount, 1);
}

// The chooser opens on black (initialColour 0). Red in the low byte gives 255 as the exec value.
TEST_F(HtmlEditCommandsTest, ColourStartsOnBlackAndTheWizardPastesItsTable) {
    commands.colour = RGB(255, 0, 0);
    commands.Execute(ID_HTML_FONT_COLOR);
    EXPECT_EQ(Log(), (std::vector<std::string>{"exec 55 255"}));
    EXPECT_EQ(commands.initialColour, 0u);
}

}  // namespace

namespace {

// One of each tag dialog, in the order of their layouts' ids.
struct EveryTagDialog {
    // Construction order has no effect on the expected ids: each list below gives its own order.
    CFsizeDlg heading;
    CImageDlg image;
    CLinkDlg link;
    CHrDlg rule;
    CTblAreaDlg table;
    CTblRow row;
    CTblDataDlg cell;
    CCaptionDlg caption;
    CFontTagDlg font;
    CSingleTagDlg single{"NAME", "p"};
};

// Every tag dialog opens from its layout with the tag's values in its controls.
TEST(TagDialogsTest, EachLayoutOpensWithTheTagsValues) {
    CScriptedHost host;
    std::vector<UINT> opened;
    CString shownSrc;
    // Records the layout each dialog opens and cancels it. For the image layout it also reads
    // control 1110, which must show the src.
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        opened.push_back(id);
        if (id == 1641) d.GetDlgItem(1110)->GetWindowText(shownSrc);
        d.ClickButton(IDCANCEL);
    });
    EveryTagDialog t;
    // Only the image dialog gets a tag here, so shownSrc has a value to compare.
    t.image.m_tag.ConstructFromTag("<img src=\"a.gif\">");
    CTbl1Dlg wizard;
    CTagElementDlg all;
    CElementDlg one;
    // Opened image first, so the expected ids start with 1641 and then count up from 1640.
    for (CDialog* d : std::initializer_list<CDialog*>{&t.image, &t.heading, &t.link, &t.rule,
                                                      &t.table, &t.row, &t.cell, &t.caption,
                                                      &t.font, &t.single, &wizard, &all, &one})
        EXPECT_EQ(d->DoModal(), IDCANCEL);
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(opened, (std::vector<UINT>{1641, 1640, 1642, 1643, 1644, 1645, 1646, 1647, 1648, 1649, 1650, 1585, 1586}));
    EXPECT_EQ(shownSrc, "a.gif");
    // No question asked means no dialog complained while opening or cancelling.
    EXPECT_TRUE(host.Questions().empty());
}

}  // namespace

namespace {

// ヘルプ... and F1 open each tag dialog's own topic; the one-attribute dialog has none of its own.
TEST(TagDialogsTest, HelpAndF1OpenTheDialogsTopic) {
    CScriptedHost host;
    // Stands in for the document host and records each help topic asked for.
    struct : IQueltDocHost {
        std::vector<UINT> topics;
        void ShowHelpTopic(HelpTopic topic) override { topics.push_back(static_cast<UINT>(topic)); }
    } help;
    // The previous host is kept so it can be put back at the end.
    IQueltDocHost* previous = SetQueltDocHost(&help);
    // Each dialog gets the help button, then F1 on its OK button, so each should record its topic
    // twice.
    platform_testing::SetDialogObserver([](UINT, CDialog& d) {
        d.ClickButton(tagdlg::kHelp);
        // The dialog is made active first so the key reaches it.
        QApplication::setActiveWindow(d.GetWidget());
        CWnd* ok = d.GetDlgItem(IDOK);
        ok->SetFocus();
        QTest::keyClick(ok->GetWidget(), Qt::Key_F1);
        d.ClickButton(IDCANCEL);
    });
    EveryTagDialog t;
    // The one-attribute dialog uses topic 0.
    const std::pair<CTagBaseDlg*, UINT> cases[] = {
        {&t.heading, 48}, {&t.image, 113}, {&t.link, 115},    {&t.rule, 43}, {&t.table, 96},
        {&t.row, 97},     {&t.cell, 98},   {&t.caption, 100}, {&t.font, 49}, {&t.single, 0}};
    for (const auto& [dialog, topic] : cases) {
        help.topics.clear();
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
        EXPECT_EQ(help.topics, (std::vector<UINT>{topic, topic})) << "topic " << topic;
    }
    platform_testing::SetDialogObserver(nullptr);
    // Restored before the next test.
    SetQueltDocHost(previous);
    EXPECT_TRUE(host.Questions().empty());
}

// Alt with a label's letter, as a keyboard sends it, moves to the control after the label: in
// the heading dialog "ﾃｷｽﾄの位置(&T)" leads to its combo box, in the attribute dialog "内容(&V):"
// and "名前(&E):" to their edits.
TEST(TagDialogsTest, ALabelsLetterWithAltMovesToTheControlAfterIt) {
    CScriptedHost host;
    // Layout id, then each Alt key and the control id the focus should land on.
    const std::map<UINT, std::vector<std::pair<Qt::Key, int>>> keys = {
        {1640, {{Qt::Key_T, 1112}}}, {1586, {{Qt::Key_V, 1154}, {Qt::Key_E, 1187}}}};
    std::map<UINT, std::vector<int>> reached;  // the control with the focus after each key
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        d.GetWidget()->activateWindow();
        // Key routing for Alt shortcuts needs the dialog to be the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.GetWidget()));
        for (const auto& [key, wanted] : keys.at(id)) {
            // The event text is the lower-case letter, as a keyboard sends it.
            const QString letter = QString(QChar(static_cast<char16_t>(key))).toLower();
            QWidget* from = QApplication::focusWidget();
            // The presses go to the widget focused before the key, the releases to the one focused
            // after, as on a real keyboard.
            QTest::sendKeyEvent(QTest::Press, from, Qt::Key_Alt, QString(), Qt::AltModifier);
            QTest::sendKeyEvent(QTest::Press, from, key, letter, Qt::AltModifier);
            QWidget* to = QApplication::focusWidget();
            QTest::sendKeyEvent(QTest::Release, to, key, letter, Qt::AltModifier);
            QTest::sendKeyEvent(QTest::Release, to, Qt::Key_Alt, QString(), Qt::NoModifier);
            // A combo box's edit is a window of its own inside the combo box.
            CWnd* focus = CWnd::GetFocus();
            while (focus && focus->GetParent() != &d) focus = focus->GetParent();
            // 0 when the focus is no longer inside the dialog.
            reached[id].push_back(focus ? focus->GetDlgCtrlID() : 0);
        }
        d.ClickButton(IDCANCEL);
    });
    CFsizeDlg heading;
    EXPECT_EQ(heading.DoModal(), IDCANCEL);
    CElementDlg attribute;
    EXPECT_EQ(attribute.DoModal(), IDCANCEL);
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(reached[1640], std::vector<int>{1112});
    EXPECT_EQ(reached[1586], (std::vector<int>{1154, 1187}));
    EXPECT_TRUE(host.Questions().empty());
}

// OK on a tag dialog that shows lengths in number fields: a length the field cannot show
// exactly comes back as it stood, byte for byte; one it shows exactly follows the dialog's own
// rules (0 removes, COLSPAN 1 goes); a field the user changed is written as the dialog writes it.
TEST(TagDialogsTest, OkGivesBackEachLengthAsItStoodUnlessItsFieldWasChanged) {
    // Each case opens one dialog on a tag and, if field is set, types into that field before OK.
    // The start tag it writes back is then compared.
    CScriptedHost host;
    enum Kind { kImage, kRule, kCell, kTable };
    const struct {
        Kind kind;
        const char* tag;
        // A control id in the dialog's layout.
        int field;  // a field the user types into, 0 for none
        const char* typed;
        const char* back;
    } cases[] = {
        {kImage, "<img src=\"a.gif\" width=\"50%\">", 0, "", "<img src=\"a.gif\" width=\"50%\">"},
        {kImage, "<img width=\"12.5%\" height=\"1e3\">", 0, "", "<img width=\"12.5%\" height=\"1e3\">"},
        {kImage, "<img width=\"99999999999\" vspace=\"3000000000\" hspace=\"-2\">", 0, "",
         "<img width=\"99999999999\" vspace=\"3000000000\" hspace=\"-2\">"},
        {kImage, "<img border width=' 40'>", 0, "", "<img border width=' 40'>"},
        {kImage, "<img vspace=\"0\" border=\"0\" width=\"40\">", 0, "", "<img border=\"0\" width=\"40\">"},
        {kImage, "<img width=\"50%\">", tagdlg::kWidth, "60", "<img width=\"60\">"},
        {kImage, "<img border=\"1e3\">", tagdlg::kBorder, "2", "<img border=\"2\">"},
        {kRule, "<hr size=\"2.5\" width=\"12.5%\">", 0, "", "<hr size=\"2.5\" width=\"12.5%\">"},
        {kRule, "<hr size=\"5%\" width=\"-5\">", 0, "", "<hr size=\"5%\" width=\"-5\">"},
        {kRule, "<hr width=\"80%\">", 0, "", "<hr width=\"80%\">"},
        {kRule, "<hr width=\"12.5%\">", tagdlg::kWidth, "30", "<hr width=\"30%\">"},
        {kCell, "<td width=\"1e3\" height=\"50.5%\">", 0, "", "<td width=\"1e3\" height=\"50.5%\">"},
        {kCell, "<td width=\"50%\" colspan=\"1\">", 0, "", "<td width=\"50%\">"},
        {kCell, "<td width=\"1e3\">", tagdlg::kWidth, "5", "<td width=\"5\">"},
        {kTable, "<table width=\"12.5%\" border=\"1e3\">", 0, "", "<table width=\"12.5%\" border=\"1e3\">"},
    };
    // A fresh dialog for each case, so no value carries over.
    for (const auto& c : cases) {
        std::unique_ptr<CTagBaseDlg> dlg;
        switch (c.kind) {
            case kImage: dlg = std::make_unique<CImageDlg>(); break;
            case kRule: dlg = std::make_unique<CHrDlg>(); break;
            case kCell: dlg = std::make_unique<CTblDataDlg>(); break;
            case kTable: dlg = std::make_unique<CTblAreaDlg>(); break;
        }
        // The tag is parsed before DoModal, so the fields open on its values.
        dlg->m_tag.ConstructFromTag(c.tag);
        platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
            if (c.field) d.GetDlgItem(c.field)->SetWindowText(c.typed);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(dlg->DoModal(), IDOK) << c.tag;
        platform_testing::SetDialogObserver(nullptr);
        // Untouched lengths come back byte for byte, such as 12.5%, 1e3 or ' 40'. vspace 0 and
        // colspan 1 are dropped, while border 0 stays. A rule width typed as 30 comes back as 30%.
        EXPECT_EQ(U(dlg->m_tag.GetStartTag()), c.back) << c.tag;
    }
    EXPECT_TRUE(host.Questions().empty());
}

}  // namespace
