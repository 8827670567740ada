/*
 * Maps a rule's border declarations to the box page's fields and back. Load reads "border" and the
 * four "border-<side>" shorthands part by part, then the three aspect shorthands, then the twelve
 * side-aspect properties, in that order, and marks Inexact whatever the fields cannot reproduce as
 * written. Store removes every border property and writes the fewest declarations: a side with all
 * three aspects becomes one side shorthand, and an aspect left on all four sides becomes one
 * aspect shorthand. Whatever remains is written per side and aspect.
 */
#include "StyleBoxFields.h"

#include "KeywordLabelArray.h"

using namespace style_fields;

namespace {
const LPCTSTR kBoxSides[4] = {"top", "right", "bottom", "left"};
const LPCTSTR kBoxAspects[3] = {"-style", "-color", "-width"};

// The unit table's px.
constexpr int kPixelUnit = 0;

// Digits with at most one decimal point, not all zero ("3", "2.5", ".5"; not "0", "0.0", "3em").
bool IsBareNonZeroNumber(const CString& text) {
    // A second '.' falls to the else branch and rejects the text, so "1.2.3" is false; "." alone
    // has no digit and "00" no non-zero digit, so both are false too, as is empty text.
    bool digit = false, nonZero = false, point = false;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
            nonZero = nonZero || c != '0';
        } else {
            return false;
        }
    }
    return digit && nonZero;
}

int StyleEntry(const CString& keyword) {
    // The style table's index shifted by one, so that 0, the value Reset sets and StyleKeyword
    // maps to "", means no style; callers take 0 as not found.
    return CKeywordLabelArray::BorderStyleTable().FindKeyword(keyword) + 1;
}
}  // namespace

CString CStyleBoxFields::StyleKeyword(int style) {
    const CKeywordLabelArray& table = CKeywordLabelArray::BorderStyleTable();
    // Style numbers are 1-based against the table, so style 1 reads label 0.
    if (style < 1 || style > table.GetSize()) return CString();
    return table.GetKeyword(table.GetLabelAt(style - 1));
}

CString CStyleBoxFields::WidthText(const CString& width, int unit) {
    const CKeywordLabelArray& table = CKeywordLabelArray::BorderWidthTable();
    // A width that is one of the table's labels is written as its keyword. Otherwise unit -1 (none
    // chosen) with a bare number such as "2" becomes px, while "0" or "3em" keep unit -1.
    if (table.FindLabel(width) >= 0) return table.GetKeyword(width);
    return NumberUnitText(width, unit < 0 && IsBareNonZeroNumber(width) ? kPixelUnit : unit);
}

CString CStyleBoxFields::SideValueText(int side, int aspect) const {
    switch (aspect) {
    // A field's index is its aspect's base plus the side, so side 2's colour is kSideColor + 2 = 2
    // and its unit kSideUnit + 2 = 14.
    case 0: return StyleKeyword(Int(kSideStyle + side));
    case 1: return ColorText(Text(kSideColor + side));
    default: return WidthText(Text(kSideWidth + side), Int(kSideUnit + side));
    }
}

CString CStyleBoxFields::BuildBorder() const {
    // Parts are joined with single spaces in the order style, colour, width, the same text
    // LoadBorderParts compares against.
    return StyleKeyword(Int(kStyle)) + " " + ColorText(Text(kColor)) + " " +
           WidthText(Text(kWidth), Int(kWidthUnit));
}

void CStyleBoxFields::Reset() {
    for (int s = 0; s < 4; ++s) {
        SetText(kSideColor + s, "");
        SetText(kSideWidth + s, "");
        SetInt(kSideStyle + s, 0);
        // Unit -1 means no unit chosen, which WidthText may turn into px for a bare number.
        SetInt(kSideUnit + s, -1);
    }
    SetText(kColor, "");
    SetText(kWidth, "");
    SetInt(kWidthUnit, -1);
    SetInt(kStyle, 0);
}

void CStyleBoxFields::LoadWidth(const CStyleElement& element, const CString& text, int side,
                                LPCTSTR name) {
    // Side -1 loads into the whole border's width and unit; any other side loads into its own
    // pair.
    if (side < 0)
        LoadNumberUnit(element, text, kWidth, kWidthUnit, name);
    else
        LoadNumberUnit(element, text, kSideWidth + side, kSideUnit + side, name);
}

void CStyleBoxFields::LoadBorderParts(const CStyle& rule, LPCTSTR name, int side) {
    const int i = rule.FindProperty(name);
    // An absent or empty declaration leaves the fields untouched and is not marked Inexact.
    if (i < 0 || rule.GetElements()[i].GetValue().IsEmpty()) return;
    CStyleElement e = rule.GetElements()[i];
    const CKeywordLabelArray& widths = CKeywordLabelArray::BorderWidthTable();
    // A side's width keyword shows as its label; the whole border's stays the keyword.
    if (side >= 0) e.GetKeywords().Copy(widths);
    const int styleField = side < 0 ? kStyle : kSideStyle + side;
    const int colorField = side < 0 ? kColor : kSideColor + side;
    const int widthField = side < 0 ? kWidth : kSideWidth + side;
    const int unitField = side < 0 ? kWidthUnit : kSideUnit + side;
    CStringArray parts;
    SplitParts(e.GetValue(), parts);
    bool lost = false;
    bool colorSet = false, widthSet = false, styleSet = false;
    for (int k = 0; k < parts.GetSize(); ++k) {
        const CString p = parts[k];
        // Each part is tried as a style, then a colour, then a width. A second part of the same
        // kind sets lost, so "solid solid red" is marked Inexact.
        if (StyleEntry(p) > 0) {
            lost = lost || styleSet;
            styleSet = true;
            FedInt(styleField, StyleEntry(p), name);
        } else if (p[0] == '#' || (LooksLikeColor(p) && widths.FindKeyword(p) < 0)) {
            // A colour by name or rgb() shows as typed.
            lost = lost || colorSet;
            colorSet = true;
            FedText(colorField, ColorFromValue(p), name);
        } else if (widths.FindKeyword(p) >= 0 || StartsWithDigit(p)) {
            lost = lost || widthSet;
            widthSet = true;
            // Only the whole border keeps a width keyword as typed, with unit -1; a side's width
            // goes through LoadWidth, whose element carries the copied width table.
            if (side < 0 && widths.FindKeyword(p) >= 0) {
                FedText(widthField, p, name);
                FedInt(unitField, -1, name);
            } else {
                LoadWidth(e, p, side, name);
            }
        } else {
            // A part that is no style, colour or width also makes the load inexact.
            lost = true;
        }
    }
    // The page writes a side's or the whole border's three parts only all together, in the
    // order style, colour, width.
    CString value(e.GetValue());
    value.Trim();
    const CString rebuilt = side < 0 ? BuildBorder()
                                     : SideValueText(side, 0) + " " + SideValueText(side, 1) + " " +
                                           SideValueText(side, 2);
    // The value is rebuilt from the fields just set and compared with the trimmed original, so
    // parts given in another order, such as colour before style, load but are marked Inexact.
    if (lost || rebuilt != value) Inexact(name);
}

void CStyleBoxFields::Load(const CStyle& rule) {
    // The whole border loads first and each side after it.
    LoadBorderParts(rule, "border", -1);
    for (int s = 0; s < 4; ++s) LoadBorderParts(rule, CString("border-") + kBoxSides[s], s);

    // The aspect shorthands spread their values over the sides as CSS box values do.
    const int wholeField[3] = {kStyle, kColor, kWidth};
    for (int a = 0; a < 3; ++a) {
        const CString name = CString("border") + kBoxAspects[a];
        const int i = rule.FindProperty(name);
        if (i < 0) continue;
        CStyleElement e = rule.GetElements()[i];
        e.GetKeywords().Copy(CKeywordLabelArray::BorderWidthTable());
        CString v[4];
        // One value goes to the whole border's field; two to four go to the sides in top, right,
        // bottom, left order; any other count marks the whole field fed and the declaration
        // Inexact.
        const int n = e.GetBoxValues(v[0], v[1], v[2], v[3]);
        if (n == 1) {
            LoadAspect(e, v[0], -1, a, name);
        } else if (n >= 2 && n <= 4) {
            for (int s = 0; s < 4; ++s) LoadAspect(e, v[s], s, a, name);
        } else {
            Fed(wholeField[a], name);
            Inexact(name);
        }
    }
    for (int s = 0; s < 4; ++s) {
        for (int a = 0; a < 3; ++a) {
            const CString name = CString("border-") + kBoxSides[s] + kBoxAspects[a];
            const int i = rule.FindProperty(name);
            if (i < 0) continue;
            CStyleElement e = rule.GetElements()[i];
            e.GetKeywords().Copy(CKeywordLabelArray::BorderWidthTable());
            // The side-aspect properties load last, after the shorthands that cover them.
            LoadAspect(e, e.GetValue(), s, a, name);
        }
    }
}

void CStyleBoxFields::LoadAspect(const CStyleElement& element, const CString& text, int side,
                                 int aspect, LPCTSTR name) {
    if (aspect == 0) {
        // A style outside the table gives entry 0, which stores no style and marks the declaration
        // Inexact; colours and widths are not checked here.
        const int entry = StyleEntry(text);
        FedInt(side < 0 ? kStyle : kSideStyle + side, entry, name);
        if (entry == 0) Inexact(name);
    } else if (aspect == 1) {
        FedText(side < 0 ? kColor : kSideColor + side, ColorFromValue(text), name);
    } else {
        LoadWidth(element, text, side, name);
    }
}

void CStyleBoxFields::Store(CStyle& rule) {
    // The three aspect shorthands are removed too, since the whole border is written either as
    // "border" or as up to three of them.
    for (LPCTSTR name : {"border", "border-style", "border-color", "border-width"})
        rule.RemoveProperty(name);
    const bool style = Int(kStyle) > 0, color = !Text(kColor).IsEmpty(),
               width = !Text(kWidth).IsEmpty();
    // "border" is written only when style, colour and width are all set; otherwise each part that
    // is set gets its own aspect property.
    if (style && color && width) {
        rule.SetProperty("border", BuildBorder());
    } else {
        if (style) rule.SetProperty("border-style", StyleKeyword(Int(kStyle)));
        if (color) rule.SetProperty("border-color", ColorText(Text(kColor)));
        if (width) rule.SetProperty("border-width", WidthText(Text(kWidth), Int(kWidthUnit)));
    }
    // marked records which side fields are set before any side property is removed; each later
    // pass clears what it writes, so the last pass writes only what is left.
    bool marked[4][3];
    for (int s = 0; s < 4; ++s) {
        marked[s][0] = Int(kSideStyle + s) >= 1;
        marked[s][1] = !Text(kSideColor + s).IsEmpty();
        marked[s][2] = !Text(kSideWidth + s).IsEmpty();
    }
    for (int s = 0; s < 4; ++s) {
        const CString side = CString("border-") + kBoxSides[s];
        rule.RemoveProperty(side);
        for (LPCTSTR aspect : kBoxAspects) rule.RemoveProperty(side + aspect);
    }
    for (int s = 0; s < 4; ++s) {
        // A side with style, colour and width all set becomes one "border-<side>" shorthand.
        if (!(marked[s][0] && marked[s][1] && marked[s][2])) continue;
        rule.SetProperty(CString("border-") + kBoxSides[s], SideValueText(s, 0) + " " +
                                                             SideValueText(s, 1) + " " +
                                                             SideValueText(s, 2));
        marked[s][0] = marked[s][1] = marked[s][2] = false;
    }
    for (int a = 0; a < 3; ++a) {
        // An aspect still marked on all four sides, for example a colour on every side while no
        // side has all three aspects, becomes one aspect shorthand with four values in top, right,
        // bottom, left order.
        if (!(marked[0][a] && marked[1][a] && marked[2][a] && marked[3][a])) continue;
        CString text;
        for (int s = 0; s < 4; ++s) text += (s ? " " : "") + SideValueText(s, a);
        rule.SetProperty(CString("border") + kBoxAspects[a], text);
        for (int s = 0; s < 4; ++s) marked[s][a] = false;
    }
    // Whatever is still marked is written as its own "border-<side>-<aspect>" property.
    for (int s = 0; s < 4; ++s)
        for (int a = 0; a < 3; ++a)
            if (marked[s][a])
                rule.SetProperty(CString("border-") + kBoxSides[s] + kBoxAspects[a], SideValueText(s, a));
}
