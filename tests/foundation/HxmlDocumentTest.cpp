/*
 * Tests CHXMLDocument, a lenient parser that loads markup text into a tree of element, text,
 * comment and CDATA nodes. It records the source offsets of elements and writes the tree back
 * without decoding or escaping anything. Two helpers print a subtree as a short string, so each
 * case states its whole expected tree on one line. Further tests cover attribute parsing,
 * searching by name, cloning and moving nodes, finding the text's encoding, the cap on nesting
 * depth and the time taken on hostile input.
 */
#include "HxmlDocument.h"

#include <gtest/gtest.h>

#include <string>

#include "Codec932.h"
#include "CpuTime.h"
#include "JisEucCodec.h"

namespace {

// A compact picture of a subtree: element name with its children in brackets, "#text:value",
// "#comment:value", "#cdata-section:value".
std::string Tree(const CHXMLNode* node) {
    if (node->GetNodeType() != HXML_ELEMENT)
        return node->GetNodeName().ToStdString() + ":" + node->GetNodeValue().ToStdString();
    std::string s = node->GetNodeName().ToStdString() + "[";
    bool first = true;
    for (const CHXMLNode* child : *node->GetChildNodes()) {
        if (!first) s += ",";
        s += Tree(child);
        first = false;
    }
    return s + "]";
}

// LoadFromText is expected to report 1 even when no root is found, so a missing root shows up as
// '(no root)' in the printed tree.
std::string RootTree(const char* text) {
    CHXMLDocument doc;
    EXPECT_EQ(doc.LoadFromText(text), 1);
    const CHXMLElement* root = doc.GetDocumentElement();
    return root ? Tree(root) : "(no root)";
}

// The cases record what the parser builds from broken input rather than an error. An unmatched end
// tag becomes an element named '/b', a tag with no name becomes an element with an empty name, and
// a doctype or a script becomes an element too.
TEST(HxmlDocumentTest, Trees) {
    struct Case {
        const char* text;
        const char* tree;
    };
    const Case cases[] = {
        {"<wfs><error>1</error></wfs>", "wfs[error[#text:1]]"},
        {"  \r\n<a>x &amp; y</a>\r\n", "a[#text:x &amp; y]"},
        {"<A>1</a>", "A[#text:1]"},  // the end tag matches without case
        // a nested opening raises the depth, a self-closing one does not
        {"<r><a><a>1</a><a/></a></r>", "r[a[a[#text:1],a[]]]"},
        // a name ends only at '>', blank or TAB: with CR LF the end tag is not found
        {"<r><a\r\nb=\"1\">x</a></r>", "r[a[],#text:x,/a[]]"},
        {"<b><!-- c --></b>", "b[#comment: c ]"},
        {"<b>x<!-- never closed</b>", "b[#text:x]"},
        {"<b><![CDATA[<raw> & ]]></b>", "b[#cdata-section:<raw> & ]"},
        {"<b><![CDATA[open</b>", "b[]"},
        {"<b>a<c/>d</b>", "b[#text:a,c[],#text:d]"},
        {"<b><!---></b>", "b[!---[]]"},  // too short for a comment
        {"<x>1</x><y/>", "x[]"},         // the root is the whole text, which does not end with </x>
        {"<!DOCTYPE html><html></html>", "!DOCTYPE[]"},
        {"<r><a><b></a></r>", "r[a[b[]]]"},
        {"<r><a></b></r>", "r[a[],/b[]]"},
        {"<r>< x>t</ x></r>", "r[[],#text:t,/[]]"},
        {"<r><%= x %></r>", "r[= x[]]"},
    };
    for (const Case& c : cases) EXPECT_EQ(RootTree(c.text), c.tree) << c.text;

    // Nothing is decoded or escaped; a comment has no text.
    CHXMLDocument doc;
    // Entities such as '&amp;' stay as written in both SaveToText and GetText, and a comment's
    // content is left out of GetText.
    doc.LoadFromText("<r><a>x &amp; y</a><b><!-- c --></b></r>");
    EXPECT_EQ(doc.SaveToText(FALSE), "<r><a>x &amp; y</a><b><!-- c --></b></r>");
    EXPECT_EQ(doc.GetDocumentElement()->GetText(), "x &amp; y");
}

// GetText joins the text of all descendants in document order and skips comments, so 'one', 'two'
// and '3' give 'onetwo3'.
TEST(HxmlDocumentTest, TextFindAndAttributes) {
    CHXMLDocument doc;
    doc.LoadFromText(
        "<wfs><list><error>one</error><x><error>two<!--c--></error></x></list>"
        "<p v='1' w=\"2\" x>3</p></wfs>");
    const CHXMLElement* root = doc.GetDocumentElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetNodeName(), "wfs");
    EXPECT_EQ(root->GetText(), "onetwo3");
    // FindElementsByName searches all descendants, not only children, in document order. GetAt
    // past the end returns null.
    auto errors = root->FindElementsByName("error");
    ASSERT_EQ(errors->GetCount(), 2);
    EXPECT_EQ(errors->GetAt(1)->GetText(), "two");
    EXPECT_EQ(errors->GetAt(2), nullptr);
    EXPECT_EQ(root->FindElementsByName("ERROR")->GetCount(), 0);  // names compare exactly
    // A null name matches every descendant element, listed depth first: list, its child error,
    // then x, x's error, and finally p.
    auto all = root->FindElementsByName(nullptr);
    std::string order;
    for (const CHXMLNode* n : *all) order += n->GetNodeName().ToStdString() + " ";
    EXPECT_EQ(order, "list error x error p ");

    // p's attributes use single quotes, double quotes and no value. GetXml writes every value in
    // double quotes and a valueless attribute as its bare name.
    const auto* p = static_cast<const CHXMLElement*>(root->FindElementsByName("p")->GetAt(0));
    ASSERT_EQ(p->GetAttributes().GetSize(), 3);
    EXPECT_EQ(p->GetAttribute("v"), "1");
    EXPECT_EQ(p->GetAttribute("w"), "2");
    EXPECT_EQ(p->GetAttribute("x"), "");
    EXPECT_EQ(p->GetXml(), "<p v=\"1\" w=\"2\" x>3</p>");
}

// Each attribute string is parsed on its own, then written back with GetXml and joined by blanks.
TEST(HxmlDocumentTest, Attributes) {
    struct Case {
        const char* text;
        const char* xml;
    };
    // A '/' ends a name, an unclosed quote runs to the end of the text, and '=' with nothing after
    // it leaves a bare name. Double quotes inside a single-quoted value do not survive: the value
    // comes out as q.
    const Case cases[] = {
        {"a=1 b", "a=\"1\" b"},
        {"a = \"x y\"", "a=\"x y\""},
        {"a='\"q\"'", "a=\"q\""},
        {"a=\"open", "a=\"open\""},
        {"a=", "a"},
        {"abc/ d", "abc d"},
        {"a=1\r\n\tb=2", "a=\"1\r\n\tb=2\""},  // only a blank ends an unquoted value
        {"x", "x"},
        {"", ""},
    };
    for (const Case& c : cases) {
        CHXMLElement e("e");
        e.ParseAttributes(c.text);
        CString xml;
        for (const CHXMLAttribute& a : e.GetAttributes())
            xml += (xml.IsEmpty() ? "" : " ") + a.GetXml();
        EXPECT_EQ(xml, c.xml) << c.text;
    }
}

// Offsets are byte positions in the loaded text. The root starts at 3, after CR LF and a blank.
// Its start tag is 9 bytes, so it ends at 12, where <s/> begins, and the 4 bytes of '<s/>' put 't'
// at 16.
TEST(HxmlDocumentTest, FlagsOffsetsAndWriting) {
    CHXMLDocument doc;
    doc.LoadFromText("\r\n <r a=\"1\"><s/>t<u>v</u></r>");
    CHXMLElement* root = doc.GetDocumentElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetSourceOffset(), 3);
    EXPECT_EQ(root->GetStartTagEnd(), 3 + 9);
    const auto* s = static_cast<const CHXMLElement*>(root->GetChildNodes()->GetAt(0));
    EXPECT_TRUE(s->IsSelfClosing());
    EXPECT_FALSE(s->HasEndTag());
    EXPECT_EQ(s->GetSourceOffset(), 12);
    EXPECT_EQ(root->GetChildNodes()->GetAt(1)->GetSourceOffset(), 16);
    EXPECT_EQ(s->GetNextSibling(), root->GetChildNodes()->GetAt(1));
    EXPECT_EQ(s->GetParentNode(), root);
    // A self-closing element is written as '<s />' with a blank, and TRUE puts a UTF-8 XML
    // declaration in front.
    EXPECT_EQ(doc.SaveToText(FALSE), "<r a=\"1\"><s />t<u>v</u></r>");
    EXPECT_EQ(doc.SaveToText(TRUE),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?><r a=\"1\"><s />t<u>v</u></r>");

    // A copy is deep; changing the value reparses the children.
    std::unique_ptr<CHXMLNode> copy(root->CloneNode());
    root->SetNodeValue("<n>new</n>");
    EXPECT_EQ(root->GetXml(), "<r a=\"1\"><n>new</n></r>");
    EXPECT_EQ(copy->GetXml(), "<r a=\"1\"><s />t<u>v</u></r>");
    std::unique_ptr<CHXMLNode> emptyDoc(doc.CloneNode());
    EXPECT_FALSE(emptyDoc->HasChildNodes());

    // Moving a node takes it out of its old place.
    CHXMLElement other("o");
    // AppendChild detaches n from root, leaving root empty. It returns null rather than append an
    // ancestor under its own descendant.
    CHXMLNode* n = root->GetChildNodes()->GetAt(0);
    other.AppendChild(n);
    EXPECT_FALSE(root->HasChildNodes());
    EXPECT_EQ(other.GetXml(), "<o><n>new</n></o>");
    EXPECT_EQ(n->AppendChild(&other), nullptr);  // no cycles
}

// The same Japanese text is given as UTF-8, EUC-JP and code page 932, declared or not. Every error
// text must come out as the code page 932 bytes. Texts with no element still load with result 1
// but give no root.
TEST(HxmlDocumentTest, EncodingsAndDeclarations) {
    const std::string japanese = "漢字のエラーです";  // 漢 tells EUC-JP from Shift_JIS
    const std::string cp932 = CStringFromUtf8(japanese).ToStdString();
    std::string euc;
    SjisToEucJpBuf(cp932, euc);
    struct Case {
        std::string text;
        bool hasRoot;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<wfs><error>" + japanese + "</error></wfs>",
         true},
        {"\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8' ?><wfs><error>" + japanese +
             "</error></wfs>",
         true},
        {"<?xml version=\"1.0\" encoding=\"EUC-JP\"?><wfs><error>" + euc + "</error></wfs>", true},
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><wfs><error>" + cp932 + "</error></wfs>",
         true},
        {"<wfs><error>" + japanese + "</error></wfs>", true},  // undeclared UTF-8
        {"<wfs><error>" + euc + "</error></wfs>", true},       // undeclared EUC-JP
        {"<wfs><error>" + cp932 + "</error></wfs>", true},     // undeclared Shift_JIS
        {"", false},
        {"  \r\n ", false},
        {"<?xml version=\"1.0\"?>", false},
        {"Service temporarily unavailable", false},
        {"<?xml version=\"1.0\"?>plain text", false},
    };
    for (const Case& c : cases) {
        CHXMLDocument doc;
        EXPECT_EQ(doc.LoadFromText(CString(std::string_view(c.text))), 1);
        const CHXMLElement* root = doc.GetDocumentElement();
        ASSERT_EQ(root != nullptr, c.hasRoot) << c.text;
        if (!root) continue;
        EXPECT_EQ(root->GetNodeName(), "wfs") << c.text;
        auto errors = root->FindElementsByName("error");
        ASSERT_EQ(errors->GetCount(), 1);
        EXPECT_EQ(errors->GetAt(0)->GetText().ToStdString(), cp932) << c.text;
    }
}

// Below kMaxDepth + 1 levels of elements, the rest of the markup is kept as one text node holding
// the raw text, so the parser's recursion stays bounded.
TEST(HxmlDocumentTest, DeepNestingStopsRecursingAt512Levels) {
    constexpr int kLevels = 10000;
    std::string text;
    for (int i = 0; i < kLevels; ++i) text += "<a>";
    text += "x";
    for (int i = 0; i < kLevels; ++i) text += "</a>";
    CHXMLDocument doc;
    doc.LoadFromText(CString(std::string_view(text)));
    const CHXMLNode* node = doc.GetDocumentElement();
    int depth = 0;
    // The walk follows the only child at each level and stops at the first node that is not an
    // element: the text node.
    while (node->GetNodeType() == HXML_ELEMENT) {
        ASSERT_EQ(node->GetChildNodes()->GetCount(), 1);
        node = node->GetChildNodes()->GetAt(0);
        ++depth;
    }
    EXPECT_EQ(depth, CHXMLElement::kMaxDepth + 1);
    const std::string rest = node->GetNodeValue().ToStdString();
    EXPECT_EQ(rest.substr(0, 6), "<a><a>");  // the deeper levels stay one text node
    EXPECT_EQ(doc.GetDocumentElement()->GetText().GetLength(), static_cast<int>(rest.size()));
}

// All four texts share one CPU-time budget measured with ProcessCpuSeconds. They are 100000 open
// tags with and without one matching end tag, a comment holding CDATA before an unclosed quote,
// and a short byte string built with sizeof so its embedded zero byte is kept.
TEST(HxmlDocumentTest, MarkupOfAnyShapeParsesQuickly) {
    // Many unclosed tags followed by one end tag: every match is found without rescanning.
    static const char binary[] = "<r>\0\xff<\x81<\x82\x5c></r>";
    std::string open;
    for (int i = 0; i < 100000; ++i) open += "<a>";
    const double start = ProcessCpuSeconds();
    const std::string texts[] = {
        "<r>" + open + "</a></r>",
        "<r>" + open + "</r>",
        "<r><!--<![CDATA[<<>>]]>--><a b='></a>",
        std::string(binary, sizeof binary - 1),
    };
    for (const std::string& text : texts) {
        CHXMLDocument doc;
        doc.LoadFromText(CString(std::string_view(text)));
        ASSERT_NE(doc.GetDocumentElement(), nullptr);
        doc.GetDocumentElement()->GetText();
        doc.SaveToText(TRUE);
    }
    std::string noise;
    // Because 7919 is odd, each run of 16 steps picks every one of the 16 characters once.
    for (int i = 0; i < 20000; ++i) noise += "<>/!-[]'\"= a\t\r\n%"[(i * 7919) % 16];
    CHXMLDocument doc;
    doc.LoadFromText(CString(std::string_view("<" + noise)));
    doc.SaveToText(FALSE);
    // Linear work takes about a second, a few under the sanitizers; a rescan of the text per tag
    // takes far longer.
    EXPECT_LT(ProcessCpuSeconds() - start, 10.0);
}

}  // namespace
