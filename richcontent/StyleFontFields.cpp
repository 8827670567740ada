/*
 * Maps a rule's CSS font properties to eight fields and back. Load reads either the font
 * shorthand, part by part, or the longhands. It calls Inexact for any property whose value the
 * fields cannot give back word for word; for the shorthand the test compares BuildShorthand with
 * the trimmed value. Store writes the shorthand or the longhands, as UseFontShorthand chooses, and
 * then text-decoration. Reset sets the text fields empty, the unit and decoration fields to -1,
 * and weight and style to 0.
 */
#include "StyleFontFields.h"

#include <cstdlib>

#include "CssStyleUnit.h"

using namespace style_fields;

// Store writes decoration field value k as entry k - 1, so 1 gives underline and 4 gives none.
const LPCTSTR CStyleFontFields::kDecorationKeywords[4] = {"underline", "overline", "line-through",
                                                          "none"};
const LPCTSTR CStyleFontFields::kSizeKeywords[7] = {"xx-small", "x-small", "small", "medium",
                                                    "large", "x-large", "xx-large"};

namespace {
// Entry positions are the style field's values: italic is 2, the same value the shorthand's
// "italic" stores, and oblique is 3; entry 0 is empty.
const LPCTSTR kStyleKeywords[4] = {"", "normal", "italic", "oblique"};
// Store picks the entry by the weight field: 1 is normal and 2 is bold, the only two values Load
// sets.
const LPCTSTR kWeightKeywords[3] = {"", "normal", "bold"};
const LPCTSTR kOtherWords[6] = {"normal", "oblique", "small-caps", "bolder", "lighter", "inherit"};

}  // namespace

BOOL CStyleFontFields::IsSizeKeyword(const CString& text) {
    return FindExact(text, kSizeKeywords, 7) >= 0;
}

void CStyleFontFields::Reset() {
    SetText(kFamily, "");
    SetText(kSize, "");
    SetInt(kDecoration, -1);
    SetInt(kLineHeightUnit, -1);
    SetText(kLineHeight, "");
    SetInt(kSizeUnit, -1);
    SetInt(kWeight, 0);
    SetInt(kStyle, 0);
}

void CStyleFontFields::LoadLineHeight(const CStyleElement& e, const CString& text,
                                      LPCTSTR property) {
    LoadNumberUnit(e, text, kLineHeight, kLineHeightUnit, property);
}

void CStyleFontFields::Load(const CStyle& rule) {
    const int fontIndex = rule.FindProperty("font");
    const CString font = rule.GetProperty("font");
    // An empty font value falls through to the longhands, as if the shorthand were absent.
    if (fontIndex >= 0 && !font.IsEmpty()) {
        const CStyleElement& e = rule.GetElements()[fontIndex];
        CStringArray parts;
        SplitParts(font, parts);
        // Each part is tried in turn: bold, italic, a size keyword, a line height after a slash, a
        // number with or without a slash, a word to skip; any other part starts the family.
        for (int i = 0; i < parts.GetSize(); ++i) {
            const CString p = parts[i];
            if (p == "bold") {
                FedInt(kWeight, 2, "font");
            } else if (p == "italic") {
                FedInt(kStyle, 2, "font");
            } else if (IsSizeKeyword(p)) {
                FedText(kSize, p, "font");
            } else if (!p.IsEmpty() && p[0] == '/') {
                LoadLineHeight(e, p.Mid(1), "font");
            } else if (StartsWithDigit(p) && p.Find('/') >= 0) {
                const int slash = p.Find('/');
                LoadNumberUnit(e, p.Left(slash), kSize, kSizeUnit, "font");
                LoadLineHeight(e, p.Mid(slash + 1), "font");
            } else if (StartsWithDigit(p)) {
                LoadNumberUnit(e, p, kSize, kSizeUnit, "font");
            } else if (FindExact(p, kOtherWords, 6) >= 0) {
                // A word the page has no field for; the value is then inexact (below).
            } else {
                // The family is the rest of the value: a list of faces loads whole.
                CString family(p);
                // The later parts are joined with single spaces and the loop stops, so nothing
                // after the family is read as a size or weight.
                for (int k = i + 1; k < parts.GetSize(); ++k) family += CString(" ") + parts[k];
                FedText(kFamily, family, "font");
                break;
            }
        }
        // Words the page has no field for (normal, oblique, small-caps), a part given twice, or
        // another order than the page writes cannot be shown as they stand.
        CString value(font);
        value.Trim();
        // For example "bold italic 12pt Arial" is rebuilt with italic first, so it differs and is
        // marked inexact.
        if (BuildShorthand() != value) Inexact("font");
    } else {
        if (rule.HasProperty("font-family")) FedText(kFamily, rule.GetProperty("font-family"), "font-family");
        const CString size = rule.GetProperty("font-size");
        if (IsSizeKeyword(size)) {
            FedText(kSize, size, "font-size");
        } else {
            LoadNumberUnit(rule, "font-size", kSize, kSizeUnit);
            if (Int(kSizeUnit) < 0) {
                // A size without unit shows as em, which it is not.
                if (!Text(kSize).IsEmpty()) Inexact("font-size");
                SetInt(kSizeUnit, 1);
            }
        }
    }
    if (!rule.GetProperty("font-style").IsEmpty())
        LoadKeywordIndex(rule, "font-style", kStyleKeywords, 4, kStyle);
    const CString weight = rule.GetProperty("font-weight");
    if (!weight.IsEmpty()) {
        // A number counts as bold from 700 up: 600 gives 1 and 700 gives 2. A word other than
        // bold, such as bolder, is 0 to atoi and gives 1.
        const bool bold = weight == "bold" || std::atoi(weight) >= 700;
        FedInt(kWeight, bold ? 2 : 1, "font-weight");
        // Numbers are marked inexact too, because only the words bold and normal are written back.
        if (weight != "bold" && weight != "normal") Inexact("font-weight");
    }
    if (!rule.GetProperty("line-height").IsEmpty())
        LoadNumberUnit(rule, "line-height", kLineHeight, kLineHeightUnit);
    // Without text-decoration the field is 0, one below underline's value.
    if (rule.HasProperty("text-decoration"))
        LoadKeywordLookup(rule, "text-decoration", kDecorationKeywords, 4, kDecoration);
    else
        SetInt(kDecoration, 0);
}

BOOL CStyleFontFields::UseFontShorthand(const CStyle& rule) const {
    if (rule.HasProperty("font")) return TRUE;
    for (LPCTSTR name : {"font-style", "font-weight", "font-size", "font-family", "line-height"})
        if (!rule.HasProperty(name)) return FALSE;
    // Counts the parts the shorthand would carry. For example, size 12pt and family Arial with no
    // italic, bold or line height give 2, so the longhands are kept.
    int set = 0;
    if (!Text(kSize).IsEmpty()) ++set;
    if (!Text(kFamily).IsEmpty()) ++set;
    if (Int(kStyle) == 2 || Int(kStyle) == 3) ++set;
    if (Int(kWeight) == 2) ++set;
    if (!Text(kLineHeight).IsEmpty()) ++set;
    return set >= 3;
}

CString CStyleFontFields::SizeText() const {
    const CString size = Text(kSize);
    if (size.IsEmpty() || IsSizeKeyword(size)) return size;
    return NumberUnitText(size, Int(kSizeUnit));
}

// Parts go in this order: italic, bold, size, /line height, then the quoted family. Trim drops the
// spaces left by absent parts, so with only a family set just the trimmed QuoteFamily text
// remains.
CString CStyleFontFields::BuildShorthand() const {
    CString text;
    if (Int(kStyle) == 2) text += "italic ";
    if (Int(kWeight) == 2) text += "bold ";
    text += SizeText();
    if (!Text(kLineHeight).IsEmpty())
        text += CString("/") + NumberUnitText(Text(kLineHeight), Int(kLineHeightUnit));
    text += " ";
    text += QuoteFamily(Text(kFamily));
    text.Trim();
    return text;
}

// The five longhands are removed before the shorthand is set, and font is removed before the
// longhands are set, so the rule keeps only one of the two forms.
void CStyleFontFields::Store(CStyle& rule) {
    if (UseFontShorthand(rule)) {
        for (LPCTSTR name : {"font-style", "font-weight", "font-size", "font-family", "line-height"})
            rule.RemoveProperty(name);
        rule.SetProperty("font", BuildShorthand());
    } else {
        rule.RemoveProperty("font");
        rule.SetProperty("font-style", KeywordAt(kStyleKeywords, 4, Int(kStyle)));
        rule.SetProperty("font-weight", KeywordAt(kWeightKeywords, 3, Int(kWeight)));
        rule.SetProperty("font-size", SizeText());
        rule.SetPropertyNumberUnit("line-height", Text(kLineHeight), Int(kLineHeightUnit));
        rule.SetProperty("font-family", QuoteFamily(Text(kFamily)));
    }
    // Written on both paths, since text-decoration is not part of the shorthand.
    rule.SetProperty("text-decoration", KeywordAt(kDecorationKeywords, 4, Int(kDecoration) - 1));
}
