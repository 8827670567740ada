// The HTML writer: the pages byte for byte (worked out from the page rules), the external
// link's address and its parameter codes, per-card page names, templates, the CSS alignment
// rules, the escaping of names and values, and failing files.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "../platform_core/ProfileFixture.h"
#include "../support/TextSupport.h"
#include "Collections.h"
#include "File.h"
#include "HtmlWriter.h"
#include "ItemProperty.h"
#include "PathUtil.h"
#include "QueltData.h"

namespace {

// The head lines of every built page up to the title's end.
std::string Head(const std::string& title) {
    // Every built page starts with these lines; the title is inserted as given, so callers pass
    // text already escaped.
    return "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=Shift_JIS\"><title>" +
           title + "</title>\r\n";
}

// The list page's built-in style; the two empty first-child rules are where the colours go when
// m_isHtmlColor is on, as the colour test checks.
const std::string kListCss =
    "table.QueltList {\r\n\tborder-collapse: collapse;\r\n}\r\n"
    "table.QueltList th {\r\n\tborder: 1px solid gray;\r\n\tpadding: 0.2em;\r\n}\r\n"
    "table.QueltList td {\r\n\tborder: 1px solid gray;\r\n\tpadding: 0.2em;\r\n}\r\n"
    "table.QueltList th:first-child {}\r\n"
    "table.QueltList td:first-child {}\r\n";

// The built-in style of the card table, used by the cards page.
const std::string kCardCss =
    "table.Quelt {\r\n\tborder-collapse: collapse;\r\n}\r\n"
    "table.Quelt td,table.Quelt th {\r\n\tborder: 1px solid gray;\r\n\tpadding: 0.2em;\r\n}\r\n";

class HtmlWriterTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // Two items; the second card's first value is empty.
        ASSERT_TRUE(data.LoadFromText("name,note\nA,1\n,<b>\n", FALSE));
        data.SetFilePath(CString((dir + "/cards.csv").c_str()));
        // A relative output name, so the pages are written beside cards.csv in the temporary
        // directory.
        Prop().m_htmlFileName = "list.html";
    }
    CQueltProperty& Prop() { return data.m_property; }
    CItemProperty& Item(int i) { return data.m_header.GetItemProperty(i); }
    std::string File(const std::string& name) { return Slurp(dir + "/" + name); }
    static std::string Str(const CString& s) { return s.ToStdString(); }
    // B turns UTF-8 into the bytes S produces, so expected text matches the page's encoded output
    // byte for byte.
    static std::string B(const char* utf8) { return S(utf8).ToStdString(); }

    CQueltData data;
};

TEST_F(HtmlWriterTest, ListPageWithClassesOffAndOnAndBothTableRets) {
    {
        CHtmlWriter w(&data);
        // WriteListPage returns 1 on success; FALSE writes no per-card pages.
        ASSERT_EQ(w.WriteListPage(FALSE), 1);
        // With classes off and no title, description, return link or style file, the page holds
        // only the built-in style, a bare table and an empty line before the body closes.
        EXPECT_EQ(File("list.html"),
                  Head("") + "<style>\r\n" + kListCss + "</style>\r\n</head>\r\n<body>\r\n" +
                      "<table>\r\n<tr><th>name</th><th>note</th></tr>\r\n"
                      "<tr><td>A</td><td>1</td></tr>\r\n" +
                      "<tr><td>" + B("　") + "</td><td>&lt;b&gt;</td></tr>\r\n</table>\r\n" +
                      "\r\n</body>\r\n</html>\r\n");
    }
    Prop().m_isHtmlClass = 1;
    Prop().m_htmlTitleStr = "T";
    Prop().m_htmlText = "D";
    Prop().m_htmlReturn = "../i.html?a=1&b=\"";
    Prop().m_htmlCss = "s.css";
    // TableRet in the profile puts a line break after each cell, as the classed rows below show.
    GetProfileStore().WriteProfileInt("Table", "TableRet", 1);
    CHtmlWriter w(&data);
    ASSERT_EQ(w.WriteListPage(FALSE), 1);
    // The return address is escaped in its attribute: & becomes &amp; and the quote &quot;.
    EXPECT_EQ(File("list.html"),
              Head("T") + "<style>\r\n" + kListCss + "</style>\r\n" +
                  "<link rel=\"stylesheet\" type=\"text/css\" href=\"s.css\">\r\n</head>\r\n<body>\r\n" +
                  "<div id=\"header\">\r\n<h1 class=\"quelttitle\">T</h1>\r\n<p class=\"quelttext\">D</p>\r\n"
                  "</div>\r\n" +
                  "<table class=\"QueltList\">\r\n"
                  "<tr class=\"ItemName\"><th class=\"Item1\">name</th>\r\n<th class=\"Item2\">note</th>\r\n</tr>\r\n"
                  "<tr class=\"Card\"><td class=\"CItem1\">A</td>\r\n<td class=\"CItem2\">1</td>\r\n</tr>\r\n" +
                  "<tr class=\"Card\"><td class=\"CItem1\">" + B("　") +
                  "</td>\r\n<td class=\"CItem2\">&lt;b&gt;</td>\r\n</tr>\r\n</table>\r\n" +
                  "<hr>\r\n<p><a href=\"../i.html?a=1&amp;b=&quot;\">" + B("戻る") + "</a></p>" +
                  "\r\n</body>\r\n</html>\r\n");
}

TEST_F(HtmlWriterTest, TitleAloneAndDescriptionAloneEachGiveAWholeHeaderBlock) {
    Prop().m_htmlTitleStr = "T";
    {
        CHtmlWriter w(&data);
        ASSERT_EQ(w.WriteListPage(FALSE), 1);
        // A title alone still gives the whole header div, holding just the h1.
        EXPECT_NE(File("list.html").find("<body>\r\n<div id=\"header\">\r\n<h1 class=\"quelttitle\">T</h1>\r\n"
                                         "</div>\r\n<table>"),
                  std::string::npos);
    }
    Prop().m_htmlTitleStr = "";
    Prop().m_htmlText = "D";
    CHtmlWriter w(&data);
    ASSERT_EQ(w.WriteListPage(FALSE), 1);
    // No title gives an empty title element, with no name put in its place.
    EXPECT_NE(File("list.html").find("<title></title>"), std::string::npos);
    EXPECT_NE(File("list.html").find("<body>\r\n<div id=\"header\">\r\n<p class=\"quelttext\">D</p>\r\n"
                                     "</div>\r\n<table>"),
              std::string::npos);
}

TEST_F(HtmlWriterTest, CardsPageOfTheAssignedCardsAndOfNone) {
    Prop().m_isHtmlClass = 1;
    Prop().m_htmlTitleStr = "T";
    Prop().m_htmlText = "D";
    CHtmlWriter w(&data);
    CUIntArray cards;
    cards.Add(1);
    // Only display row 1, the card with the empty name, is assigned.
    ASSERT_EQ(w.AssignCards(cards), 1);
    ASSERT_EQ(w.WriteCardsPage(), 1);
    // The expected cards page writes the title as a plain h1 and closes the description with
    // "</P>".
    EXPECT_EQ(File("list.html"),
              Head("T") + "<style>\r\n" + kCardCss + "</style>\r\n</head>\r\n<body>\r\n" +
                  "<h1>T</h1>\r\n<p class=\"quelttext\">D</P>\r\n" +
                  "<table class=\"Quelt\">\r\n<tr><td class=\"label\">name</td><td class=\"value\">" + B("　") +
                  "</td>\r\n</tr>\r\n<tr><td class=\"label\">note</td><td class=\"value\">&lt;b&gt;</td>\r\n"
                  "</tr>\r\n</table>\r\n" +
                  "\r\n</body>\r\n</html>\r\n");

    Prop().m_htmlTitleStr = "";
    Prop().m_htmlText = "";
    Prop().m_htmlReturn = "r.html";
    // An empty assignment is accepted; the page then holds only the return link.
    ASSERT_EQ(w.AssignCards(CUIntArray()), 1);
    ASSERT_EQ(w.WriteCardsPage(), 1);
    EXPECT_EQ(File("list.html"), Head("") + "<style>\r\n" + kCardCss + "</style>\r\n</head>\r\n<body>\r\n" +
                                     "<hr>\r\n<p><a href=\"r.html\">" + B("戻る") + "</a></p>" +
                                     "\r\n</body>\r\n</html>\r\n");
}

TEST_F(HtmlWriterTest, AssignCardsRefusesAnIndexOutsideTheDisplayList) {
    CHtmlWriter w(&data);
    CUIntArray cards;
    cards.Add(0);
    // Index 2 is outside the two displayed cards, 0 and 1, so the check fails.
    cards.Add(2);
    // Answers the error message in advance.
    host.Answer(IDOK);
    EXPECT_EQ(w.AssignCards(cards), 0);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(U(host.Questions()[0].text), "エラー：選択中カードの妥当性チェックに失敗しました");
    // The accepted card stays in the list.
    ASSERT_EQ(w.WriteCardsPage(), 1);
    // Card 0, A, is still assigned and its table written.
    EXPECT_NE(File("list.html").find("<td>A</td>"), std::string::npos);
}

TEST_F(HtmlWriterTest, PerCardPagesTheirNamesAndTheLinksToThem) {
    Prop().m_htmlCTitle = S("詳細");
    CHtmlWriter w(&data);
    // TRUE also writes one page per card, named after the list file with -card and the card's
    // 1-based number in four digits.
    ASSERT_EQ(w.WriteListPage(TRUE), 1);
    EXPECT_EQ(File("list-card0001.html"),
              Head(B("詳細")) + "</head>\r\n<body>\r\n<h1>" + B("詳細") + "</h1>\r\n" +
                  "<table>\r\n<tr><td>name</td><td>A</td>\r\n</tr>\r\n<tr><td>note</td><td>1</td>\r\n</tr>\r\n"
                  "</table>\r\n\r\n<hr>\r\n<p><a href=\"list.html\">" + B("戻る") +
                  "</a></p>\r\n</body>\r\n</html>\r\n");
    EXPECT_NE(File("list-card0002.html").find("<td>&lt;b&gt;</td>"), std::string::npos);
    const std::string list = File("list.html");
    // The per-card column comes first, headed by the m_htmlCTitle text.
    EXPECT_NE(list.find("<tr><th>" + B("詳細") + "</th>\r\n<th>name</th><th>note</th></tr>\r\n"), std::string::npos);
    EXPECT_NE(list.find("<tr><td><a href=\"list-card0001.html\">\r\n" + B("詳細") +
                        "\r\n</a></td><td>A</td><td>1</td></tr>\r\n"),
              std::string::npos);

    // The link on the second item's cell instead of a column of its own.
    Prop().m_htmlLinkItem = 2;
    // m_htmlLinkItem counts from 1, so 2 puts the link on the note cell instead of a column of its
    // own.
    EXPECT_EQ(Str(w.BuildListRow(0, TRUE)), "<tr><td>A</td><td><a href=\"list-card0001.html\">1</a></td></tr>");

    // Each case gives the bare name and the full path: the suffix goes before the last extension,
    // a name without one just gets it appended, a dot in a folder name doesn't count, and card
    // 9998 is numbered 9999.
    const struct {
        const char* file;
        int card;
        const char* name;
        const char* full;
    } names[] = {
        {"list.html", 0, "list-card0001.html", "/list-card0001.html"},
        {"out/list.v2.htm", 11, "list.v2-card0012.htm", "/out/list.v2-card0012.htm"},
        {"list", 0, "list-card0001", "/list-card0001"},
        {"out.d/list", 9998, "list-card9999", "/out.d/list-card9999"},
    };
    // A file never saved takes relative names from the documents folder.
    data.SetFilePath("");
    EXPECT_EQ(Str(w.OutputPath()), Str(GetMyDocumentsPath()) + "/list.html");
    data.SetFilePath(CString((dir + "/cards.csv").c_str()));
    // An absolute output file stays as it is.
    Prop().m_htmlFileName = CString((dir + "/abs/list.html").c_str());
    // An absolute output name is used as it is, not joined to the data file's folder.
    EXPECT_EQ(Str(w.OutputPath()), dir + "/abs/list.html");
    // Card index 1 becomes page 0002 beside the absolute list file.
    EXPECT_EQ(Str(w.CardPagePath(1, TRUE)), dir + "/abs/list-card0002.html");
    for (const auto& n : names) {
        Prop().m_htmlFileName = n.file;
        // FALSE gives the bare name used in links; TRUE gives the full path under dir.
        EXPECT_EQ(Str(w.CardPagePath(n.card, FALSE)), n.name) << n.file;
        EXPECT_EQ(Str(w.CardPagePath(n.card, TRUE)), dir + n.full) << n.file;
    }
}

TEST_F(HtmlWriterTest, TemplatesAreFilledOrWrittenUnchanged) {
    // The marker occurs twice, and each occurrence is replaced.
    Put(dir + "/t.html", "<x>%%HTML%%</x>%%HTML%%\r\n");
    // Fourteen bytes with a zero byte inside, so the template must be copied whole rather than as
    // a C string.
    Put(dir + "/plain.html", std::string("no marker\0here", 14));
    Prop().m_htmlListTemplate = "t.html";
    CHtmlWriter w(&data);
    const std::string table = Str(w.BuildListTable(FALSE));
    ASSERT_EQ(w.WriteListPage(FALSE), 1);
    EXPECT_EQ(File("list.html"), "<x>" + table + "</x>" + table + "\r\n");

    Prop().m_htmlListTemplate = "plain.html";
    ASSERT_EQ(w.WriteListPage(FALSE), 1);
    // A template without the marker is written unchanged, byte for byte.
    EXPECT_EQ(File("list.html"), std::string("no marker\0here", 14));

    Prop().m_htmlCardTemplate = "t.html";
    ASSERT_EQ(w.WriteCardPage(0, FALSE), 1);
    const std::string card = Str(w.BuildCardTable(0));
    EXPECT_EQ(File("list.html"), "<x>" + card + "</x>" + card + "\r\n");

    // The cards page fills the card template with the tables of its cards.
    CUIntArray both;
    both.Add(1);
    both.Add(0);
    ASSERT_EQ(w.AssignCards(both), 1);
    ASSERT_EQ(w.WriteCardsPage(), 1);
    // The tables follow the assignment order, card 1 then card 0.
    const std::string tables = Str(w.BuildCardTable(1)) + Str(w.BuildCardTable(0));
    EXPECT_EQ(File("list.html"), "<x>" + tables + "</x>" + tables + "\r\n");

    // A thousand markers, and an empty template.
    std::string many;
    for (int k = 0; k < 1000; ++k) many += "%%HTML%%|";
    Put(dir + "/many.html", many);
    Put(dir + "/empty.html", "");
    Prop().m_htmlListTemplate = "many.html";
    ASSERT_EQ(w.WriteListPage(FALSE), 1);
    // Each of the 1000 markers is replaced by the table and keeps its '|', so the size is 1000 ×
    // (table size + 1).
    EXPECT_EQ(File("list.html").size(), 1000 * (table.size() + 1));
    Prop().m_htmlListTemplate = "empty.html";
    ASSERT_EQ(w.WriteListPage(FALSE), 1);
    // An empty template gives an empty file.
    EXPECT_EQ(File("list.html"), "");
    Prop().m_htmlListTemplate = "t.html";

    // A missing template is reported and nothing is written.
    Prop().m_htmlListTemplate = "gone.html";
    Put(dir + "/list.html", "before");
    host.Answer(IDOK);
    EXPECT_EQ(w.WriteListPage(FALSE), 0);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_NE(host.Questions()[0].text.Find("gone.html"), -1);
    // The message names the template, and the existing list.html keeps its old contents.
    EXPECT_EQ(File("list.html"), "before");
}

TEST_F(HtmlWriterTest, ExternalLinkAddressAndParameterCodes) {
    Item(0).m_htmlLinkName = "q";
    // The link names are split on commas: %%id%% fills the placeholder of the same name in the
    // address, and n names a parameter.
    Item(1).m_htmlLinkName = "%%id%%,n";
    Prop().m_htmlParamUrl = "http://h/s/%%id%%";
    CHtmlWriter w(&data);
    // q=A from item 0; %%id%% and n both take item 1's value, 1.
    EXPECT_EQ(Str(w.BuildParamUrl(0)), "http://h/s/1?q=A&n=1");
    Prop().m_htmlParamUrl = "http://h/s?x=1";  // the placeholder is dropped
    // An address with its own query gets the parameters joined with & rather than ?.
    EXPECT_EQ(Str(w.BuildParamUrl(0)), "http://h/s?x=1&q=A&n=1");

    // Card page only, with no address: the row is still there, its address only the query,
    // and the attribute escaped.
    Prop().m_htmlParamUrl = "";
    Prop().m_htmlParamPage = 1;
    Prop().m_htmlParamTitle = "L";
    Prop().m_htmlParamStr = "go";
    // Page setting 1 is the card page only, so the list has no link column.
    EXPECT_FALSE(w.HasListLinkColumn());
    // Card 1's values, empty and "<b>", give the query "?q=&n=<b>", escaped in the attribute.
    EXPECT_EQ(Str(w.BuildCardTable(1)), "<table>\r\n<tr><td>name</td><td>" + B("　") +
                                            "</td>\r\n</tr>\r\n<tr><td>note</td><td>&lt;b&gt;</td>\r\n</tr>\r\n"
                                            "<tr><td>L</td><td><a href=\"?q=&amp;n=&lt;b&gt;\">go</a></td>\r\n"
                                            "</tr>\r\n</table>\r\n");
    // The list's link cell, upper-case with its line breaks.
    Prop().m_htmlParamPage = 2;
    // Page setting 2 puts the link cell first in each list row.
    EXPECT_EQ(Str(w.BuildListRow(0, FALSE)), "<tr><td><A href=\"?q=A&amp;n=1\">\r\ngo\r\n</A></td><td>A</td><td>1</td></tr>");

    // Codes 1 to 4 percent-encode the text's bytes in four different encodings, the space as %20;
    // codes 0 and 7 leave the text as it is.
    const std::pair<int, std::string> codes[] = {
        {0, B("あ a")},      {1, "%82%A0%20a"}, {2, "%1B%24B%24%22%1B%28B%20a"},
        {3, "%A4%A2%20a"}, {4, "%E3%81%82%20a"}, {7, B("あ a")},
    };
    for (const auto& [code, encoded] : codes) {
        Prop().m_htmlParamCode = code;
        EXPECT_EQ(Str(w.EncodeParam(S("あ a"))), encoded) << code;
    }
}

TEST_F(HtmlWriterTest, NamesAndValuesAreEscapedExceptHtmlItems) {
    ASSERT_TRUE(data.LoadFromText("a<b,u,i,j,h\n1,2,3,4,5\n", FALSE));
    const char* values[] = {"<script>\"&", "http://x/?q=\"1\"", "p\"q.png", "http://x/y.jpg", "<b>bold</b>"};
    for (int i = 0; i < 5; ++i) data.WritableAllCard(0)->SetValue(i, values[i]);
    // Only the HTML item's value goes into the page unescaped.
    Item(4).m_type = CItemProperty::kTypeHtml;
    CHtmlWriter w(&data);
    EXPECT_EQ(Str(w.BuildListRow(0, FALSE)),
              "<tr><td>&lt;script&gt;&quot;&amp;</td>"
              "<td><a href=\"http://x/?q=&quot;1&quot;\">http://x/?q=&quot;1&quot;</a></td>"
              "<td><img src=\"p&quot;q.png\"></td>"
              "<td><a href=\"http://x/y.jpg\">http://x/y.jpg</a></td>"
              "<td><b>bold</b></td></tr>");
    // Item names are escaped in the list header and in the card table alike.
    EXPECT_NE(Str(w.BuildListTable(FALSE)).find("<th>a&lt;b</th>"), std::string::npos);
    EXPECT_NE(Str(w.BuildCardTable(0)).find("<tr><td>a&lt;b</td><td>&lt;script&gt;&quot;&amp;</td>"),
              std::string::npos);
    // Per-card page names go into their attribute escaped too.
    Prop().m_htmlFileName = "a\"b.html";
    EXPECT_NE(Str(w.BuildListRow(0, TRUE)).find("<td><a href=\"a&quot;b-card0001.html\">"), std::string::npos);
}

TEST_F(HtmlWriterTest, AlignmentRulesHitTheirColumns) {
    ASSERT_TRUE(data.LoadFromText("a,b,c\n1,2,3\n", FALSE));
    Item(0).m_isHtmlListView = 0;
    Item(0).m_isHtmlCardView = 0;
    // Item 0 is hidden from both views, so its rule is left out and item 1 is nth-child(1); the
    // expected CSS writes m_align 2 as right and 1 as center.
    Item(0).m_align = 2;
    Item(1).m_align = 2;
    Item(2).m_align = 1;
    CHtmlWriter w(&data);
    EXPECT_EQ(Str(w.BuildListCss(FALSE)),
              kListCss + "table.QueltList td:nth-child(1) {\r\n\ttext-align: right;\r\n}\r\n" +
                  "table.QueltList td:nth-child(2) {\r\n\ttext-align: center;\r\n}\r\n");
    // The link column and the 詳細 column come first.
    Prop().m_htmlParamUrl = "http://h/";
    const std::string withColumns = Str(w.BuildListCss(TRUE));
    EXPECT_NE(withColumns.find("td:nth-child(3) {\r\n\ttext-align: right;"), std::string::npos);
    EXPECT_NE(withColumns.find("td:nth-child(4) {\r\n\ttext-align: center;"), std::string::npos);
    // Card rules pick the value cell of each visible item's row.
    EXPECT_EQ(Str(w.BuildCardCss()),
              kCardCss + "table.Quelt tr:nth-child(1) td:last-child {\r\n\ttext-align: right;\r\n}\r\n" +
                  "table.Quelt tr:nth-child(2) td:last-child {\r\n\ttext-align: center;\r\n}\r\n");
    // With colours, from the profile.
    Prop().m_isHtmlColor = 1;
    // Color1 from the profile colours the first label cell; value cells get #ffffff.
    GetProfileStore().WriteProfileString("Table", "Color1", "111111");
    CHtmlWriter coloured(&data);
    const std::string css = Str(coloured.BuildCardCss());
    EXPECT_NE(css.find("table.Quelt tr:first-child td:first-child {\r\n\tbackground-color: #111111;\r\n}\r\n"),
              std::string::npos);
    EXPECT_NE(css.find("table.Quelt tr td:last-child {\r\n\tbackground-color: #ffffff;\r\n}\r\n"), std::string::npos);
    EXPECT_NE(Str(coloured.BuildListCss(FALSE)).find("table.QueltList th:first-child {\r\n\tbackground-color: #111111;\r\n}"),
              std::string::npos);
}

TEST_F(HtmlWriterTest, FailingFileKeepsTheOldOneAndReports) {
    Put(dir + "/list.html", "old");
    CHtmlWriter w(&data);
    // Writes fail with ENOSPC after ten bytes; -1 turns the failure off again.
    platform_testing::FailWritesAfter(10, ENOSPC);
    host.Answer(IDOK);
    EXPECT_EQ(w.WriteListPage(FALSE), 0);
    platform_testing::FailWritesAfter(-1, 0);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_NE(host.Questions()[0].text.Find("list.html"), -1);
    // The old contents survive the failed write.
    EXPECT_EQ(File("list.html"), "old");

    // A card page that fails stops the export with one message; the list page stays.
    ASSERT_EQ(::mkdir((dir + "/list-card0001.html").c_str(), 0700), 0);
    host.Answer(IDOK);
    EXPECT_EQ(w.WriteListPage(TRUE), 0);
    ASSERT_EQ(host.Questions().size(), 2u);
    // The message starts with the counts: 2 card pages, 0 written.
    EXPECT_EQ(U(host.Questions()[1].text).rfind("カード別ページ 2 件のうち 0 件を書き込んだところで中止しました。", 0), 0u)
        << U(host.Questions()[1].text);
    // The second card page is never written.
    EXPECT_EQ(File("list-card0002.html"), "");
    EXPECT_EQ(File("list.html"), "old");
}

TEST_F(HtmlWriterTest, BadInputGivesAPage) {
    // Placeholders inside placeholders are replaced once; 300 commas give 301 empty names.
    data.WritableAllCard(0)->SetValue(1, "%%a%%");
    // 300 commas split into 301 empty names, and each empty name gives "=A".
    Item(0).m_htmlLinkName = CString(std::string(300, ','));
    Item(1).m_htmlLinkName = "%%b%%";
    Prop().m_htmlParamUrl = "u/%%b%%/%%a%%%%b%%";
    CHtmlWriter w(&data);
    const std::string url = Str(w.BuildParamUrl(0));
    // Each %%b%% is replaced by item 1's value "%%a%%" once and not scanned again, so no %%a%% is
    // filled.
    const std::string head = "u/%%a%%/%%a%%%%a%%?=A";
    EXPECT_EQ(url.substr(0, head.size()), head);
    int names = 0;
    for (std::size_t at = 0; (at = url.find("=A", at)) != std::string::npos; at += 2) ++names;
    EXPECT_EQ(names, 300);  // the split drops the empty piece after the last comma
    // 300 parameters of "=A&" less the final &, after the address and "?".
    EXPECT_EQ(url.size(), std::string("u/%%a%%/%%a%%%%a%%?").size() + 300 * 3 - 1);

    // A value of 1 MB ending in half a double-byte character, and one with a zero byte.
    std::string big(1 << 20, 'x');
    // The last byte is a lead byte of a double-byte character with nothing after it.
    big.back() = '\x82';
    data.WritableAllCard(0)->SetValue(0, big.c_str());
    Prop().m_htmlParamUrl = "";
    const std::string row = Str(w.BuildListRow(0, FALSE));
    // The row keeps the whole value, lone last byte included; comparing with == prints just the
    // size on failure, not a 1 MB string.
    EXPECT_TRUE(row == "<tr><td>" + big + "</td><td>%%a%%</td></tr>") << row.size();
}

}  // namespace
