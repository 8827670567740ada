// The CSS rule editor's page fields: rule text in, fields, rule text out.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "StyleBoxFields.h"
#include "StyleColorFields.h"
#include "StyleFontFields.h"
#include "StyleListFields.h"
#include "StylePadFields.h"
#include "StylePositionFields.h"
#include "TextSupport.h"

namespace {

// Loaded pairs a rule parsed from declaration text with a page of fields loaded from it; a test
// reads the fields, then stores back through StoreAll or Store and compares the rule's
// declarations as text.
template <class F>
struct Loaded {
    CStyle rule;
    F fields;
    explicit Loaded(const char* declarations) {
        rule.SetDeclarationText(S(declarations));
        fields.LoadFromStyle(rule);
    }
    std::string Field(int f) const { return U(fields.Text(f)); }
    // The plain rewrite of every property from the fields.
    std::string StoreAll() {
        // StoreAll writes every property from the fields, while Store goes through StoreToStyle,
        // which the tests below show leaves untouched declarations as they were.
        fields.StoreAll(rule);
        return Decls(rule);
    }
    // The store of the editor, after the change.
    std::string Store(const std::function<void(F&)>& change = nullptr) {
        if (change) change(fields);
        fields.StoreToStyle(rule);
        return Decls(rule);
    }
    // The declarations as "name: value", joined by "; ".
    static std::string Decls(CStyle& rule) {
        std::string out;
        for (const CStyleElement& e : rule.GetElements()) {
            // Verbatim elements are left out of the joined string, so only name and value pairs
            // are compared.
            if (e.IsVerbatim()) continue;
            if (!out.empty()) out += "; ";
            out += U(e.GetName()) + ": " + U(e.GetValue());
        }
        return out;
    }
};

// Same parses and prints with no page involved, giving the text that a store which changes nothing
// must reproduce.
std::string Same(const char* declarations) {
    CStyle rule;
    rule.SetDeclarationText(S(declarations));
    return U(rule.ToText(TRUE, FALSE));
}
std::string Text(CStyle& rule) { return U(rule.ToText(TRUE, FALSE)); }

using Font = CStyleFontFields;
using Color = CStyleColorFields;
using List = CStyleListFields;
using Box = CStyleBoxFields;
using Pad = CStylePadFields;
using Pos = CStylePositionFields;

TEST(StyleFontFields, LoadsShorthandAndLonghands) {
    // The shorthand fills style and weight (2 each), size 12 with unit 0 (px), line height 1.5
    // with unit -1 (none) and the quoted family; StoreAll rebuilds the same shorthand.
    Loaded<Font> a("font: italic bold 12px/1.5 'ＭＳ ゴシック'");
    EXPECT_EQ(a.fields.Int(Font::kStyle), 2);
    EXPECT_EQ(a.fields.Int(Font::kWeight), 2);
    EXPECT_EQ(a.Field(Font::kSize), "12");
    EXPECT_EQ(a.fields.Int(Font::kSizeUnit), 0);
    EXPECT_EQ(a.Field(Font::kLineHeight), "1.5");
    EXPECT_EQ(a.fields.Int(Font::kLineHeightUnit), -1);
    EXPECT_EQ(a.Field(Font::kFamily), "'ＭＳ ゴシック'");
    EXPECT_TRUE(a.fields.GetInexact().empty());
    EXPECT_EQ(a.StoreAll(), "font: italic bold 12px/1.5 'ＭＳ ゴシック'");

    Loaded<Font> b("font-size: 12PX");
    // An uppercase PX unit still yields size 12.
    EXPECT_EQ(b.Field(Font::kSize), "12");
    Loaded<Font> c("font-size: 12");
    // A bare number loads unit 1, which StoreAll writes as em, e.g. "12" becomes "12em"; a rule
    // with no font-size also leaves the unit at 1.
    EXPECT_EQ(c.fields.Int(Font::kSizeUnit), 1);
    EXPECT_EQ(c.StoreAll(), "font-size: 12em");
    Loaded<Font> d("color: red");
    EXPECT_EQ(d.fields.Int(Font::kSizeUnit), 1);

    // The whole family list loads.
    Loaded<Font> e("font: 12px Arial, sans-serif");
    EXPECT_EQ(e.Field(Font::kFamily), "Arial, sans-serif");
    // Changing only the size rewrites the shorthand from the fields and keeps the full family
    // list.
    EXPECT_EQ(e.Store([](Font& f) { f.SetText(Font::kSize, "14"); }), "font: 14px Arial, sans-serif");
}

TEST(StyleFontFields, WeightsDecorationsAndTheShorthandDecision) {
    const struct {
        const char* value;
        int weight;
    } weights[] = {{"600", 1}, {"normal", 1}, {"lighter", 1}, {"700", 2}, {"bold", 2}, {"900", 2}};
    for (const auto& w : weights) {
        Loaded<Font> a((std::string("font-weight: ") + w.value).c_str());
        EXPECT_EQ(a.fields.Int(Font::kWeight), w.weight) << w.value;
    }
    Loaded<Font> w600("font-weight: 600");
    // Because 600 loads as choice 1, StoreAll writes normal and the 600 is not kept.
    EXPECT_EQ(w600.StoreAll(), "font-weight: normal");

    Loaded<Font> u("text-decoration: underline");
    EXPECT_EQ(u.fields.Int(Font::kDecoration), 1);
    Loaded<Font> uo("text-decoration: underline overline");
    // Two decorations match no single choice, so decoration loads as 0.
    EXPECT_EQ(uo.fields.Int(Font::kDecoration), 0);

    Loaded<Font> five(
        "font-style: italic; font-weight: bold; font-size: 12px; font-family: serif; line-height: 2");
    // With style, weight, size, family and line height all present the page writes the font
    // shorthand; without line height it does not.
    EXPECT_TRUE(five.fields.UseFontShorthand(five.rule));
    EXPECT_EQ(five.StoreAll(), "font: italic bold 12px/2 serif");
    Loaded<Font> four("font-style: italic; font-weight: bold; font-size: 12px; font-family: serif");
    EXPECT_FALSE(four.fields.UseFontShorthand(four.rule));

    Loaded<Font> oblique("font: oblique 12px serif");
    EXPECT_EQ(oblique.Field(Font::kSize), "12");
    EXPECT_EQ(oblique.Field(Font::kFamily), "serif");
    // oblique has no style choice, so style loads as 0 while size and family still come from the
    // shorthand.
    EXPECT_EQ(oblique.fields.Int(Font::kStyle), 0);
    // oblique has no field: it stays until a field it fed changes.
    EXPECT_EQ(oblique.Store([](Font& f) { f.SetInt(Font::kDecoration, 1); }),
              "font: oblique 12px serif; text-decoration: underline");
    Loaded<Font> oblique2("font: oblique 12px serif");
    // Changing the size rewrites the shorthand from the fields, and oblique is dropped.
    EXPECT_EQ(oblique2.Store([](Font& f) { f.SetText(Font::kSize, "14"); }), "font: 14px serif");
}

TEST(StyleColorFields, BackgroundShorthandAndLonghands) {
    // The colour loads without its '#', no-repeat is repeat choice 3, fixed is 1, and top left
    // gives 1 on both axes.
    Loaded<Color> a("background: #ff0000 url(a.gif) no-repeat fixed top left");
    EXPECT_EQ(a.Field(Color::kBackgroundColor), "ff0000");
    EXPECT_EQ(a.Field(Color::kBackgroundImage), "a.gif");
    EXPECT_EQ(a.fields.Int(Color::kRepeat), 3);
    EXPECT_EQ(a.fields.Int(Color::kFixed), 1);
    EXPECT_EQ(a.fields.Int(Color::kVertical), 1);
    EXPECT_EQ(a.fields.Int(Color::kHorizontal), 1);
    EXPECT_EQ(a.StoreAll(), "background: #ff0000 url(a.gif) no-repeat fixed top left");

    Loaded<Color> white("background: white");
    EXPECT_EQ(white.Field(Color::kBackgroundColor), "white");
    // A change to another property leaves the background shorthand as typed and adds color after
    // it.
    EXPECT_EQ(white.Store([](Color& f) { f.SetText(Color::kColor, "blue"); }),
              "background: white; color: blue");

    Loaded<Color> longs("background-color: red; background-image: url('a.gif')");
    // StoreAll merges the longhands into the background shorthand and writes the image address
    // without quotes.
    EXPECT_EQ(longs.StoreAll(), "background: red url(a.gif)");

    Loaded<Color> center("background-position: center");
    // center loads as 2 on both axes, and a single center in the shorthand fills both.
    EXPECT_EQ(center.fields.Int(Color::kVertical), 2);
    EXPECT_EQ(center.fields.Int(Color::kHorizontal), 2);
    Loaded<Color> topLeft("background-position: top left");
    EXPECT_EQ(topLeft.fields.Int(Color::kVertical), 1);
    EXPECT_EQ(topLeft.fields.Int(Color::kHorizontal), 1);
    Loaded<Color> centers("background: center center");
    EXPECT_EQ(centers.fields.Int(Color::kVertical), 2);
    EXPECT_EQ(centers.fields.Int(Color::kHorizontal), 2);

    // A short hexadecimal colour keeps its "#".
    Loaded<Color> shortHex("background: #fff");
    EXPECT_EQ(shortHex.StoreAll(), "background: #fff");
    // A functional colour loads whole, spaces included, into the colour field and is written back
    // unchanged.
    Loaded<Color> rgb("background: rgb(1, 2, 3) url(x.png)");
    EXPECT_EQ(rgb.Field(Color::kBackgroundColor), "rgb(1, 2, 3)");
    EXPECT_EQ(rgb.StoreAll(), "background: rgb(1, 2, 3) url(x.png)");
}

TEST(StyleListFields, MarksPositionsAndCursor) {
    Loaded<List> cursor("cursor: auto");
    // cursor auto loads as choice 0, and a 0 choice writes nothing, so StoreAll returns an empty
    // string.
    EXPECT_EQ(cursor.fields.Int(List::kCursor), 0);
    EXPECT_EQ(cursor.StoreAll(), "");
    Loaded<List> inside("list-style-position: inside");
    EXPECT_EQ(inside.fields.Int(List::kPosition), 1);  // "内側"
    Loaded<List> chosen("");
    // Choosing a position alone writes the list-style shorthand holding only that keyword, inside
    // for 1 and outside for 2.
    EXPECT_EQ(chosen.Store([](List& f) { f.SetInt(List::kPosition, 1); }),
              "list-style: inside");
    Loaded<List> outside("");
    EXPECT_EQ(outside.Store([](List& f) { f.SetInt(List::kPosition, 2); }),
              "list-style: outside");
    Loaded<List> full("list-style: square inside url(m.png); cursor: pointer");
    // square is mark type 3 and pointer is cursor 2; StoreAll writes cursor before list-style.
    EXPECT_EQ(full.fields.Int(List::kMarkType), 3);
    EXPECT_EQ(full.Field(List::kMarkImage), "m.png");
    EXPECT_EQ(full.fields.Int(List::kCursor), 2);
    EXPECT_EQ(full.StoreAll(), "cursor: pointer; list-style: square inside url(m.png)");
}

TEST(StyleBoxFields, LoadsFromBorderDownToTheSides) {
    Loaded<Box> a("border: solid #ff0000 2px");
    // solid is style 1 and px is unit 0; the shorthand is written back as style, colour, width.
    EXPECT_EQ(a.fields.Int(Box::kStyle), 1);
    EXPECT_EQ(a.Field(Box::kColor), "ff0000");
    EXPECT_EQ(a.Field(Box::kWidth), "2");
    EXPECT_EQ(a.fields.Int(Box::kWidthUnit), 0);
    EXPECT_EQ(a.StoreAll(), "border: solid #ff0000 2px");

    Loaded<Box> thin("border: thin solid #000000");
    // In the border shorthand thin stays as keyword text, but from border-width it loads as the
    // page's display text, and StoreAll maps it back to thin.
    EXPECT_EQ(thin.Field(Box::kWidth), "thin");
    Loaded<Box> thinWidth("border-width: thin");
    EXPECT_EQ(thinWidth.Field(Box::kWidth), "細い");
    EXPECT_EQ(thinWidth.StoreAll(), "border-width: thin");

    Loaded<Box> two("border-style: dotted solid");
    // Two values repeat as top and bottom, then right and left: dotted loads as 8 and solid as 1,
    // and StoreAll writes all four.
    EXPECT_EQ(two.fields.Int(Box::kSideStyle + 0), 8);
    EXPECT_EQ(two.fields.Int(Box::kSideStyle + 1), 1);
    EXPECT_EQ(two.fields.Int(Box::kSideStyle + 2), 8);
    EXPECT_EQ(two.fields.Int(Box::kSideStyle + 3), 1);
    EXPECT_EQ(two.StoreAll(), "border-style: dotted solid dotted solid");
}

TEST(StyleBoxFields, WritesTheFewestDeclarations) {
    // sides sets the four side styles from the digits of styles and gives a red colour and 1px
    // width to every side when all is set, or to the top only when topAll is set; it returns the
    // editor's store.
    auto sides = [](const char* styles, bool topAll, bool all) {
        Loaded<Box> b("");
        for (int s = 0; s < 4; ++s) {
            b.fields.SetInt(Box::kSideStyle + s, styles[s] - '0');
            if (all || (topAll && s == 0)) {
                b.fields.SetText(Box::kSideColor + s, "ff0000");
                b.fields.SetText(Box::kSideWidth + s, "1");
                b.fields.SetInt(Box::kSideUnit + s, 0);
            }
        }
        return b.Store();
    };
    // Four complete sides are written as four side shorthands, not one border shorthand.
    EXPECT_EQ(sides("1111", false, true),
              "border-top: solid #ff0000 1px; border-right: solid #ff0000 1px; "
              "border-bottom: solid #ff0000 1px; border-left: solid #ff0000 1px");
    // Differing styles with no colour or width collapse into one border-style holding four values.
    EXPECT_EQ(sides("1287", false, false), "border-style: solid double dotted dashed");
    // A complete top side becomes its own shorthand, and the other sides write only their style
    // longhands.
    EXPECT_EQ(sides("1222", true, false),
              "border-top: solid #ff0000 1px; border-right-style: double; "
              "border-bottom-style: double; border-left-style: double");

    // A bare width other than 0 takes px: the engine drops a border width without a unit.
    for (const auto& [typed, written] : std::vector<std::pair<const char*, const char*>>{
             {"3", "border-width: 3px"}, {"2.5", "border-width: 2.5px"}, {"0", "border-width: 0"},
             {"0.0", "border-width: 0.0"}, {"3e", "border-width: 3e"}}) {
        // Traced through the list: "3" and "2.5" get px, "0" and "0.0" stay bare, and "3e", which
        // is not a number, stays as typed.
        Loaded<Box> w("");
        EXPECT_EQ(w.Store([&](Box& f) { f.SetText(Box::kWidth, typed); }), written) << typed;
    }
    Loaded<Box> s("");
    // Setting only the style writes border-style, not a border shorthand.
    EXPECT_EQ(s.Store([](Box& f) { f.SetInt(Box::kStyle, 1); }), "border-style: solid");
    Loaded<Box> sw("");
    // Style and width together give two longhands, with px taken from unit 0.
    EXPECT_EQ(sw.Store([](Box& f) {
        f.SetInt(Box::kStyle, 1);
        f.SetText(Box::kWidth, "2");
        f.SetInt(Box::kWidthUnit, 0);
    }),
              "border-style: solid; border-width: 2px");
}

TEST(StylePadFields, BoxValuesAndAutoMargins) {
    Loaded<Pad> p("padding: 1px 2px");
    // Two values spread over four sides, so StoreAll writes all four, e.g. 1px 2px becomes 1px 2px
    // 1px 2px.
    EXPECT_EQ(p.Field(Pad::kPaddingTop), "1");
    EXPECT_EQ(p.Field(Pad::kPaddingLeft), "2");
    EXPECT_EQ(p.StoreAll(), "padding: 1px 2px 1px 2px");
    Loaded<Pad> cleared("padding: 1px 2px 3px 4px");
    // With one side cleared no shorthand is possible, so the other three sides are written as
    // longhands in the order left, top, bottom.
    EXPECT_EQ(cleared.Store([](Pad& f) { f.SetText(Pad::kPaddingRight, ""); }),
              "padding-left: 4px; padding-top: 1px; padding-bottom: 3px");
    Loaded<Pad> unitless("padding-top: 5; padding-right: 1px; padding-bottom: 1px; padding-left: 1px");
    // With all four sides present the unitless top gets px inside the shorthand; with only three,
    // the longhands keep the value as loaded.
    EXPECT_EQ(unitless.StoreAll(), "padding: 5px 1px 1px 1px");
    Loaded<Pad> unitless3("padding-top: 5; padding-right: 1px; padding-bottom: 1px");
    EXPECT_EQ(unitless3.StoreAll(),
              "padding-top: 5; padding-right: 1px; padding-bottom: 1px");

    Loaded<Pad> m("margin: 0 auto");
    // auto from the margin shorthand loads as the page's display text, while a lone margin-left
    // loads the keyword itself; both store back as auto, and 0 is written as 0px.
    EXPECT_EQ(m.Field(Pad::kMarginLeft), "自動");
    EXPECT_EQ(m.Field(Pad::kMarginTop), "0");
    EXPECT_EQ(m.StoreAll(), "margin: 0px auto 0px auto");
    Loaded<Pad> ml("margin-left: auto");
    EXPECT_EQ(ml.Field(Pad::kMarginLeft), "auto");
    EXPECT_EQ(ml.StoreAll(), "margin-left: auto");
    Loaded<Pad> ls("letter-spacing: 0.1em");
    // A letter-spacing value in em is written back unchanged.
    EXPECT_EQ(ls.StoreAll(), "letter-spacing: 0.1em");
}

TEST(StylePositionFields, KeywordsAndOffsetsInPlace) {
    Loaded<Pos> inherit("position: inherit");
    // inherit is position choice 3 and is written back.
    EXPECT_EQ(inherit.fields.Int(Pos::kPosition), 3);
    EXPECT_EQ(inherit.StoreAll(), "position: inherit");
    for (const char* in : {"position: static", "float: none", "clear: none"}) {
        Loaded<Pos> a(in);
        // The default keywords load as choice 0 on every one of the three fields and write
        // nothing.
        EXPECT_EQ(a.fields.Int(Pos::kPosition) + a.fields.Int(Pos::kFloat) + a.fields.Int(Pos::kClear), 0);
        EXPECT_EQ(a.StoreAll(), "") << in;
    }
    Loaded<Pos> indent("text-indent: 2; top: 10px; z-index: 3");
    // A bare text-indent loads with unit -1 and is written back with no unit.
    EXPECT_EQ(indent.fields.Int(Pos::kTextIndentUnit), -1);
    EXPECT_EQ(indent.StoreAll(), "text-indent: 2; top: 10px; z-index: 3");
}

// What the user did not touch comes back as it was: an unchanged page stores nothing, and on a
// changed page a declaration its fields cannot show keeps its text and place.
template <class F>
std::string AfterChange(const char* rule, const std::function<void(F&)>& change) {
    CStyle style;
    style.SetDeclarationText(S(rule));
    F fields;
    fields.LoadFromStyle(style);
    // change may be null; the page then stores with no field changed.
    if (change) change(fields);
    fields.StoreToStyle(style);
    return Text(style);
}

template <class F>
void ExpectUnchangedStoresNothing(const char* rule) {
    // Compares against the plain reparse so that only the page's own effect can differ.
    EXPECT_EQ(AfterChange<F>(rule, nullptr), Same(rule)) << rule;
}

TEST(StyleFields, UntouchedAndInexactDeclarationsKeepTheirText) {
    // The rules mix shorthands, unitless and uppercase values, five padding values, a comment, a
    // quoted value and !important; each of the six pages must leave each rule as it was.
    const char* rules[] = {"border: 1px solid red; z-index: 1",
                           "background: white; color: red",
                           "text-decoration: underline overline",
                           "font: 12px Arial, sans-serif",
                           "position: fixed; display: inline-block; top: 1px",
                           "font-size: 12; color: red",
                           "font-size: 12PX",
                           "padding: 1px 2px 3px 4px 5px",
                           "/* note */ color: \"red\" !important; margin: 0 auto; list-style: disc url(a.png)"};
    for (const char* rule : rules) {
        ExpectUnchangedStoresNothing<Font>(rule);
        ExpectUnchangedStoresNothing<Color>(rule);
        ExpectUnchangedStoresNothing<Pos>(rule);
        ExpectUnchangedStoresNothing<Box>(rule);
        ExpectUnchangedStoresNothing<Pad>(rule);
        ExpectUnchangedStoresNothing<List>(rule);
    }
    // Changing another field of the same page.
    EXPECT_EQ(AfterChange<Box>("border: 1px solid red; z-index: 1",
                               [](Box& f) { f.SetInt(Box::kSideStyle, 2); }),
              "border: 1px solid red; z-index: 1;border-top-style: double;");
    EXPECT_EQ(AfterChange<Color>("background: white url(a b.png); color: red",
                                 [](Color& f) { f.SetInt(Color::kOverflow, 2); }),
              "background: white url(a b.png); color: red;overflow: hidden;");
    EXPECT_EQ(AfterChange<Font>("text-decoration: underline overline; font-size: 12",
                                [](Font& f) { f.SetInt(Font::kWeight, 2); }),
              "text-decoration: underline overline; font-size: 12;font-weight: bold;");
    EXPECT_EQ(AfterChange<Font>("font-size: 12PX", [](Font& f) { f.SetInt(Font::kStyle, 2); }),
              "font-size: 12PX;font-style: italic;");
    // A field the shorthand fed changes, so the shorthand is rewritten from the fields with bold
    // added, keeping the family list.
    EXPECT_EQ(AfterChange<Font>("font: 12px Arial, sans-serif", [](Font& f) { f.SetInt(Font::kWeight, 2); }),
              "font: bold 12px Arial, sans-serif;");
    EXPECT_EQ(AfterChange<Pos>("position: fixed; display: inline-block; top: 1px",
                               [](Pos& f) { f.SetInt(Pos::kTextAlign, 2); }),
              "position: fixed; display: inline-block; top: 1px;text-align: center;");
    EXPECT_EQ(AfterChange<Pad>("padding: 1px 2px 3px 4px 5px",
                               [](Pad& f) { f.SetText(Pad::kLetterSpacing, "1"); }),
              "padding: 1px 2px 3px 4px 5px;letter-spacing: 1;");
    // Changing a field the declaration feeds rewrites it.
    EXPECT_EQ(AfterChange<Font>("font-size: 12PX", [](Font& f) { f.SetText(Font::kSize, "14"); }),
              "font-size: 14em;");
    // Choosing position 1 replaces the loaded keyword with relative.
    EXPECT_EQ(AfterChange<Pos>("position: fixed", [](Pos& f) { f.SetInt(Pos::kPosition, 1); }),
              "position: relative;");
}

// The expected text keeps the rule's own first declaration name exactly as written, next to the
// page's added overflow declaration.
TEST(StyleFields, ADeclarationNamedLikeAKeptOneKeepsItsName) {
    // A page keeps an inexact declaration (background-image without an address) by marking its
    // name while it stores; a name of the rule's own that begins as the mark once did stays as
    // it is.
    EXPECT_EQ(AfterChange<Color>("\x01kept\x01x: 1; background-image: none; color: red",
                                 [](Color& f) { f.SetInt(Color::kOverflow, 2); }),
              "\x01kept\x01x: 1; background-image: none; color: red;overflow: hidden;");
}

TEST(StyleFields, HostileDeclarationsLoadAndStoreWithoutHarm) {
    // big holds a 5000-character font value, a thousand border widths, a comment, a quoted
    // !important colour and an unclosed url( followed by a thousand short declarations.
    std::string big = "font: " + std::string(5000, 'x') + "; border: ";
    for (int i = 0; i < 1000; ++i) big += "1px ";
    big += "; /* comment */ color: \"red\" !important; background: url(";
    for (int i = 0; i < 1000; ++i) big += "a: b; ";
    Loaded<Font> f(big.c_str());
    Loaded<Box> b(big.c_str());
    Loaded<Color> c(big.c_str());
    // Loading alone must not change the rule text, so printing it equals the plain parse.
    EXPECT_EQ(Text(f.rule), Same(big.c_str()));
    b.Store([](Box& x) { x.SetInt(Box::kStyle, 1); });
    c.Store([](Color& x) { x.SetText(Color::kColor, "000000"); });
    // The stores only have to finish; no output is compared for them.
    SUCCEED();
}

}  // namespace
