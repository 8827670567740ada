/*
 * Checks the CSS model. CStyle, which is also a CStyleName holding its selector groups, parses a
 * rule or a declaration text into an ordered list of CStyleElement entries. Verbatim pieces
 * (blanks, comments, text without ':') keep their place among the properties, so writing back
 * reproduces the parsed layout, while properties added by the program are laid out by the writer.
 * Further tests cover value splitting, box shorthands, selector parsing, the preview markup built
 * from the selectors, the unit table and deep copies. The last test feeds arbitrary bytes and
 * checks that the resulting model still holds together.
 */
#include "CssStyle.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "Codec932.h"
#include "CssStyleUnit.h"
#include "TextList.h"

namespace {

// The elements of a rule, one per entry: "v:<text>" for verbatim pieces, "name=value" else.
std::vector<std::string> Elements(const CStyle& style) {
    // A verbatim piece keeps its text in the name, with no value.
    std::vector<std::string> out;
    for (const CStyleElement& e : style.GetElements())
        out.push_back(e.IsVerbatim()
                          ? "v:" + e.GetName().ToStdString()
                          : e.GetName().ToStdString() + "=" + e.GetValue().ToStdString());
    return out;
}

// ParseRule returns 1 once both braces are found. With TRUE as ToText's first argument only the
// declarations are written. Blank pieces come back as parsed while each property is rewritten as
// "name: value;", so the blank before '}', trimmed from the value, is lost.
TEST(CssStyleTest, ParseRuleKeepsVerbatimPiecesAndWritesThemBack) {
    CStyle style;
    ASSERT_EQ(style.ParseRule("p { color:red; margin: 0 }"), 1);
    EXPECT_EQ(style.CStyleName::ToText(), "p");
    EXPECT_EQ(Elements(style), (std::vector<std::string>{"v: ", "color=red", "v: ", "margin=0"}));
    EXPECT_EQ(style.ToText(FALSE, TRUE), "p { color: red; margin: 0;}");
    EXPECT_EQ(style.ToText(TRUE, TRUE), " color: red; margin: 0;");
}

// A ';' ends a value even inside url() or quotes. Comments become verbatim pieces wherever they
// fall, even inside a name. An unclosed comment after a value stays in the value, and a missing
// name or value gives an empty one.
TEST(CssStyleTest, DeclarationTexts) {
    struct Case {
        const char* text;
        std::vector<std::string> elements;
    };
    const Case cases[] = {
        {"font-family: 'MS P'", {"font-family='MS P'"}},
        {"a:b;;\r\n\tc : d ;", {"a=b", "v:;\r\n\t", "c=d"}},
        {"/* note */color:red", {"v:/* note */", "color=red"}},
        {"col/* x */or:red", {"v:/* x */", "or=red"}},
        {"x:url(a;b)", {"x=url(a", "v:b)"}},
        {"content: \"a;b\"", {"content=\"a", "v:b\""}},  // a ';' in quotes ends the value too
        {"color:red /* open", {"color=red /* open"}},
        {"/* open", {"v:/* open"}},
        {"nameonly", {"v:nameonly"}},
        {"empty:", {"empty="}},
        {"empty: ;", {"empty="}},
        {":value;", {"=value"}},
        {" \r\n ", {"v: \r\n "}},
        {"", {}},
        // A lead byte without its trail at the end is no character, and is dropped: written
        // back before the ';' it would swallow it.
        {"margin:0\xEB", {"margin=0"}},
        {"margin:\x82\xA0", {"margin=\x82\xA0"}},
    };
    for (const Case& c : cases) {
        CStyle style;
        style.SetDeclarationText(c.text);
        EXPECT_EQ(Elements(style), c.elements) << c.text;
    }
}

// Without '{' ParseRule returns 0 and leaves the selectors alone. With '{' but no '}' it still
// replaces the selectors and reads the declarations, though it returns 0. Text after '}' does not
// prevent success, and an empty selector gives kind -1.
TEST(CssStyleTest, ParseRuleNeedsBothBraces) {
    CStyle style;
    style.ParseRule("old { a: b }");
    EXPECT_EQ(style.ParseRule("no braces"), 0);
    EXPECT_EQ(style.CStyleName::ToText(), "old");  // untouched without '{'
    EXPECT_EQ(style.ParseRule(" h1, h2 { x: y"), 0);
    EXPECT_EQ(style.CStyleName::ToText(), "h1, h2");  // replaced once '{' was found
    EXPECT_EQ(style.GetProperty("a"), "b");           // declarations kept without '}'
    EXPECT_EQ(style.ParseRule("{ a: 1 } trailing"), 1);
    EXPECT_EQ(style.GetSelectorKind(), -1);
}

// With TRUE as the second argument, added properties are written one per line after a tab. That
// write also stored the closing line break as a piece. A property added later follows that break,
// as the write with FALSE shows, where no other breaks appear.
TEST(CssStyleTest, PropertiesAddedByTheProgramAreLaidOut) {
    CStyle style;
    style.ParseText("p.note");
    style.SetProperty("color", "red");
    style.SetProperty("margin", "0");
    EXPECT_EQ(style.ToText(FALSE, TRUE), "p.note {\r\n\tcolor: red;\r\n\tmargin: 0;\r\n}");
    // Writing appended the closing line break; the form stays when more is added.
    style.SetProperty("padding", "1px");
    EXPECT_EQ(style.ToText(FALSE, TRUE),
              "p.note {\r\n\tcolor: red;\r\n\tmargin: 0;\r\n\tpadding: 1px;\r\n}");
    EXPECT_EQ(style.ToText(FALSE, FALSE), "p.note {color: red;margin: 0;\r\npadding: 1px;\r\n}");
}

// An empty value or the quoted empty value removes the property or adds nothing. Names match in
// any case, and values are trimmed of blanks and tabs.
TEST(CssStyleTest, SetAndRemoveProperties) {
    CStyle style;
    style.ParseText("p");
    style.SetProperty("color", "");  // absent and empty: nothing
    style.SetProperty("color", "\"\"");
    EXPECT_TRUE(style.GetElements().IsEmpty());
    style.SetProperty("color", "red");
    style.SetProperty("COLOR", " blue\t");
    EXPECT_EQ(style.GetProperty("Color"), "blue");
    EXPECT_EQ(style.ToText(FALSE, TRUE), "p {\r\n\tcolor: blue;\r\n}");
    style.RemoveProperty("color");
    EXPECT_EQ(style.ToText(FALSE, TRUE), "p {\r\n}");

    // Removing a parsed property takes the whitespace before it along.
    CStyle parsed;
    parsed.ParseRule("p { a: 1;\r\n  b: 2; }");
    parsed.RemoveProperty("b");
    EXPECT_EQ(parsed.ToText(FALSE, TRUE), "p { a: 1; }");
    // Setting the quoted empty value removes a parsed property, the same as RemoveProperty.
    parsed.SetProperty("a", "\"\"");
    EXPECT_EQ(parsed.ToText(FALSE, TRUE), "p { }");

    // A verbatim piece is no property.
    CStyle odd;
    // The name-only text is a verbatim piece, so SetProperty appends a new property after it
    // instead of filling it in.
    odd.SetDeclarationText("color");
    EXPECT_FALSE(odd.HasProperty("color"));
    odd.SetProperty("color", "red");
    EXPECT_EQ(odd.ToText(TRUE, FALSE), "colorcolor: red;");
}

// SetColorProperty trims a hex value and adds '#', and leaves colour names as given;
// GetColorProperty strips the '#' again.
TEST(CssStyleTest, ColourNumberUnitUrlAndKeywordProperties) {
    CStyle style;
    style.SetColorProperty("color", " ff0000 ");
    EXPECT_EQ(style.GetProperty("color"), "#ff0000");
    EXPECT_EQ(style.GetColorProperty("color"), "ff0000");
    style.SetColorProperty("color", "red");
    EXPECT_EQ(style.GetProperty("color"), "red");
    EXPECT_EQ(style.GetColorProperty("none"), "");

    struct NumberCase {
        const char* number;
        int unit;
        const char* stored;
    };
    for (const NumberCase& c : {NumberCase{"10", 0, "10px"}, NumberCase{"10", -1, "10"},
                                NumberCase{"1.5", 1, "1.5em"}, NumberCase{"", 0, ""}}) {
        // The unit number indexes the unit table (0 px, 1 em) and -1 adds no unit; an empty number
        // removes the property.
        style.SetPropertyNumberUnit("width", c.number, c.unit);
        EXPECT_EQ(style.GetProperty("width"), c.stored) << c.number;
    }
    EXPECT_FALSE(style.HasProperty("width"));

    // An absent property gives an empty number and unit -1, overwriting the 99.
    CString number;
    int unit = 99;
    style.GetPropertyNumberUnit("absent", number, unit);
    EXPECT_EQ(number, "");
    EXPECT_EQ(unit, -1);

    // Url values are stored as url('...'). Reading drops url(, blanks and either kind of quote,
    // and an empty url removes the property.
    style.SetPropertyUrl("background-image", "img/a b.png");
    EXPECT_EQ(style.GetProperty("background-image"), "url('img/a b.png')");
    EXPECT_EQ(style.GetPropertyUrl("background-image"), "img/a b.png");
    style.SetProperty("background-image", "url( \"x.png\" )");
    EXPECT_EQ(style.GetPropertyUrl("background-image"), "x.png");
    style.SetPropertyUrl("background-image", "");
    EXPECT_FALSE(style.HasProperty("background-image"));

    // Keywords compare in any case. An absent or unlisted value gives 0, the first keyword's
    // index.
    const LPCTSTR keywords[] = {"none", "solid", "dotted"};
    style.SetProperty("border-style", "Dotted");
    EXPECT_EQ(style.GetPropertyKeywordIndex("border-style", keywords, 3), 2);
    EXPECT_EQ(style.GetPropertyKeywordIndex("absent", keywords, 3), 0);
    style.SetProperty("border-style", "groove");
    EXPECT_EQ(style.GetPropertyKeywordIndex("border-style", keywords, 3), 0);
}

// SplitNumberUnit takes a leading number and looks the rest up in the unit table with exact case.
// It gives -1 when the rest is no unit (12PX) or empty. Text with no number passes whole, unless
// the element's keyword table lists it, in which case its label is given instead.
TEST(CssStyleTest, SplitNumberUnit) {
    CStyleElement e("width", "");
    e.GetKeywords().Add("AUTO-LABEL", "auto");
    struct Case {
        const char* text;
        const char* number;
        int unit;
    };
    const Case cases[] = {
        {"12px", "12", 0},          {"1.5em", "1.5", 1},        {"50%", "50", 2},
        {"12PX", "12", -1},         {"-3pc", "-3", 9},          {"7", "7", -1},
        {"auto", "AUTO-LABEL", -1}, {"inherit", "inherit", -1}, {"", "", -1},
    };
    for (const Case& c : cases) {
        CString number;
        int unit = 99;
        e.SplitNumberUnit(c.text, number, unit);
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_EQ(unit, c.unit) << c.text;
    }
    CStyleElement copy(e);  // the keyword table is not copied
    CString number;
    int unit = 0;
    copy.SplitNumberUnit("auto", number, unit);
    EXPECT_EQ(number, "auto");
}

// Parts split at blanks and commas but not inside quotes; an unclosed quote runs to the end of the
// value.
TEST(CssStyleTest, ValuePartsAndBoxValues) {
    struct Case {
        const char* value;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"1px 2px  3px", {"1px", "2px", "3px"}}, {"'MS P' serif", {"'MS P'", "serif"}},
        {"\"a b\",x y", {"\"a b\"", "x", "y"}},  // the byte after the closing quote is skipped
        {"\"open ended", {"\"open ended"}},      {"  ", {}},
    };
    for (const Case& c : cases) {
        CStyleElement e("font", c.value);
        ASSERT_EQ(e.SplitValueParts(), static_cast<int>(c.parts.size())) << c.value;
        for (int i = 0; i < e.GetPartCount(); ++i) EXPECT_EQ(e.GetWordCopy(i), c.parts[i].c_str());
        // An index past the part count gives an empty text.
        EXPECT_EQ(e.GetWordCopy(99), "");
    }
    struct Box {
        const char* value;
        int count;
        const char* sides;  // top right bottom left
    };
    // One to four parts fill top, right, bottom and left by the CSS shorthand: three parts copy
    // right into left. With zero or more than four parts the outputs stay untouched, but the part
    // count is still returned.
    const Box boxes[] = {
        {"1px", 1, "1px 1px 1px 1px"},         {"1px 2px", 2, "1px 2px 1px 2px"},
        {"1px 2px 3px", 3, "1px 2px 3px 2px"}, {"1px 2px 3px 4px", 4, "1px 2px 3px 4px"},
        {"1 2 3 4 5", 5, "t r b l"},           {"", 0, "t r b l"},
    };
    for (const Box& b : boxes) {
        CStyleElement e("margin", b.value);
        CString t = "t", r = "r", bo = "b", l = "l";
        EXPECT_EQ(e.GetBoxValues(t, r, bo, l), b.count);
        EXPECT_EQ(t + " " + r + " " + bo + " " + l, b.sides) << b.value;
    }
}

// Name and value are trimmed. GetColorValue drops '#' from the six-digit form but keeps it on the
// five-digit one, and GetUrlValue gives a value without url( unchanged, quotes included.
TEST(CssStyleTest, ElementTexts) {
    CStyleElement e("  color\t", " #FF0000 ");
    EXPECT_EQ(e.ToText(), "color: #FF0000;");
    EXPECT_EQ(e.GetColorValue(), "FF0000");
    e.SetValue("#12345");
    EXPECT_EQ(e.GetColorValue(), "#12345");
    e.SetValue("'x'");
    EXPECT_EQ(e.GetUrlValue(), "'x'");
    e.SetUrlValue("u.png");
    EXPECT_EQ(e.GetValue(), "url('u.png')");
    EXPECT_EQ(CStyleElement::Verbatim(" /* c */ ").ToText(), " /* c */ ");
}

// Stale values are set first, so ParseText must reset every part. A '#' after a '.' stays in the
// class name; only a '#' at the start or right after the element marks an id.
TEST(CssStyleTest, Selectors) {
    struct Case {
        const char* text;
        const char* element;
        const char* name;
        BOOL isId;
        const char* pseudo;
        const char* written;
    };
    const Case cases[] = {
        {"a.b#c", "a", "b#c", FALSE, "", "a.b#c"},
        {"#top", "", "top", TRUE, "", "#top"},
        {"a:hover", "a", "", FALSE, "hover", "a:hover"},
        {" p.note:first-line ", "p", "note", FALSE, "first-line", "p.note:first-line"},
        {"div#menu", "div", "menu", TRUE, "", "div#menu"},
        {".red", "", "red", FALSE, "", ".red"},
        {"", "", "", FALSE, "", ""},
    };
    for (const Case& c : cases) {
        CStyleSelector s;
        s.Set("stale", "stale", "stale", TRUE);
        s.ParseText(c.text);
        EXPECT_EQ(s.GetElement(), c.element) << c.text;
        EXPECT_EQ(s.GetName(), c.name) << c.text;
        EXPECT_EQ(s.IsId(), c.isId) << c.text;
        EXPECT_EQ(s.GetPseudoClass(), c.pseudo) << c.text;
        EXPECT_EQ(s.ToText(), c.written) << c.text;
    }
    CStyleSelector s;
    s.ParseText("p.x:hover");
    // Null arguments keep the current element and pseudo class, so only the name and the id flag
    // change.
    s.Set(nullptr, "y", nullptr, TRUE);
    EXPECT_EQ(s.ToText(), "p#y:hover");
    EXPECT_FALSE(s.IsEmpty());
    EXPECT_TRUE(CStyleSelector().IsEmpty());

    // Groups split at commas and chains at blanks; the blank after a comma gives an empty first
    // selector. ToText reproduces the original spacing.
    CStyleName group;
    group.ParseText("h1, h2 em,div  p");
    ASSERT_EQ(group.GetSize(), 3);
    EXPECT_EQ(group.GetCopyAt(1).GetSize(), 3);  // "", "h2", "em"
    EXPECT_TRUE(group.GetCopyAt(1).GetCopyAt(0).IsEmpty());
    EXPECT_EQ(group.ToText(), "h1, h2 em,div  p");
    group.ParseText("");
    EXPECT_EQ(group.GetSize(), 0);
}

// The preview nests upper-cased tags built from the selectors around the sample, with the class as
// an attribute. A hover selector becomes a link, and an empty first selector gives a DIV.
TEST(CssStyleTest, SelectorKindsFirstSelectorAndPreview) {
    CStyle style;
    EXPECT_EQ(style.GetSelectorKind(), -1);
    style.GetFirstSelector().Set("td", nullptr, nullptr, FALSE);
    EXPECT_EQ(style.GetSelectorKind(), 0);
    style.ParseText("table tr td.x");
    EXPECT_EQ(style.GetSelectorKind(), 1);
    EXPECT_EQ(style.BuildPreviewHtml("sample"),
              "<TABLE><TR><TD><TD CLASS=\"x\">\r\nsample\r\n</TD></TD></TR></TABLE>");
    style.ParseText("a:hover,#id");
    EXPECT_EQ(style.GetSelectorKind(), 2);
    EXPECT_EQ(style.BuildPreviewHtml("s"), "<A HREF=dummy>\r\ns\r\n</A>");
    style.ParseText(",x");
    EXPECT_EQ(style.BuildPreviewHtml("s"), "<DIV>\r\ns\r\n</DIV>");

    CStyle rule;
    // The text is kept as given, '>' included.
    rule.SetSelectorText("div p.x > y");
    EXPECT_EQ(rule.CStyleName::ToText(), "div p.x > y");
    EXPECT_EQ(rule.GetSelectorKind(), 0);
}

// Assign copies selectors, elements and the attached text, so later changes to the source never
// show in the copy; CStyleSelectorArray::Assign behaves the same.
TEST(CssStyleTest, CopiesAreDeep) {
    CStyle a;
    a.ParseRule("p { color: red }");
    a.SetText("attached");
    CStyle b;
    b.Assign(a);
    a.SetProperty("color", "blue");
    a.GetFirstSelector().Set("q", nullptr, nullptr, FALSE);
    EXPECT_EQ(b.GetProperty("color"), "red");
    EXPECT_EQ(b.CStyleName::ToText(), "p");
    EXPECT_EQ(b.GetText(), "attached");
    CStyleSelectorArray chain;
    chain.ParseText("x y");
    CStyleSelectorArray other;
    other.Assign(chain);
    chain.ElementAt(0).Set("z", nullptr, nullptr, FALSE);
    EXPECT_EQ(other.ToText(), "x y");
}

// Starts with one row so the test can see FillComboBox clear the list first.
class FakeStyleList : public CTextList {
public:
    void ResetContent() override { rows.clear(); }
    int AddString(LPCTSTR text) override {
        rows.push_back(CStringToUtf8(text));
        return static_cast<int>(rows.size()) - 1;
    }
    int GetCount() const override { return static_cast<int>(rows.size()); }
    CString GetText(int) const override { return CString(); }
    void SetEditText(LPCTSTR) override {}
    std::vector<std::string> rows{"old"};
};

// The table is shared, and its indexes are the unit numbers used by the number and unit calls.
// FindUnit is case-sensitive, and index -1 gives an empty text. FillComboBox lists every label in
// index order and is also called with a null list.
TEST(CssStyleTest, UnitTable) {
    const CStyleUnitArray& units = GetStyleUnitTable();
    EXPECT_EQ(&units, &GetStyleUnitTable());
    EXPECT_EQ(units.FindUnit("%"), 2);
    EXPECT_EQ(units.FindUnit("pc"), 9);
    EXPECT_EQ(units.FindUnit("PX"), -1);
    EXPECT_EQ(units.FindUnit(""), -1);
    EXPECT_EQ(units.GetUnitText(4), "pt");
    EXPECT_EQ(units.GetUnitText(-1), "");
    EXPECT_EQ(CStringToUtf8(units.GetCopyAt(8).m_label), "X高");
    FakeStyleList list;
    units.FillComboBox(&list);
    EXPECT_EQ(list.rows,
              (std::vector<std::string>{"ピクセル", "文字 em", "パーセント", "文字 rem", "ポイント",
                                        "インチ", "センチ", "ミリ", "X高", "パイカ"}));
    units.FillComboBox(nullptr);
}

// Whatever the markup, the model it gives is one the program can keep working with: its
// declarations written out read back as the same declarations, the preview's markup is made
// only of its own tags (nothing of the selectors ends a tag), and a value's parts are pieces of
// the value in their order.
TEST(CssStyleTest, MarkupOfAnyShapeGivesAModelThatHoldsTogether) {
    // (i x 97 + 13) mod 256 runs through all 256 byte values every 256 steps, because 97 is odd;
    // 8192 bytes make 32 such rounds.
    std::string noise;
    for (int i = 0; i < 8192; ++i) noise += static_cast<char>((i * 97 + 13) % 256);
    std::string selectors;  // every byte but NUL and the braces in the selector group
    for (int c = 1; c < 256; ++c)
        if (c != '{' && c != '}') selectors += static_cast<char>(c);
    // Openings accept only upper-case tag names, each with an optional quoted ID or CLASS free of
    // quotes and angle brackets, an optional HREF=dummy and an optional TD. Closings accept only
    // end tags of that shape.
    const std::regex openings(R"((<[A-Z0-9_-]+( (ID|CLASS)="[^"<>]*")?( HREF=dummy)?>(<TD>)?)+)");
    const std::regex closings(R"(((</TD>)?</[A-Z0-9_-]+>)+)");
    const std::string texts[] = {noise,
                                 "{{{;:;:/*/*}",
                                 "a{b:\"}",
                                 selectors + "{a:b}",
                                 "p.x\"><script>, #y'<{ a : 'q r' s\"t u\" ;; /* c */ :v; w }",
                                 " {\x81:\x81;\x81"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(::testing::PrintToString(text.substr(0, 40)));
        CStyle style;
        // The declarations written back and parsed again must give the same elements.
        style.ParseRule(CString(std::string_view(text)));
        CStyle again;
        again.SetDeclarationText(style.ToText(TRUE, FALSE));
        EXPECT_EQ(Elements(again), Elements(style));

        const std::string preview = style.BuildPreviewHtml("@sample@").ToStdString();
        // 12 is the marker's length with its two line breaks (2 + 8 + 2), so the closings start
        // right after it.
        const std::size_t at = preview.find("\r\n@sample@\r\n");
        ASSERT_NE(at, std::string::npos);
        EXPECT_TRUE(std::regex_match(preview.substr(0, at), openings)) << preview;
        EXPECT_TRUE(std::regex_match(preview.substr(at + 12), closings)) << preview;

        for (CStyleElement& e : style.GetElements()) {
            const int parts = e.SplitValueParts();
            const std::string value = e.GetValue().ToStdString();
            std::size_t from = 0;
            for (int i = 0; i < parts; ++i) {
                const std::string part = e.GetWordCopy(i).ToStdString();
                EXPECT_FALSE(part.empty()) << value;
                // Each part is searched for from the end of the previous one, so parts must appear
                // in value order without overlapping.
                const std::size_t found = value.find(part, from);
                ASSERT_NE(found, std::string::npos) << value;
                from = found + part.size();
            }
        }
        // The laid-out write also has to run on every model built from these texts.
        style.ToText(FALSE, TRUE);
    }
}

}  // namespace
