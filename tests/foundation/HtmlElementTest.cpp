/*
 * Tests CHtmlElement, which parses one start tag out of text into a name and a list of attributes,
 * each with a quote kind. GetStartTag writes the tag back, and GetText writes it with its inner
 * text and end tag. Later tests cover the setters that add, change or remove attributes, the
 * colour, choice and percent helpers, nesting elements, and changing the case of names. The file
 * ends with CKeywordLabelArray, a table of label and keyword pairs with exact lookups, and the
 * four shared tables the style dialogs use.
 */
#include "HtmlElement.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Codec932.h"
#include "KeywordLabelArray.h"

namespace {

// Flattens the attribute list into '[NAME=value/kind]' items in list order. In these cases kind 0
// is double quotes, 1 is single quotes and 2 is backslash-escaped double quotes.
std::string Attrs(const CHtmlElement& e) {
    std::string s;
    for (const CHtmlAttribute& a : e.GetAttributes())
        s += "[" + a.GetName().ToStdString() + "=" + a.GetValue().ToStdString() + "/" +
             std::to_string(a.GetQuoteKind()) + "]";
    return s;
}

// Each case gives raw text, then the name, the attributes and the rebuilt start tag expected.
// Rebuilding quotes every value by its kind, writes a valueless attribute as its bare name and
// keeps a ' />' ending. The start tag is therefore a normalised form of the input, not a copy of
// it.
TEST(HtmlElementTest, ParseAndWriteBack) {
    struct Case {
        const char* tag;
        const char* name;
        const char* attributes;
        const char* startTag;
    };
    const Case cases[] = {
        {"<A HREF=\"x.html\" TARGET=_blank>", "A", "[HREF=x.html/0][TARGET=_blank/0]",
         "<A HREF=\"x.html\" TARGET=\"_blank\">"},
        // an unquoted value takes the quotes of the value before it
        {"<IMG SRC='a.png' ALT=b>", "IMG", "[SRC=a.png/1][ALT=b/1]", "<IMG SRC='a.png' ALT='b'>"},
        {"<FONT COLOR=\\\"red\\\" SIZE=2>", "FONT", "[COLOR=red/2][SIZE=2/2]",
         "<FONT COLOR=\\\"red\\\" SIZE=\\\"2\\\">"},
        {"<TD NOWRAP WIDTH=\"5\">", "TD", "[NOWRAP=/0][WIDTH=5/0]", "<TD NOWRAP WIDTH=\"5\">"},
        {"<BR />", "BR", "", "<BR />"},
        {"<INPUT TYPE=\"checkbox\" CHECKED />", "INPUT", "[TYPE=checkbox/0][CHECKED=/0]",
         "<INPUT TYPE=\"checkbox\" CHECKED />"},
        {"text <P ALIGN = center>rest", "P", "[ALIGN=center/0]", "<P ALIGN=\"center\">"},
        // a value is cut at its own quote character; a tag ends at the first '>'
        {"<A TITLE='it's'>", "A", "[TITLE=it/1][s'=/1]", "<A TITLE='it' s'>"},
        {"<A TITLE=\"a>b\">", "A", "[TITLE=a/0]", "<A TITLE=\"a\">"},
        {"<A B=\"unterminated>", "A", "[B=unterminated/0]", "<A B=\"unterminated\">"},
        {"<A B=>", "A", "[B=/0]", "<A B>"},
        // a quoted value keeps quote marks of its own at its ends: only its quotes are taken off
        {"<a b=\\\"x\\'~'\" c>", "a", "[b=x\\'~'/2][c=/2]", "<a b=\\\"x\\'~'\\\" c>"},
        {"<a b=\\\"x\\'~'\\\" c>", "a", "[b=x\\'~'/2][c=/2]", "<a b=\\\"x\\'~'\\\" c>"},
        {"<IMG ALT='say \"hi\"'>", "IMG", "[ALT=say \"hi\"/1]", "<IMG ALT='say \"hi\"'>"},
        {"<A B=\"'q'\">", "A", "[B='q'/0]", "<A B=\"'q'\">"},
        // a lead byte ending an unterminated value has no trail byte: dropped, it cannot take
        // the closing quote for one when the tag is read again
        {"<A B=\"x\xE0 />", "A", "[B=x/0]", "<A B=\"x\" />"},
        {"<A B=\"\x81 />", "A", "[B=/0]", "<A B />"},
        // nor name nor value: no attribute, as anywhere else in the tag
        {"< =\">", "", "", "<>"},
        {"<TR>", "TR", "", "<TR>"},
        {"no tag", "", "", "<>"},
        {"<>", "", "", "<>"},
        {"<unclosed", "", "", "<>"},
    };
    // A fresh element per case keeps one case's attributes out of the next.
    for (const Case& c : cases) {
        CHtmlElement e;
        e.ConstructFromTag(c.tag);
        EXPECT_EQ(e.GetName(), c.name) << c.tag;
        EXPECT_EQ(Attrs(e), c.attributes) << c.tag;
        EXPECT_EQ(e.GetStartTag(), c.startTag) << c.tag;
        // HasEndTag is true after ConstructFromTag for each of these inputs, including those that
        // hold no tag at all.
        EXPECT_TRUE(e.HasEndTag());
    }
}

// Text opened by '<%' is read as a server script: the text between '<%' and '%>', without its
// outer blanks, becomes the name, and no attributes are parsed.
TEST(HtmlElementTest, ServerScriptAndEmptyElementFlags) {
    CHtmlElement script;
    script.ConstructFromTag("<%= x %>");
    EXPECT_TRUE(script.IsScript());
    EXPECT_EQ(script.GetName(), "= x");
    EXPECT_TRUE(script.GetAttributes().IsEmpty());
    CHtmlElement br;
    br.ConstructFromTag("<BR />");
    // A trailing '/' marks an empty element. This flag is separate from HasEndTag, which was still
    // true for '<BR />' in the cases above.
    EXPECT_TRUE(br.IsEmptyElement());
    EXPECT_FALSE(br.IsScript());
}

// A value without quotes takes the kind of the last quoted value before it: B follows A's single
// quotes and D follows C's double quotes. The written tag therefore keeps one quoting style per
// run.
TEST(HtmlElementTest, QuoteKindCarriesAcrossAttributesUntilTheNextQuotedValue) {
    CHtmlElement e;
    e.ConstructFromTag("<X A='1' B=2 C=\"3\" D=4>");
    EXPECT_EQ(e.GetStartTag(), "<X A='1' B='2' C=\"3\" D=\"4\">");
}

// Names given to the setters match without case, as 'class' finding CLASS and 'nowrap' finding
// NOWRAP show. New attributes go to the end of the list, in the order they are set.
TEST(HtmlElementTest, SetAttributeForms) {
    CHtmlElement e;
    e.ConstructFromTag("<TD NOWRAP CLASS='c' WIDTH=\"10\">");
    e.SetAttribute("class", "'\"d\"'");  // single, then double quotes stripped; kind kept
    EXPECT_EQ(e.GetAttribute("CLASS"), "d");
    e.SetAttribute("WIDTH", "\"\"");  // two double quotes remove
    EXPECT_FALSE(e.HasAttribute("WIDTH"));
    e.SetAttribute("HEIGHT", "\"\"");  // nothing to remove, nothing added
    // An empty value for an absent attribute adds nothing either, as the start tag checked next
    // shows.
    e.SetAttribute("ALIGN", "");
    EXPECT_EQ(e.GetStartTag(), "<TD NOWRAP CLASS='d'>");
    // A quoted value that is not empty does set the attribute; ALIGN is appended after CLASS with
    // double quotes.
    e.SetAttribute("ALIGN", "\"right\"");
    e.SetFlagAttribute("nowrap", TRUE);  // present: left alone
    e.SetFlagAttribute("SELECTED", TRUE);
    EXPECT_EQ(e.GetStartTag(), "<TD NOWRAP CLASS='d' ALIGN=\"right\" SELECTED>");
    e.SetFlagAttribute("NOWRAP", FALSE);
    e.RemoveAttribute("selected");
    EXPECT_EQ(e.GetStartTag(), "<TD CLASS='d' ALIGN=\"right\">");

    // The last argument decides whether zero is written: with FALSE a 0 removes the attribute,
    // with TRUE it writes '0'. Negative numbers keep their sign.
    e.SetIntAttribute("WIDTH", 0, FALSE);
    EXPECT_FALSE(e.HasAttribute("WIDTH"));
    e.SetIntAttribute("WIDTH", 0, TRUE);
    EXPECT_EQ(e.GetAttribute("WIDTH"), "0");
    e.SetIntAttribute("WIDTH", -25, FALSE);
    EXPECT_EQ(e.GetAttribute("WIDTH"), "-25");
}

// SetColorAttribute trims blanks and adds '#' only to six hex digits, and a blank value removes
// the attribute. GetColorAttribute returns the value without a leading '#', so '#yellow' reads
// back as 'yellow'.
TEST(HtmlElementTest, ColourChoiceAndPercentAttributes) {
    CHtmlElement e;
    // A null text is accepted here; the element is used only for its attributes.
    e.ConstructWithText("FONT", nullptr);
    e.SetColorAttribute("COLOR", " ffffff ");
    EXPECT_EQ(e.GetAttribute("COLOR"), "#ffffff");
    EXPECT_EQ(e.GetColorAttribute("color"), "ffffff");
    e.SetColorAttribute("COLOR", "yellow");  // a name, not six hex digits: no '#'
    EXPECT_EQ(e.GetAttribute("COLOR"), "yellow");
    e.SetColorAttribute("COLOR", "#yellow");
    EXPECT_EQ(e.GetColorAttribute("COLOR"), "yellow");
    EXPECT_EQ(e.GetColorAttribute("BGCOLOR"), "");
    e.SetColorAttribute("COLOR", " ");
    EXPECT_FALSE(e.HasAttribute("COLOR"));

    // GetAttributeChoice compares the value with the list without case and returns the matching
    // index. A value not in the list and an absent attribute both give 0, so entry 0 doubles as
    // the unset choice.
    const LPCTSTR aligns[] = {"", "left", "center", "right"};
    e.SetAttribute("ALIGN", "CENTER");
    EXPECT_EQ(e.GetAttributeChoice("align", aligns, 4), 2);
    e.SetAttribute("ALIGN", "middle");
    EXPECT_EQ(e.GetAttributeChoice("ALIGN", aligns, 4), 0);
    EXPECT_EQ(e.GetAttributeChoice("VALIGN", aligns, 4), 0);

    // SetPercentAttribute acts only on an attribute that exists. It adds one '%' however often it
    // is called with TRUE, and FALSE takes the '%' off again.
    EXPECT_FALSE(e.IsPercentAttribute("WIDTH"));
    e.SetPercentAttribute("WIDTH", TRUE);  // absent: nothing
    EXPECT_FALSE(e.HasAttribute("WIDTH"));
    e.SetAttribute("WIDTH", "50");
    e.SetPercentAttribute("WIDTH", TRUE);
    e.SetPercentAttribute("WIDTH", TRUE);
    EXPECT_EQ(e.GetAttribute("WIDTH"), "50%");
    EXPECT_TRUE(e.IsPercentAttribute("WIDTH"));
    e.SetPercentAttribute("WIDTH", FALSE);
    EXPECT_EQ(e.GetAttribute("WIDTH"), "50");
}

// GetText(TRUE) puts CR LF after the start tag, and before the end tag only when the inner text
// lacks one. 'cell\r\n' gets no second break, while 'x' gets one.
TEST(HtmlElementTest, TextsWithInnerTextAndLineBreaks) {
    CHtmlElement td;
    td.ConstructWithText("TD", "cell\r\n");
    EXPECT_EQ(td.GetText(TRUE), "<TD>\r\ncell\r\n</TD>");
    td.SetInnerText("x");
    EXPECT_EQ(td.GetText(TRUE), "<TD>\r\nx\r\n</TD>");
    EXPECT_EQ(td.GetText(FALSE), "<TD>x</TD>");
    td.AppendInnerText("y");
    EXPECT_EQ(td.GetInnerText(), "xy");

    CHtmlElement tr;
    // The TD's text, without line breaks, becomes the inner text of the new TR.
    tr.ConstructWrapping("TR", td, FALSE);
    EXPECT_EQ(tr.GetText(FALSE), "<TR><TD>xy</TD></TR>");
    // With these flags the child's text is appended to the inner text followed by CR LF, as the
    // expected inner text shows.
    tr.AppendChild(td, FALSE, TRUE);
    EXPECT_EQ(tr.GetInnerText(), "<TD>xy</TD><TD>xy</TD>\r\n");
    // The text the element had becomes the inner text of the new TABLE element, so the whole TR
    // survives inside it.
    tr.ConstructWrapping("TABLE", tr, FALSE);  // wrapping itself
    EXPECT_EQ(tr.GetText(FALSE), "<TABLE><TR><TD>xy</TD><TD>xy</TD>\r\n</TR></TABLE>");

    CHtmlElement parsed;
    parsed.ConstructFromTag("<tr>");
    parsed.SetInnerText("<td></td>");
    // ParseTag replaces the name and the attributes from the new tag, and the end tag follows the
    // new name's case. The inner text set earlier is kept.
    parsed.ParseTag("<TR class=\"a\">");  // the inner text stays
    EXPECT_EQ(parsed.GetText(FALSE), "<TR class=\"a\"><td></td></TR>");
}

// Mode 0 gives upper case, 1 lower case, and 2 a capital first letter with the rest lower; values
// such as '#AbCdEf' keep their case.
TEST(HtmlElementTest, ChangeCaseTouchesNamesOnly) {
    CHtmlElement e;
    e.ConstructFromTag("<Body bgColor=\"#AbCdEf\" Text='x'>");
    e.ChangeCase(0);
    EXPECT_EQ(e.GetStartTag(), "<BODY BGCOLOR=\"#AbCdEf\" TEXT='x'>");
    e.ChangeCase(1);
    EXPECT_EQ(e.GetStartTag(), "<body bgcolor=\"#AbCdEf\" text='x'>");
    e.ChangeCase(2);
    EXPECT_EQ(e.GetStartTag(), "<Body Bgcolor=\"#AbCdEf\" Text='x'>");
}

// The tag is converted into double-byte text first. Reading and rewriting it must leave values and
// the rebuilt start tag byte for byte the same.
TEST(HtmlElementTest, DoubleByteValuesAndMarkupOfAnyShape) {
    // 表 ends in the byte 0x5C, which is no backslash inside a value
    const CString tag = CStringFromUtf8("<A TITLE=\"表\" ALT=\\\"表\\\">");
    CHtmlElement e;
    e.ConstructFromTag(tag);
    EXPECT_EQ(CStringToUtf8(e.GetAttribute("TITLE")), "表");
    EXPECT_EQ(CStringToUtf8(e.GetAttribute("ALT")), "表");
    EXPECT_EQ(e.GetStartTag(), tag);

    // Because 131 is odd, each run of 256 steps yields every byte value once. For this noise and
    // the two malformed strings nothing is compared: parsing and GetText only have to return.
    std::string noise;
    for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 131 + 7) % 256);
    for (const std::string& text :
         {noise, std::string("<a \"'\\\"=== / /"), std::string("<<<>>>")}) {
        CHtmlElement any;
        any.ConstructFromTag(CString(std::string_view(text)));
        any.GetText(TRUE);
    }
}

// Duplicate keywords are kept: A and C both map to 'solid', and GetLabel returns the first, A.
// Every lookup is case-sensitive, and an unknown key or an index out of range gives an empty
// string or -1.
TEST(KeywordLabelArrayTest, LookupsAreExact) {
    CKeywordLabelArray table;
    table.Add("A", "solid");
    table.Add("B", "dotted");
    table.Add("C", "solid");
    EXPECT_EQ(table.GetSize(), 3);
    EXPECT_EQ(table.GetKeyword("B"), "dotted");
    EXPECT_EQ(table.KeywordOf("b"), "");
    EXPECT_EQ(table.GetLabel("solid"), "A");
    EXPECT_EQ(table.GetLabel("Solid"), "");
    EXPECT_EQ(table.FindKeyword("dotted"), 1);
    EXPECT_EQ(table.FindLabel("D"), -1);
    EXPECT_EQ(table.GetLabelAt(2), "C");
    EXPECT_EQ(table.GetLabelAt(3), "");
    CKeywordLabelArray copy;
    copy.Add("x", "y");
    // Copy replaces the contents rather than appending: the earlier x/y pair is gone and three
    // pairs remain.
    copy.Copy(table);
    EXPECT_EQ(copy.GetSize(), 3);
    copy.RemoveAll();
    EXPECT_EQ(copy.GetSize(), 0);
}

// The style dialogs' tables, in order: eight border styles, three border widths, the spacing
// page's one pair, six pseudo-classes.
TEST(KeywordLabelArrayTest, TheStyleDialogsTables) {
    // Labels here are UTF-8; each stored label goes through CStringToUtf8 before the comparison.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"塗りつぶし", "solid"},     {"二重", "double"},          {"グルーブ", "groove"},
        {"リッジ", "ridge"},         {"へこみ", "inset"},         {"浮きだし", "outset"},
        {"破線", "dashed"},          {"点線", "dotted"},          {"細い", "thin"},
        {"普通", "medium"},          {"太い", "thick"},           {"自動", "auto"},
        {"最初の一文字", "first-letter"}, {"最初の一行", "first-line"},
        {"未クリックリンク", "link"}, {"クリック済みリンク", "visited"},
        {"選択中", "active"},        {"マウス通過時", "hover"},
    };
    std::vector<std::pair<std::string, std::string>> built;
    std::vector<int> sizes;
    // Walking the four tables in turn into one list checks each table's size and each pair's
    // position at once.
    for (const CKeywordLabelArray* table :
         {&CKeywordLabelArray::BorderStyleTable(), &CKeywordLabelArray::BorderWidthTable(),
          &CKeywordLabelArray::SpacingTable(), &CKeywordLabelArray::PseudoClassTable()}) {
        sizes.push_back(table->GetSize());
        for (int i = 0; i < table->GetSize(); ++i) {
            const CString label = table->GetLabelAt(i);
            built.emplace_back(CStringToUtf8(label), table->GetKeyword(label).ToStdString());
        }
    }
    EXPECT_EQ(sizes, (std::vector<int>{8, 3, 1, 6}));
    EXPECT_EQ(built, pairs);
    EXPECT_EQ(CKeywordLabelArray::BorderWidthTable().GetLabel("medium"),
              CStringFromUtf8("普通"));

    // A list offering a table's keywords begins with the unset entry.
    CStringArray labels;
    // GetChoiceLabels puts UnsetLabel first and then the table's labels in order. A list index is
    // therefore one more than the table index: list entry 3 is the table's third label.
    CKeywordLabelArray::BorderWidthTable().GetChoiceLabels(labels);
    ASSERT_EQ(labels.GetSize(), 4);
    EXPECT_EQ(CStringToUtf8(labels[0]), "指定しない");
    EXPECT_EQ(CStringToUtf8(labels[0]), CStringToUtf8(CKeywordLabelArray::UnsetLabel()));
    EXPECT_EQ(CStringToUtf8(labels[3]), "太い");
}

}  // namespace
