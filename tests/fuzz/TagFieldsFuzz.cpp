// The field records of the tag dialogs (TagDialogFields.h): a tag's attributes loaded into a
// dialog's fields and stored back unchanged, as OK does when the user changed nothing.
//
// Input: a record byte (heading, image, link, rule, table, row, cell, caption, font, one
// attribute), a flags byte (bit 0: CLASS and STYLE too, as the dialogs with a STYLE button
// store them), for a heading its level byte, for one attribute its name (up to a zero byte),
// then the tag's text.
//
// Promises: the tag comes back as the dialogs' conventions give it back: every attribute a
// record does not map, the tag's name (a heading's aside) and its flags stay as they were, in
// order and quoting; a mapped attribute is written through the model's SetAttribute (an empty
// value or two double quotes remove it, quotes come off both ends of the rest), a number field
// as "%d" of the number at its start (0 removes it), a length also with its "%", unless the
// field cannot show the text as it stands (50% in a pixel field, 1e3), which stays; a choice as its
// keyword in the list's spelling (the empty first entry removes it; a value the list does not
// hold stays as it was), a colour trimmed and with "#" before six hexadecimal digits, a flag as
// it was; and the few rules of single dialogs (a table's bare BORDER is 1, a cell's spans from
// 2, a link's HREF split at its last "#" and its TARGET label, a FONT SIZE by the size list).
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "CssStyle.h"
#include "FuzzSupport.h"
#include "HtmlElement.h"
#include "TagDialogFields.h"

namespace {

using Value = std::optional<std::string>;  // nullopt: the attribute removed (or left absent)

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The model's SetAttribute: an empty text or two double quotes remove; the rest loses single and
// then double quotes at both ends.
Value Set(const std::string& text) {
    if (text.empty() || text == "\"\"") return std::nullopt;
    return quelt_fuzz::TrimRight932(quelt_fuzz::TrimLeft932(
        quelt_fuzz::TrimRight932(quelt_fuzz::TrimLeft932(text, '\''), '\''), '"'), '"');
}

std::string Number(long n) { return std::to_string(n); }

// A number field's reading: the decimal number at the start, held within int.
long Read(const Value& v) {
    const long n = std::strtol(v ? v->c_str() : "", nullptr, 10);
    return std::clamp<long>(n, INT_MIN, INT_MAX);
}

// A text the field shows otherwise than it stands (50% in a pixel field, 1e3, " 7") stays as
// it stood; the rest is written as the field shows it, nothing for an empty field.
Value Shown(const Value& v, const Value& shown, const Value& written) {
    if (v && *v != shown.value_or("")) return v;
    return written;
}

Value Shown(const Value& v, const Value& shown) { return Shown(v, shown, shown); }

// A field of any integer shows 0 as "0", which removes the attribute.
Value Int(const Value& v) {
    const long n = Read(v);
    return Shown(v, Number(n), n == 0 ? std::nullopt : Value(Number(n)));
}

Value UInt(const Value& v) {
    const long n = Read(v);
    return Shown(v, n > 0 ? Value(Number(n)) : std::nullopt);
}

Value Length(const Value& v) {
    const long n = Read(v);
    const bool percent = v && !v->empty() && v->back() == '%';
    return Shown(v, n > 0 ? Value(Number(n) + (percent ? "%" : "")) : std::nullopt);
}

Value Text(const Value& v) { return Set(v ? *v : std::string()); }

Value Flag(const Value& v) { return v; }

std::function<Value(const Value&)> Choice(std::vector<std::string> list) {
    return [list](const Value& v) -> Value {
        if (!v || v->empty()) return std::nullopt;
        for (std::size_t k = 0; k < list.size(); ++k)
            if (Lower(*v) == Lower(list[k])) return Set(k == 0 ? "" : list[k]);
        return v;  // none of the list: left as it was
    };
}

bool IsHex6(const std::string& s) {
    return s.size() == 6 && s.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

Value Color(const Value& v) {
    if (!v) return std::nullopt;
    std::string shown = quelt_fuzz::TrimLeft932(quelt_fuzz::TrimRight932(*v));
    if (shown.size() == 7 && shown[0] == '#') shown = shown.substr(1);
    shown = quelt_fuzz::TrimLeft932(quelt_fuzz::TrimRight932(shown));
    return Set(IsHex6(shown) ? "#" + shown : shown);
}

struct Mapping {
    const char* name;
    std::function<Value(const Value&)> rule;
};

// The attribute list as the model holds it.
struct Attr {
    std::string name, value;
    int quote;
};

std::vector<Attr> Attributes(const CHtmlElement& tag) {
    std::vector<Attr> out;
    for (int i = 0; i < tag.GetAttributes().GetSize(); ++i) {
        const CHtmlAttribute& a = tag.GetAttributes()[i];
        out.push_back({a.GetName().ToStdString(), a.GetValue().ToStdString(), a.GetQuoteKind()});
    }
    return out;
}

std::string Describe(const std::vector<Attr>& list) {
    std::string out;
    for (const Attr& a : list) out += a.name + "=" + quelt_fuzz::Hex(a.value, 40) + "/" + std::to_string(a.quote) + " ";
    return out;
}

// The first attribute of that name (case ignored), or -1.
int Find(const std::vector<Attr>& list, const std::string& name) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (Lower(list[i].name) == Lower(name)) return static_cast<int>(i);
    return -1;
}

// The expected list: each mapping applied to the first attribute of its name, in place; a value
// for an absent attribute appended.
std::vector<Attr> Apply(std::vector<Attr> list, const std::vector<Mapping>& mappings) {
    for (const Mapping& m : mappings) {
        const int i = Find(list, m.name);
        const Value now = m.rule(i < 0 ? Value() : Value(list[static_cast<std::size_t>(i)].value));
        if (i < 0) {
            if (now) list.push_back({m.name, *now, 0});
        } else if (!now) {
            list.erase(list.begin() + i);
        } else {
            list[static_cast<std::size_t>(i)].value = *now;
        }
    }
    return list;
}

std::string TargetLabel(const std::string& v) {
    static const char* const kKeywords[] = {"_blank", "_self", "_parent", "_top"};
    for (int i = 0; i < 4; ++i)
        if (v == kKeywords[i]) return TargetLabelOf(kKeywords[i]).ToStdString();
    return v;
}

std::string TargetValue(const std::string& label) {
    static const char* const kKeywords[] = {"_blank", "_self", "_parent", "_top"};
    for (int i = 0; i < 4; ++i)
        if (label == TargetLabelOf(kKeywords[i]).ToStdString()) return kKeywords[i];
    return label;
}

Value FontSize(const Value& v) {
    const std::string text = quelt_fuzz::TrimLeft932(quelt_fuzz::TrimRight932(v ? *v : std::string()));
    if (text.empty()) return std::nullopt;
    const bool relative = text[0] == '+' || text[0] == '-';
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    const long entry = !relative ? n : (n < -7 || n > 7 ? -1 : n + 3);
    if (*end != '\0' || entry < 1 || entry > 7) return v;  // outside the list: left as it was
    if (relative && entry == 3) return std::nullopt;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, relative ? "%+ld" : "%ld", relative ? entry - 3 : entry);
    return Set(buffer);
}

template <class Record>
void Round(CHtmlElement& tag, Record& record) {
    record.Load(tag);
    record.Store(tag);
}

void FuzzTagFields(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const unsigned kind = in.Pick(10);
    const unsigned flags = in.Byte();
    const int level = kind == 0 ? static_cast<int>(in.Pick(8)) - 1 : 0;
    const std::string single = kind == 9 ? std::string(in.Part()) : std::string();
    CHtmlElement tag;
    tag.ParseTag(CString(in.Rest().substr(0, in.Rest().find('\0'))));
    if (tag.IsScript()) return;
    const std::vector<Attr> before = Attributes(tag);
    const CString name = tag.GetName();
    const CString inner = tag.GetInnerText();

    static const std::vector<std::string> kHorizontal = {"", "left", "center", "right"};
    static const std::vector<std::string> kVertical = {"", "top", "middle", "bottom", "baseline"};
    std::vector<Mapping> mappings;
    std::string expectedName = name.ToStdString();
    switch (kind) {
    case 0: {
        HeadingFields f;
        f.level = level;
        Round(tag, f);
        expectedName = "H" + std::to_string((level < 0 || level > 5 ? 0 : level) + 1);
        mappings = {{"ALIGN", Choice({"left", "center", "right"})}};
        break;
    }
    case 1: {
        ImageFields f;
        Round(tag, f);
        const bool border = Find(before, "BORDER") >= 0;
        mappings = {{"SRC", Text}, {"ALT", Text}, {"ALIGN", Choice({"", "top", "middle", "bottom", "left", "right"})},
                    {"VSPACE", Int}, {"HSPACE", Int},
                    {"BORDER", [border](const Value& v) { return border ? Shown(v, Number(Read(v))) : Value(); }},
                    {"WIDTH", Int}, {"HEIGHT", Int}};
        break;
    }
    case 2: {
        LinkFields f;
        Round(tag, f);
        if (Find(before, "NAME") < 0) {
            mappings = {{"HREF", [](const Value& v) {
                             const std::string href = v ? *v : std::string();
                             std::size_t hash = std::string::npos;
                             for (std::size_t at = quelt_fuzz::FindChar932(href, '#'); at != std::string::npos;
                                  at = quelt_fuzz::FindChar932(href, '#', at + 1))
                                 hash = at;
                             std::string link = hash == std::string::npos ? href : href.substr(0, hash);
                             const std::string anchor = hash == std::string::npos ? "" : href.substr(hash + 1);
                             if (!anchor.empty()) link += "#" + anchor;
                             return Set(link);
                         }},
                        {"TARGET", [](const Value& v) { return Set(TargetValue(TargetLabel(v ? *v : std::string()))); }}};
        }
        break;
    }
    case 3: {
        RuleFields f;
        Round(tag, f);
        mappings = {{"SIZE", UInt}, {"WIDTH", Length}, {"NOSHADE", Flag}, {"ALIGN", Choice(kHorizontal)}};
        break;
    }
    case 4: {
        TableFields f;
        Round(tag, f);
        mappings = {{"BORDER", [](const Value& v) { return v && v->empty() ? Set("1") : Text(v); }},
                    {"CELLSPACING", Text}, {"CELLPADDING", Text}, {"WIDTH", Text}, {"HEIGHT", Text},
                    {"ALIGN", Choice(kHorizontal)}, {"RULES", Choice({"", "all", "none", "rows", "cols"})},
                    {"BGCOLOR", Color}, {"BORDERCOLOR", Color}, {"BORDERCOLORLIGHT", Color}, {"BORDERCOLORDARK", Color}};
        break;
    }
    case 5: {
        RowFields f;
        Round(tag, f);
        mappings = {{"ALIGN", Choice(kHorizontal)}, {"VALIGN", Choice(kVertical)}, {"BGCOLOR", Color}};
        break;
    }
    case 6: {
        CellFields f;
        Round(tag, f);
        auto span = [](const Value& v) {
            const long n = Read(v);
            return n >= 2 ? Value(Number(n)) : Value();
        };
        mappings = {{"ROWSPAN", span}, {"COLSPAN", span}, {"ALIGN", Choice(kHorizontal)}, {"VALIGN", Choice(kVertical)},
                    {"NOWRAP", Flag}, {"BGCOLOR", Color}, {"WIDTH", Length}, {"HEIGHT", Length}};
        break;
    }
    case 7: {
        CaptionFields f;
        Round(tag, f);
        mappings = {{"ALIGN", Choice({"", "top", "bottom"})}};
        break;
    }
    case 8: {
        FontFields f;
        Round(tag, f);
        mappings = {{"FACE", Text}, {"SIZE", FontSize}, {"COLOR", Color}};
        break;
    }
    default: {
        SingleAttributeFields f;
        f.name = CString(single);
        Round(tag, f);
        mappings = {{nullptr, Text}};
        mappings[0].name = single.c_str();
        break;
    }
    }
    if (flags & 1) {
        StyleFields style;
        Round(tag, style);
        mappings.push_back({"CLASS", Text});
        mappings.push_back({"STYLE", [](const Value& v) {
                                CStyle rule;
                                rule.SetDeclarationText(CString(v ? *v : std::string()));
                                return Set(quelt_fuzz::TrimLeft932(quelt_fuzz::TrimRight932(rule.ToText(TRUE, FALSE).ToStdString())));
                            }});
    }
    // A mapping of an absent attribute that gives nothing changes nothing; the rules run on the
    // tag as it was before any record, in the records' order of storing.
    const std::vector<Attr> expected = Apply(before, mappings);
    const std::vector<Attr> after = Attributes(tag);
    bool same = expected.size() == after.size();
    for (std::size_t i = 0; same && i < after.size(); ++i)
        same = expected[i].name == after[i].name && expected[i].value == after[i].value && expected[i].quote == after[i].quote;
    FUZZ_CHECK(same, "the tag comes back as\n" + Describe(after) + "\nnot as the conventions give it\n" + Describe(expected));
    FUZZ_CHECK(tag.GetName().ToStdString() == expectedName && tag.GetInnerText() == inner, "the tag's name or inner text");
}

// The Parts' examples, worked out by hand: record, flags, (level or name), tag.
void MakeTagFieldsSeeds(std::vector<std::string>& seeds) {
    using quelt_fuzz::Literal;
    seeds.push_back(Literal("\x00\x00\x03") + "<H3 ALIGN=left onclick=\"go()\">");
    seeds.push_back(Literal("\x00\x01\x05") + "<H1 align=CENTER class=\"x\" style=\"color:red\">");
    seeds.push_back(Literal("\x01\x00") + "<IMG SRC='a.png' ALT=b BORDER=0 VSPACE=0 WIDTH=80% HEIGHT=x>");
    seeds.push_back(Literal("\x01\x00") + "<IMG SRC=\"\"\"\" ALIGN=justify BORDER HSPACE=-3>");
    seeds.push_back(Literal("\x02\x00") + "<A HREF=\"page.html#top\" TARGET=_blank>");
    seeds.push_back(Literal("\x02\x00") + "<A HREF=\"a#b#c\" TARGET=\"_BLANK\">");
    seeds.push_back(Literal("\x02\x00") + "<A NAME=x HREF=\"#top\" TARGET=main>");
    seeds.push_back(Literal("\x03\x00") + "<HR SIZE=3 WIDTH=50% NOSHADE ALIGN=Right>");
    seeds.push_back(Literal("\x04\x01") + "<TABLE BORDER WIDTH=100% RULES=rows BGCOLOR=\" ffffff \" BORDERCOLOR=yellow CLASS=\"\">");
    seeds.push_back(Literal("\x05\x00") + "<TR ALIGN=center VALIGN=baseline BGCOLOR=#00ff00>");
    seeds.push_back(Literal("\x06\x00") + "<TD COLSPAN=1 ROWSPAN=3 WIDTH=\"50%\" NOWRAP BGCOLOR=#abc>");
    seeds.push_back(Literal("\x07\x00") + "<CAPTION ALIGN=bottom>");
    seeds.push_back(Literal("\x08\x00") + "<FONT SIZE=+1 COLOR=\"#ff0000\" FACE=\"\x82\x6c\x82\x72 \x96\xbe\x92\xa9\">");
    seeds.push_back(Literal("\x08\x00") + "<FONT SIZE=+0>");
    seeds.push_back(Literal("\x08\x00") + "<FONT SIZE=12>");
    seeds.push_back(Literal("\x09\x00NAME\0") + "<A NAME=\"anchor\" ID=y>");
}

}  // namespace

QUELT_FUZZ_TARGET(tag_fields, FuzzTagFields, MakeTagFieldsSeeds);
