// The tag dialogs' fields over a tag, without windows: what each record reads from a tag, and
// the start tag it writes back after an edit. Attributes a record does not map, and values its
// controls cannot show, come back as they were.
#include "TagDialogFields.h"

#include <gtest/gtest.h>

#include <functional>

#include "AttributeListController.h"
#include "Codec932.h"

namespace {

// Parses the tag, loads the record, runs the optional edit and stores back into the same element,
// so attributes the record does not map stay where they were. The record is taken by value, so a
// caller can preset fields that Load does not take from the tag (a heading level, an attribute
// name).
template <class Fields>
CString FieldsRoundTrip(const char* tagText, const std::function<void(Fields&)>& edit = {},
                  Fields fields = Fields()) {
    CHtmlElement tag;
    tag.ConstructFromTag(tagText);
    fields.Load(tag);
    // An empty edit is skipped, so such a case checks that Load followed by Store leaves the tag
    // as the expected text.
    if (edit) edit(fields);
    fields.Store(tag);
    return tag.GetStartTag();
}

// A start tag as the tag model writes it (unquoted values get the quote kind before them).
std::string Written(const char* tagText) {
    CHtmlElement tag;
    tag.ConstructFromTag(tagText);
    // Parsing and re-writing the expected text the same way as the result means the cases never
    // depend on how the tag model quotes unquoted values.
    return CStringToUtf8(tag.GetStartTag());
}

// The same round trip in UTF-8, so it compares with Written or with plain literals.
template <class Fields>
std::string Trip(const char* tagText, const std::function<void(Fields&)>& edit = {}, Fields fields = Fields()) {
    return CStringToUtf8(FieldsRoundTrip<Fields>(tagText, edit, fields));
}

// One case: a label for the failure message, the input tag, an optional edit (it may only check
// loaded fields), and the expected tag before it goes through Written.
template <class Fields>
struct FieldsCase {
    const char* what;
    const char* tag;
    std::function<void(Fields&)> edit;
    const char* expected;
};

template <class Fields>
void RunFieldsCases(std::initializer_list<FieldsCase<Fields>> cases) {
    // EXPECT rather than ASSERT, so every case runs and each failure is tagged with its label.
    for (const FieldsCase<Fields>& c : cases) EXPECT_EQ(Trip<Fields>(c.tag, c.edit), Written(c.expected)) << c.what;
}

TEST(TagDialogFieldsTest, UntouchedAttributesComeBackInOrderQuoteAndText) {
    // The tag mixes single quotes holding double quotes, an unquoted value, a tab, a bare
    // attribute and mixed-case names; none is edited, so all must survive.
    const char* tag =
        "<td onclick='go(\"x\")' COLSPAN=3 data-a=\"1\ttab\" nowrap Data-B='q\"' width=\"50%\">";
    EXPECT_EQ(Trip<CellFields>(tag), Written(tag));
    const char* link = "<a href=\"p.html#top\" onmouseover=\"f()\" target=\"main\" class=\"c\">";
    // Compared with the literal itself: double-quoted input comes back byte for byte, including an
    // href split at '#' and joined again.
    EXPECT_EQ(Trip<LinkFields>(link), link);
}

// Text fields: an empty value and a value of two double quotes both remove the attribute, and a
// bare border loads as "1". Attributes the record adds are written with upper-case names and
// double quotes.
TEST(TagDialogFieldsTest, TextIntAndChoiceFields) {
    RunFieldsCases<TableFields>({
        {"a cleared text removes", "<table width=\"80%\" summary=s>", [](TableFields& f) { f.width = ""; },
         "<table summary=s>"},
        {"two double quotes remove", "<table height=5>", [](TableFields& f) { f.height = "\"\""; }, "<table>"},
        {"a bare border shows 1 and is written", "<table border>",
         [](TableFields& f) { EXPECT_EQ(f.border, "1"); }, "<table border=1>"},
        {"a percentage width stays as typed", "<table WIDTH=\"100%\">", {}, "<table WIDTH=\"100%\">"},
        {"rules by index", "<table>", [](TableFields& f) { f.rules = 3; }, "<table RULES=\"rows\">"},
        {"colour gets its #", "<table bgcolor=\"#ff0000\">",
         [](TableFields& f) {
             EXPECT_EQ(f.bgColor, "ff0000");
             // Spaces are trimmed and '#' is added, so " 00FF00 " is written as "#00FF00".
             f.borderColor = " 00FF00 ";
         },
         "<table bgcolor=\"#ff0000\" BORDERCOLOR=\"#00FF00\">"},
    });
    // COLSPAN=1 is removed and COLSPAN=3 kept; "50%" loads as the number 50 with the percent box
    // on.
    RunFieldsCases<CellFields>({
        {"colspan 1 is dropped", "<td COLSPAN=1>", {}, "<td>"},
        {"colspan 3 stays", "<td colspan=3>", {}, "<td colspan=3>"},
        {"width 50% shows 50 and percent", "<td width=\"50%\">",
         [](CellFields& f) {
             EXPECT_EQ(f.width, 50u);
             EXPECT_TRUE(f.widthPercent);
         },
         "<td width=\"50%\">"},
        {"percent turned off", "<td width=\"50%\">", [](CellFields& f) { f.widthPercent = FALSE; }, "<td width=\"50\">"},
        {"an integer left at 0 removes", "<td height=\"20\">", [](CellFields& f) { f.height = 0; }, "<td>"},
        {"nowrap is a flag", "<td>", [](CellFields& f) { f.noWrap = TRUE; }, "<td NOWRAP>"},
    });
}

// -1 means the loaded keyword is not in the control's list, and Store leaves it as it was. 0
// removes it, and another index writes that keyword. A recognised keyword such as TOP is written
// again from its index even with no edit.
TEST(TagDialogFieldsTest, AValueTheControlCannotShowStaysUntilChanged) {
    RunFieldsCases<RowFields>({
        {"justify stays", "<tr align=justify>", [](RowFields& f) { EXPECT_EQ(f.align, -1); }, "<tr align=justify>"},
        {"justify replaced when chosen", "<tr align=justify>", [](RowFields& f) { f.align = 2; },
         "<tr align=\"center\">"},
        {"unset chosen removes", "<tr align=justify>", [](RowFields& f) { f.align = 0; }, "<tr>"},
        {"case-insensitive keyword", "<tr VALIGN=TOP>", [](RowFields& f) { EXPECT_EQ(f.valign, 1); }, "<tr VALIGN=\"top\">"},
    });
}

// The level is zero-based and set before Load: 2 writes H3 and 4 writes H5. The second trip shows
// that the preset level, not the tag's, decides the name. ALIGN=left is removed, while right and
// justify stay.
TEST(TagDialogFieldsTest, HeadingLevelAndAlignment) {
    HeadingFields h3;
    h3.level = 2;
    EXPECT_EQ(Trip<HeadingFields>("<H3 ALIGN=left id=x>", {}, h3), Written("<H3 id=x>"));
    HeadingFields h5;
    h5.level = 4;
    // Only the tag name is rewritten in capitals; the untouched align keeps its lower-case name
    // and quotes.
    EXPECT_EQ(Trip<HeadingFields>("<h3 align=\"right\">", {}, h5), "<H5 align=\"right\">");
    EXPECT_EQ(Trip<HeadingFields>("<h3 align=justify>", {}, h3), Written("<H3 align=justify>"));
}

// With the border box on, BORDER=0 is kept; with it off, the attribute goes whatever its number. A
// vspace of 0 is dropped.
TEST(TagDialogFieldsTest, ImageBorderSpacingAndSize) {
    RunFieldsCases<ImageFields>({
        {"border 0 is kept with the box on", "<IMG SRC=a.gif BORDER=0>",
         [](ImageFields& f) {
             EXPECT_TRUE(f.border);
             EXPECT_EQ(f.borderWidth, 0);
         },
         "<IMG SRC=a.gif BORDER=0>"},
        {"box off removes whatever the number", "<img border=4 alt=x>",
         [](ImageFields& f) { f.border = FALSE; }, "<img alt=x>"},
        {"vspace 0 is dropped", "<img vspace=0 hspace=3>", {}, "<img hspace=3>"},
        {"new attributes are appended", "<img src=\"a.png\">",
         [](ImageFields& f) {
             f.width = 640;
             f.height = 480;
             // Index 5 writes "right". The added attributes are appended in the order ALIGN,
             // WIDTH, HEIGHT, whatever order they were set in.
             f.align = 5;
         },
         "<img src=\"a.png\" ALIGN=\"right\" WIDTH=\"640\" HEIGHT=\"480\">"},
    });
}

// Load splits href at its last '#': "a#b#c" gives link "a#b" and anchor "c". "#top" has an empty
// link, and an href with no '#' has an empty anchor. Store joins them back to the same href.
TEST(TagDialogFieldsTest, LinkAddressAnchorAndTarget) {
    LinkFields f;
    CHtmlElement tag;
    for (auto [href, link, anchor] : {std::tuple{"page.html#top", "page.html", "top"}, {"#top", "", "top"},
                                      {"a#b#c", "a#b", "c"}, {"x.html", "x.html", ""}}) {
        tag.ConstructFromTag(CString("<a href=\"") + href + "\">");
        // Reset so each href loads into a fresh record.
        f = LinkFields();
        f.Load(tag);
        EXPECT_EQ(f.link, link) << href;
        EXPECT_EQ(f.anchor, anchor) << href;
        f.Store(tag);
        EXPECT_EQ(tag.GetAttribute("href"), href);
    }
    // Only lower-case "_blank" shows as its label, and other targets are kept as typed. A label
    // chosen writes its keyword. An empty address removes href, and with a name attribute present,
    // an existing href and target come back unchanged.
    RunFieldsCases<LinkFields>({
        {"_blank shows its label", "<a href=x target=\"_blank\">",
         [](LinkFields& f) { EXPECT_EQ(f.target, SJ("新規ウィンドウ")); }, "<a href=x target=\"_blank\">"},
        {"capitals and frame names stay as typed", "<a href=x target=_BLANK>",
         [](LinkFields& f) { EXPECT_EQ(f.target, "_BLANK"); }, "<a href=x target=_BLANK>"},
        {"a label chosen writes its keyword", "<a href=x>", [](LinkFields& f) { f.target = SJ("全領域"); },
         "<a href=x TARGET=\"_top\">"},
        {"a cleared address removes href", "<a href=\"a.html\" id=i>", [](LinkFields& f) { f.link = ""; },
         "<a id=i>"},
        {"a named anchor reads no href", "<a name=n>",
         [](LinkFields& f) {
             EXPECT_TRUE(f.link.IsEmpty());
             EXPECT_TRUE(f.target.IsEmpty());
         },
         "<a name=n>"},
        {"a named link keeps its unread href", "<a href=\"b.html\" name=n target=main>", {},
         "<a href=\"b.html\" name=n target=main>"},
    });
}

// Width 80 with the percent box on is written as "80%". NOSHADE is a bare flag, written or
// removed. Caption index 2 writes "bottom".
TEST(TagDialogFieldsTest, RuleAndCaption) {
    RunFieldsCases<RuleFields>({
        {"width percent and noshade", "<hr>",
         [](RuleFields& f) {
             f.width = 80;
             f.widthPercent = TRUE;
             f.noShade = TRUE;
         },
         "<hr WIDTH=\"80%\" NOSHADE>"},
        {"noshade cleared", "<hr noshade size=2>", [](RuleFields& f) { f.noShade = FALSE; }, "<hr size=2>"},
    });
    RunFieldsCases<CaptionFields>({{"bottom", "<caption>", [](CaptionFields& f) { f.align = 2; },
                              "<caption ALIGN=\"bottom\">"}});
}

TEST(TagDialogFieldsTest, ALengthRemovedLeavesAnotherOfItsNameAlone) {
    // A length cleared with its percent box on removes the attribute; its "%" is not written into
    // the second attribute of the name, which then comes first.
    RunFieldsCases<RuleFields>({
        {"rule width cleared", "<hr width=50% width=7>", [](RuleFields& f) { f.width = 0; }, "<hr width=7>"},
    });
    // The two width values are not edited, so they stay as typed.
    RunFieldsCases<CellFields>({
        {"cell height cleared", "<td height=10% height=7 width=-1% width=a>", [](CellFields& f) { f.height = 0; },
         "<td height=7 width=-1% width=a>"},
    });
}

// With 3 as the third argument, entry 3 carries the normal-size marker in both lists. Entries 1 to
// 7 read -2 to +4 when relative and 1 to 7 when absolute, and 0 is the unset label.
TEST(TagDialogFieldsTest, FontSizeListBothWays) {
    EXPECT_EQ(FontSizeLabel(0, FALSE, 3), SJ("指定なし"));
    const char* relative[] = {"-2（最小)", "-1", "+0（普通)", "+1", "+2", "+3", "+4（最大)"};
    const char* absolute[] = {"1（最小)", "2", "3（普通)", "4", "5", "6", "7（最大)"};
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(CStringToUtf8(FontSizeLabel(i, TRUE, 3)), relative[i - 1]);
        EXPECT_EQ(CStringToUtf8(FontSizeLabel(i, FALSE, 3)), absolute[i - 1]);
    }
    // A relative step maps to entry step + 3, so "+1" loads as 4. Turning relative off writes "4",
    // and "+0" is removed. Values outside the list, "+9", a step too large for a long, and 12,
    // load as -1 and stay until another entry is chosen. 0 removes the attribute.
    RunFieldsCases<FontFields>({
        {"+1 is entry 4 relative", "<font size=+1>",
         [](FontFields& f) {
             EXPECT_EQ(f.size, 4);
             EXPECT_TRUE(f.relative);
         },
         "<font size=\"+1\">"},
        {"relative off writes the entry", "<font size=+1>", [](FontFields& f) { f.relative = FALSE; },
         "<font size=\"4\">"},
        {"+0 is removed", "<font size=+0 face=x>", {}, "<font face=x>"},
        {"+9 stays", "<font size=+9>", [](FontFields& f) { EXPECT_EQ(f.size, -1); }, "<font size=+9>"},
        {"a step beyond long stays", "<font size=+99999999999999999999>", [](FontFields& f) { EXPECT_EQ(f.size, -1); },
         "<font size=+99999999999999999999>"},
        {"12 stays", "<font size=12>", {}, "<font size=12>"},
        {"12 replaced when chosen", "<font size=12>", [](FontFields& f) { f.size = 2; }, "<font size=\"2\">"},
        {"unset removes", "<font size=2>", [](FontFields& f) { f.size = 0; }, "<font>"},
    });
}

// An empty class removes the attribute. Removing the last declaration removes style as a whole.
TEST(TagDialogFieldsTest, ClassAndStyle) {
    RunFieldsCases<StyleFields>({
        {"cleared class removed", "<p class=a style=\"color: red;\">", [](StyleFields& f) { f.classText = ""; },
         "<p style=\"color: red;\">"},
        {"no declarations removes style", "<p style=\"color: red\">",
         [](StyleFields& f) { f.style.RemoveProperty("color"); }, "<p>"},
    });
    // The attribute name is preset before Load. "<a>" has no NAME, so the value is written as a
    // new attribute.
    EXPECT_EQ(FieldsRoundTrip<SingleAttributeFields>("<a>", [](SingleAttributeFields& f) { f.value = "top"; },
                                               [] {
                                                   SingleAttributeFields f;
                                                   f.name = "NAME";
                                                   return f;
                                               }()),
              "<a NAME=\"top\">");
}

TEST(TagDialogFieldsTest, WizardTable) {
    // With 2 and 1, the table has two rows of one cell each, and each cell holds a <br>.
    EXPECT_EQ(BuildWizardTable(2, 1), "<table border=\"1\"><tr><td><br></td></tr><tr><td><br></td></tr></table>");
}

// Each operation returns the row to select afterwards. It returns -1 when a move is impossible
// (first row up, last row down, no row) or when the list becomes empty.
TEST(AttributeListControllerTest, SelectionsAfterEachOperation) {
    CArray<CHtmlAttribute> a;
    for (const char* n : {"a", "b", "c"}) a.Add(CHtmlAttribute(n, "v"));
    // Joins the names so that one string shows the order.
    auto names = [&] {
        CString s;
        for (int i = 0; i < a.GetSize(); ++i) s += a[i].GetName();
        return s;
    };
    EXPECT_EQ(CAttributeListController::MoveUp(a, 0), -1);
    EXPECT_EQ(CAttributeListController::MoveDown(a, 2), -1);
    EXPECT_EQ(CAttributeListController::MoveDown(a, -1), -1);
    EXPECT_EQ(CAttributeListController::MoveDown(a, 0), 1);
    EXPECT_EQ(names(), "bac");
    EXPECT_EQ(CAttributeListController::MoveUp(a, 2), 1);
    EXPECT_EQ(names(), "bca");
    EXPECT_EQ(CAttributeListController::Remove(a, 2), 1);  // the last row: the new last
    EXPECT_EQ(CAttributeListController::Remove(a, 0), 0);
    EXPECT_EQ(names(), "c");
    EXPECT_EQ(CAttributeListController::Remove(a, 0), -1);  // the only row: an empty list
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(CAttributeListController::Append(a, CHtmlAttribute("", "")), 0);
    EXPECT_EQ(a[0].GetName(), "");
}

// Replace strips the edited value's surrounding double quotes and writes it with the attribute's
// own quote kind, here single quotes.
TEST(AttributeListControllerTest, EditedValuesLoseSurroundingQuotesAndKeepTheirQuoteKind) {
    CHtmlElement tag;
    tag.ConstructFromTag("<a title='x'>");
    CHtmlAttribute edited = tag.GetAttributes()[0];
    edited.SetValue("\"quoted\"");
    CAttributeListController::Replace(tag.GetAttributes(), 0, edited);
    EXPECT_EQ(tag.GetStartTag(), "<a title='quoted'>");
}

}  // namespace
