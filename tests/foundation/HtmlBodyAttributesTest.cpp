/*
 * Tests the BODY tag helpers: reading one named attribute's value out of raw tag text, reading a
 * colour without its leading '#', and CHtmlBodyAttributes, which fills its fields from a tag and
 * writes them back as a tag or as CSS. Most checks are round trips: a tag parsed, built, parsed
 * again and built again must give the same text. That only holds if the reader and the writer
 * agree on quotes, on case and on the colour prefix.
 */
#include "HtmlBodyAttributes.h"

#include <gtest/gtest.h>

namespace {

// Each case gives a tag, the attribute name asked for and the value expected. Names match without
// case, so 'BGCOLOR' finds 'bgcolor'. An absent attribute, an empty value and an empty tag all
// read as the empty string.
TEST(HtmlBodyAttributesTest, TagAttributeReaders) {
    struct Case {
        const char* tag;
        const char* name;
        const char* value;
    };
    // An unfinished tag still yields its value: a missing '>' and a missing closing quote both end
    // the value at the end of the text.
    const Case cases[] = {
        {"<BODY VLINK=\"#00FF00\" LINK=\"#0000FF\">", "LINK", "#0000FF"},  // not inside VLINK
        {"<body bgcolor = \"#abcdef\">", "BGCOLOR", "#abcdef"},
        {"<BODY TEXT=red LINK=blue>", "TEXT", "red"},
        {"<BODY TEXT=red>", "TEXT", "red"},
        {"<BODY TEXT=red", "TEXT", "red"},
        // an unquoted value followed by a quoted one runs up to that one's quote
        {"<BODY LEFTMARGIN=5 TOPMARGIN=\"3\">", "LEFTMARGIN", "5 TOPMARGIN="},
        {"<BODY>", "TEXT", ""},
        {"<BODY TEXT=\"\">", "TEXT", ""},
        {"", "TEXT", ""},
        // a lead byte without its trail byte at the end is no part of the value
        {"<BODY TEXT=\"ab\x97", "TEXT", "ab"},
        {"<BODY TEXT=\"ab\x82\xA0", "TEXT", "ab\x82\xA0"},
        // a name inside another attribute's quoted value is no attribute
        {"<BODY BACKGROUND=\"C:\\Quick Links\\bg.gif\" LINK=\"#0000FF\">", "LINK", "#0000FF"},
        {"<BODY BACKGROUND=\"C:\\My Text\\bg.gif\">", "TEXT", ""},
        {"<BODY LEFTMARGIN=\"A TEXT \" TEXT=\"#F00\">", "TEXT", "#F00"},
        {"<BODY LEFTMARGIN=\"A TEXT ", "TEXT", ""},
        // a stray quote opens no value
        {"<BODY TEXT=\"#\"x\" LINK=\"#00F\">", "LINK", "#00F"},
        // a lead byte before a quote does not hide it
        {"<BODY TOPMARGIN=\"1\xE4\" LINK=\"#00F\">", "TOPMARGIN", "1\xE4"},
        {"<BODY TOPMARGIN=\"1\xE4\" LINK=\"#00F\">", "LINK", "#00F"},
    };
    // The tag text goes into each failure message, so a failing case can be told apart inside the
    // loop.
    for (const Case& c : cases) EXPECT_EQ(GetTagAttributeValue(c.tag, c.name), c.value) << c.tag;
    EXPECT_EQ(GetTagColorAttribute("<BODY BGCOLOR=\"#FFFFFF\">", "bgcolor"), "FFFFFF");
    EXPECT_EQ(GetTagColorAttribute("<BODY BGCOLOR=\"red\">", "bgcolor"), "red");
    EXPECT_EQ(GetTagColorAttribute("<BODY BGCOLOR=\"#F00\">", "bgcolor"), "F00");
    // Dropping the '#' is not the only rule: '#1234567' comes back as the six characters '234567',
    // while '##12' loses only one '#' and gives '#12'. A colour name such as 'red' passes through
    // unchanged.
    EXPECT_EQ(GetTagColorAttribute("<BODY BGCOLOR=\"#1234567\">", "bgcolor"), "234567");
    EXPECT_EQ(GetTagColorAttribute("<BODY BGCOLOR=\"##12\">", "bgcolor"), "#12");
    // A tag written and read again stays as it is: short colours, names inside values.
    for (const char* tag : {"<BODY ALINK=\"#\x01\x01\">", "<BODY TEXT=\"#F00\" LINK=\"#\">",
                            "<BODY TEXT=\"#\"x\" LEFTMARGIN=\"IN TEXT  \" MARGINWIDTH=\"IN TEXT  \">",
                            "x TOPMARGIN\"#A VLINKL@ B=\xE4\"A TTX\"=#E"}) {
        // A fresh pair of objects per tag means no field carries over from an earlier tag into the
        // comparison.
        CHtmlBodyAttributes first;
        first.ParseBodyTag(tag);
        CHtmlBodyAttributes second;
        second.ParseBodyTag(first.BuildBodyTag(FALSE));
        EXPECT_EQ(second.BuildBodyTag(FALSE), first.BuildBodyTag(FALSE)) << tag;
    }
    // Such a value written back reads back the same, the quote after it kept.
    CHtmlBodyAttributes body;
    // The field is compared, not the built text. If the builder's closing quote were taken in with
    // the value, the second parse would give a different m_backgroundColor.
    body.ParseBodyTag("<BODY BGCOLOR=\"#````e\x97");
    CHtmlBodyAttributes again;
    again.ParseBodyTag(body.BuildBodyTag(FALSE));
    EXPECT_EQ(again.m_backgroundColor, body.m_backgroundColor);
}

// The object starts with stale values, so the test shows which fields parsing resets and which it
// changes only on a match.
TEST(HtmlBodyAttributesTest, ParseBodyTag) {
    CHtmlBodyAttributes body;
    body.m_textColor = "stale";
    body.m_fixedBackground = TRUE;
    body.ParseBodyTag("<body leftmargin=\"5\" bgcolor=\"#FF0000\" bgproperties=\"fixed\">");
    EXPECT_EQ(body.m_leftMargin, "5");
    // The colour is stored without its '#', as GetTagColorAttribute returns it; BuildBodyTag puts
    // the '#' back.
    EXPECT_EQ(body.m_backgroundColor, "FF0000");
    EXPECT_EQ(body.m_textColor, "");      // absent: emptied
    EXPECT_TRUE(body.m_fixedBackground);  // not "FIXED" exactly: kept as it was

    // MARGINWIDTH and MARGINHEIGHT fill the same fields as LEFTMARGIN and TOPMARGIN when they are
    // the only spellings present.
    CHtmlBodyAttributes other;
    other.ParseBodyTag("<BODY MARGINWIDTH=\"3\" MARGINHEIGHT=\"4\" BGPROPERTIES=\"FIXED\">");
    EXPECT_EQ(other.m_leftMargin, "3");
    EXPECT_EQ(other.m_topMargin, "4");
    EXPECT_TRUE(other.m_fixedBackground);
}

// Each margin field is written twice, as TOPMARGIN and MARGINHEIGHT or as LEFTMARGIN and
// MARGINWIDTH, and each colour gains a '#'. The attribute order is fixed: BACKGROUND comes first
// and MARGINWIDTH last.
TEST(HtmlBodyAttributesTest, BuildBodyTagRoundTrips) {
    CHtmlBodyAttributes body;
    EXPECT_EQ(body.BuildBodyTag(FALSE), "<BODY>");
    body.m_topMargin = "10";
    EXPECT_EQ(body.BuildBodyTag(FALSE), "<BODY TOPMARGIN=\"10\" MARGINHEIGHT=\"10\">");
    body.m_background = "back.png";
    body.m_fixedBackground = TRUE;
    body.m_backgroundColor = "FFFFFF";
    body.m_textColor = "000000";
    body.m_linkColor = "0000FF";
    body.m_visitedLinkColor = "800080";
    body.m_activeLinkColor = "FF0000";
    body.m_leftMargin = "5";
    const CString tag = body.BuildBodyTag(FALSE);
    EXPECT_EQ(tag,
              "<BODY BACKGROUND=\"back.png\" BGPROPERTIES=\"FIXED\" BGCOLOR=\"#FFFFFF\" "
              "TEXT=\"#000000\" LINK=\"#0000FF\" VLINK=\"#800080\" ALINK=\"#FF0000\" "
              "TOPMARGIN=\"10\" MARGINHEIGHT=\"10\" LEFTMARGIN=\"5\" MARGINWIDTH=\"5\">");
    // TRUE lowers the tag name and the attribute names but leaves values such as FIXED and the hex
    // digits as they were set.
    EXPECT_EQ(body.BuildBodyTag(TRUE),
              "<body background=\"back.png\" bgproperties=\"FIXED\" bgcolor=\"#FFFFFF\" "
              "text=\"#000000\" link=\"#0000FF\" vlink=\"#800080\" alink=\"#FF0000\" "
              "topmargin=\"10\" marginheight=\"10\" leftmargin=\"5\" marginwidth=\"5\">");
    // Reading the doubled margin spellings back and building again gives identical text, so
    // parsing does not double the margins.
    CHtmlBodyAttributes back;
    back.ParseBodyTag(tag);
    EXPECT_EQ(back.BuildBodyTag(FALSE), tag);
    CHtmlBodyAttributes copy;
    // Assign carries over the fields the builder writes, as the two equal lower-case tags show.
    copy.Assign(body);
    EXPECT_EQ(copy.BuildBodyTag(TRUE), body.BuildBodyTag(TRUE));
}

// Margins become pairs of CSS properties, and a bare number gains 'px'. The link colour goes under
// a:link and the active-link colour under a:hover.
TEST(HtmlBodyAttributesTest, BuildBodyCss) {
    CHtmlBodyAttributes body;
    body.m_textColor = "000000";
    EXPECT_EQ(body.BuildBodyCss(FALSE), "body {\r\n\tcolor: #000000;\r\n}");
    // With TRUE only the declarations are written, each led by CR LF, with no selector, braces or
    // tabs.
    EXPECT_EQ(body.BuildBodyCss(TRUE), "\r\ncolor: #000000;");

    body.m_background = "b.png";
    body.m_fixedBackground = TRUE;
    body.m_backgroundColor = "FFFFFF";
    body.m_topMargin = "10";      // a bare number gets its unit
    body.m_leftMargin = "1.5em";  // a unit stays
    body.m_linkColor = "0000FF";
    body.m_activeLinkColor = "FF0000";
    EXPECT_EQ(body.BuildBodyCss(FALSE),
              "body {\r\n"
              "\tbackground-image: url('b.png');\r\n"
              "\tbackground-attachment: fixed;\r\n"
              "\tbackground-color: #FFFFFF;\r\n"
              "\tcolor: #000000;\r\n"
              "\tmargin-top: 10px;\r\n"
              "\tmargin-bottom: 10px;\r\n"
              "\tmargin-left: 1.5em;\r\n"
              "\tmargin-right: 1.5em;\r\n"
              "}"
              "a:link {\r\n\tcolor: #0000FF;\r\n}"
              "a:hover {\r\n\tcolor: #FF0000;\r\n}");
    // With no field set, the body rule still has its selector and braces, and no a: rules are
    // written.
    EXPECT_EQ(CHtmlBodyAttributes().BuildBodyCss(FALSE), "body {\r\n}");
}

}  // namespace
