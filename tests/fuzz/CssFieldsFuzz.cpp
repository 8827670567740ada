// The six field pages of the CSS rule editor (CStyle*Fields): a rule's declarations loaded into a
// page's fields and stored back.
//
// Input: a page byte (font, colour, position, border, spacing, list), a count byte of field
// changes (at most three), each a field byte, a kind byte (bit 0: a number from the next byte,
// -2 to 13, else a text up to a zero byte), then the declarations (up to a zero byte).
//
// Promises: fields as loaded are unchanged and store nothing, so the rule stays as it was to the
// byte; the fields are changed exactly when one differs from what was loaded; whatever the page stores (a change, or the plain
// rewrite of every field), the declarations of properties the page does not handle keep their
// names, values and order.
#include <algorithm>
#include <memory>

#include "CssStyle.h"
#include "FuzzSupport.h"
#include "StyleBoxFields.h"
#include "StyleColorFields.h"
#include "StyleFontFields.h"
#include "StyleListFields.h"
#include "StylePadFields.h"
#include "StylePositionFields.h"

namespace {

// The properties each page handles (its row of the pages' table), in lower case.
const std::vector<std::string>& Handled(unsigned page) {
    static const std::vector<std::vector<std::string>> kPages = [] {
        std::vector<std::string> box = {"border", "border-style", "border-color", "border-width"};
        for (const char* side : {"top", "right", "bottom", "left"}) {
            box.push_back(std::string("border-") + side);
            for (const char* aspect : {"-style", "-color", "-width"}) box.push_back(std::string("border-") + side + aspect);
        }
        return std::vector<std::vector<std::string>>{
            {"font", "font-style", "font-weight", "font-size", "font-family", "line-height", "text-decoration"},
            {"color", "background", "background-color", "background-image", "background-attachment",
             "background-repeat", "background-position", "overflow"},
            {"text-indent", "text-align", "vertical-align", "position", "float", "clear", "display", "top", "bottom",
             "left", "right", "width", "height"},
            box,
            {"letter-spacing", "padding", "padding-left", "padding-right", "padding-top", "padding-bottom", "margin",
             "margin-left", "margin-right", "margin-top", "margin-bottom"},
            {"list-style", "list-style-type", "list-style-position", "list-style-image", "cursor"}};
    }();
    return kPages[page];
}

std::unique_ptr<CStyleFields> MakePage(unsigned page) {
    switch (page) {
    case 0: return std::make_unique<CStyleFontFields>();
    case 1: return std::make_unique<CStyleColorFields>();
    case 2: return std::make_unique<CStylePositionFields>();
    case 3: return std::make_unique<CStyleBoxFields>();
    case 4: return std::make_unique<CStylePadFields>();
    default: return std::make_unique<CStyleListFields>();
    }
}

// The rule's pieces that the page must leave alone: the declarations of other properties and the
// comments, in order. (The white space between declarations goes with a declaration removed.)
std::string Foreign(const CStyle& rule, unsigned page) {
    const std::vector<std::string>& handled = Handled(page);
    std::string out;
    for (const CStyleElement& e : rule.GetElements()) {
        if (e.IsVerbatim()) {
            std::string text = e.ToText().ToStdString();
            std::erase_if(text, [](char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); });
            if (!text.empty()) out += "verbatim " + text + "\n";
            continue;
        }
        std::string name = e.GetName().ToStdString();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (std::find(handled.begin(), handled.end(), name) != handled.end()) continue;
        out += e.GetName().ToStdString() + ": " + e.GetValue().ToStdString() + "\n";
    }
    return out;
}

void FuzzCssFields(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const unsigned page = in.Pick(6);
    struct Change {
        unsigned field;
        bool number;
        int value;
        CString text;
    };
    std::vector<Change> changes(in.Pick(4));
    for (Change& c : changes) {
        c.field = in.Byte();
        c.number = in.Flag();
        if (c.number)
            c.value = static_cast<int>(in.Pick(16)) - 2;
        else
            c.text = CString(in.Part());
    }
    const CString declarations(in.Part());

    CStyle rule;
    rule.SetDeclarationText(declarations);
    const std::string before = rule.ToText(TRUE, FALSE).ToStdString();
    const std::string foreign = Foreign(rule, page);

    std::unique_ptr<CStyleFields> fields = MakePage(page);
    fields->LoadFromStyle(rule);
    FUZZ_CHECK(!fields->IsChanged(), "fields changed by loading them");
    CStyle unchanged = rule;
    fields->StoreToStyle(unchanged);
    FUZZ_CHECK(unchanged.ToText(TRUE, FALSE).ToStdString() == before,
               "fields as loaded change the rule\nbefore: " + quelt_fuzz::Hex(before) +
                   "\nafter:  " + quelt_fuzz::Hex(unchanged.ToText(TRUE, FALSE).ToStdString()));

    std::vector<CString> loaded;
    for (int f = 0; f < fields->GetFieldCount(); ++f) loaded.push_back(fields->Text(f));
    for (const Change& c : changes) {
        const int field = static_cast<int>(c.field % static_cast<unsigned>(fields->GetFieldCount()));
        if (c.number)
            fields->SetInt(field, c.value);
        else
            fields->SetText(field, c.text);
        bool differs = false;
        for (int f = 0; f < fields->GetFieldCount(); ++f) differs = differs || fields->Text(f) != loaded[f];
        FUZZ_CHECK(fields->IsChanged() == differs, "a change, or none, that the fields do not tell");
    }
    CStyle stored = rule;
    fields->StoreToStyle(stored);
    FUZZ_CHECK(Foreign(stored, page) == foreign, "a store touched another page's declarations\nbefore: " +
                                                     quelt_fuzz::Hex(foreign) + "\nafter:  " + quelt_fuzz::Hex(Foreign(stored, page)));
    CStyle rewritten = rule;
    fields->StoreAll(rewritten);
    FUZZ_CHECK(Foreign(rewritten, page) == foreign, "the plain rewrite touched another page's declarations\nbefore: " +
                                                        quelt_fuzz::Hex(foreign) + "\nafter:  " + quelt_fuzz::Hex(Foreign(rewritten, page)));
    // What was stored loads again.
    MakePage(page)->LoadFromStyle(stored);
}

// The Parts' examples of the six pages, worked out by hand: page, no changes, declarations.
void MakeCssFieldsSeeds(std::vector<std::string>& seeds) {
    using quelt_fuzz::Literal;
    const char* const examples[][2] = {
        {"\x00", "font-size: 12PX; z-index: 2"},
        {"\x00", "font: italic bold 12px/1.5 '\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e'"},
        {"\x00", "font: oblique 12px serif"},
        {"\x00", "font-style: italic; font-weight: 600; font-size: 12; font-family: a b, c; line-height: 2; text-decoration: underline overline"},
        {"\x01", "background: #ff0000 url(a.gif) no-repeat fixed top left; white-space: pre"},
        {"\x01", "background: white; color: #abc"},
        {"\x01", "background-color: red; background-image: url('a.gif'); background-position: center"},
        {"\x02", "position: inherit; float: none; clear: none; display: inline-block; text-indent: 2; top: 10px"},
        {"\x03", "border: solid #ff0000 2px"},
        {"\x03", "border: 1px solid red; border-style: dotted solid; border-width: thin"},
        {"\x03", "border-top: solid #000 1px; border-right-style: dotted; border-bottom-color: red; border-left-width: 3em"},
        {"\x04", "padding: 1px 2px; margin: 0 auto; letter-spacing: 0.1em"},
        {"\x04", "padding-top: 5; margin-left: auto"},
        {"\x05", "cursor: auto; list-style-position: inside"},
        {"\x05", "list-style: square inside url(m.png); cursor: pointer"},
    };
    for (const auto& e : examples) seeds.push_back(std::string(e[0], 1) + Literal("\x00") + e[1]);
    // With changes: the colour page's overflow set to 2, the font page's family typed.
    seeds.push_back(Literal("\x01\x01\x07\x01\x04") + "background: #abc url(x.png); z-index: 1");
    seeds.push_back(Literal("\x00\x01\x00\x00" "Gothic\0") + "font: 12px serif; color: red");
}

}  // namespace

QUELT_FUZZ_TARGET(css_fields, FuzzCssFields, MakeCssFieldsSeeds);
