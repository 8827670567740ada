// Local file links turned into relative ones, and elements taken from the page.
#include <gtest/gtest.h>

#include <QApplication>

#include "FakeWebPage.h"
#include "HtmlCtrl.h"
#include "HtmlLinks.h"
#include "TextSupport.h"

namespace {

// Only file URLs with three slashes and a local path give a relative link, with percent escapes
// decoded, as %20 turning into a space in ../pic s/x.png. A host-named file URL, an http URL or a
// value already relative returns false and leaves the link empty.
TEST(HtmlLinks, OnlyFileUrlsWithThreeSlashesBecomeRelative) {
    const CString doc = S("/home/u/カード/cards.csv");
    const struct {
        const char* value;
        bool local;
        const char* link;
    } cases[] = {
        {"file:///home/u/%E3%82%AB%E3%83%BC%E3%83%89/img/a.png", true, "img/a.png"},
        {"file:///home/u/pic%20s/x.png", true, "../pic s/x.png"},
        {"file:///home/u/カード/same.html", true, "same.html"},
        {"file://host/share/x.png", false, ""},
        {"http://example.com/x.png", false, ""},
        {"img/a.png", false, ""},
    };
    for (const auto& c : cases) {
        CString link;
        EXPECT_EQ(htmllinks::RelativeLocalLink(doc, S(c.value), link) != FALSE, c.local) << c.value;
        EXPECT_EQ(U(link), c.link) << c.value;
    }
    // LinkAttributeOf names the attribute that holds a tag's link, and returns null for a tag it
    // does not handle, such as link.
    EXPECT_STREQ(htmllinks::LinkAttributeOf("a"), "href");
    EXPECT_STREQ(htmllinks::LinkAttributeOf("input"), "src");
    EXPECT_EQ(htmllinks::LinkAttributeOf("link"), nullptr);
}

// The fake page answers scripts: the chain query gives a td inside a table with a Border
// attribute, and the children query for handle 7 gives two captions around a tbody.
TEST(HtmlElements, CollectChildrenCountsEveryDirectChildAndKeepsTheNamedOnes) {
    FakeWebPageFactory pages;
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED, CRect(0, 0, 200, 100), nullptr, 0));
    CHtmlCtrl html;
    ASSERT_TRUE(html.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 50), &top, 6000));
    FakeWebPage* page = pages.pages[0];
    html.SetContent("<table></table>", TRUE);
    // The fake page finishes loading only when told to.
    page->FinishLoad("<table></table>");
    page->answer = [](const std::string& script) -> std::string {
        if (script.find("chain()") != std::string::npos)
            return "[{\"h\":4,\"tag\":\"td\",\"attrs\":[]},"
                   "{\"h\":7,\"tag\":\"table\",\"attrs\":[[\"Border\",\"1\"]]}]";
        if (script == "window.__quelt.element(7,\"children\")")
            return "[[{\"h\":8,\"tag\":\"caption\",\"attrs\":[]},{\"h\":9,\"tag\":\"tbody\",\"attrs\":[]},"
                   "{\"h\":10,\"tag\":\"caption\",\"attrs\":[]}]]";
        return "[null]";
    };
    // Tag names match without regard to case: TABLE finds the table in the chain, and border reads
    // its Border attribute.
    std::optional<CIElement> table = html.FindSelectedElement("TABLE");
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->GetAttribute("border"), "1");
    // CollectChildren returns 3, every direct child, but keeps only the two captions, the second
    // with handle 10.
    EXPECT_EQ(table->CollectChildren("Caption"), 3);
    ASSERT_EQ(table->GetChildCount(), 2);
    EXPECT_EQ(table->GetChild(1).GetHandle(), 10);
    // No b in the chain gives nothing; the selected element is the first entry, the td.
    EXPECT_FALSE(html.FindSelectedElement("b").has_value());
    EXPECT_EQ(html.GetSelectedElement()->GetTagName(), "td");
    html.DestroyWindow();
    top.DestroyWindow();
}

}  // namespace
