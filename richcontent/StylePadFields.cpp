/*
 * Maps letter-spacing and the padding and margin boxes to text and unit fields. Each box has four
 * of each, in top, right, bottom, left order from the box's first field. LoadBox reads the
 * shorthand and spreads its parts over the sides, or else reads the four longhands. StoreBox
 * writes the shorthand only when all four sides have text; otherwise it writes one longhand for
 * each filled side.
 */
#include "StylePadFields.h"

#include "Codec932.h"
#include "KeywordLabelArray.h"

using namespace style_fields;

namespace {
// The order matches the field offsets from first: top is +0 and left is +3.
const LPCTSTR kPadSides[4] = {"top", "right", "bottom", "left"};
// Longhands are written in this order of sides: left, top, right, bottom.
const int kLonghandOrder[4] = {3, 0, 1, 2};

// Both the keyword and its label count, so either form is written back as auto.
bool IsAuto(const CString& text) { return text == "auto" || text == SJ("自動"); }
}  // namespace

void CStylePadFields::Reset() {
    for (int f = 0; f < kFieldCount; ++f) SetText(f, "");
    // The units get -1 after every field, units included, was set to empty text.
    SetInt(kLetterSpacingUnit, -1);
    for (int s = 0; s < 4; ++s) {
        SetInt(kPaddingTopUnit + s, -1);
        SetInt(kMarginTopUnit + s, -1);
    }
}

void CStylePadFields::LoadBox(const CStyle& rule, LPCTSTR name, int first, int firstUnit,
                              BOOL margin) {
    const int i = rule.FindProperty(name);
    if (i >= 0 && !rule.GetElements()[i].GetValue().IsEmpty()) {
        CStyleElement e = rule.GetElements()[i];
        // Margins read their parts against the spacing keyword table; padding gets no keywords.
        if (margin) e.GetKeywords().Copy(CKeywordLabelArray::SpacingTable());
        const int n = e.SplitValueParts();
        // Zero parts or more than four cannot be spread over the sides, so all eight fields are
        // passed to Fed with the property and the property is marked inexact.
        if (n < 1 || n > 4) {
            Inexact(name);
            for (int s = 0; s < 4; ++s) {
                Fed(first + s, name);
                Fed(firstUnit + s, name);
            }
            return;
        }
        // Which part each side takes, by the number of parts.
        static const int kPartOf[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
        // For example, the three parts 1px 2px 3px give top 1px, right 2px, bottom 3px and left
        // 2px again.
        for (int s = 0; s < 4; ++s)
            LoadNumberUnit(e, e.GetWordCopy(kPartOf[n - 1][s]), first + s, firstUnit + s, name);
        return;
    }
    for (int s = 0; s < 4; ++s) {
        const CString side = CString(name) + "-" + kPadSides[s];
        LoadNumberUnit(rule, side, first + s, firstUnit + s);
    }
}

void CStylePadFields::Load(const CStyle& rule) {
    LoadNumberUnit(rule, "letter-spacing", kLetterSpacing, kLetterSpacingUnit);
    LoadBox(rule, "padding", kPaddingTop, kPaddingTopUnit, FALSE);
    LoadBox(rule, "margin", kMarginTop, kMarginTopUnit, TRUE);
}

void CStylePadFields::StoreBox(CStyle& rule, LPCTSTR name, int first, int firstUnit,
                               BOOL margin) {
    rule.RemoveProperty(name);
    for (int s : kLonghandOrder) rule.RemoveProperty(CString(name) + "-" + kPadSides[s]);
    bool all = true;
    for (int s = 0; s < 4; ++s) all = all && !Text(first + s).IsEmpty();
    auto sideText = [&](int s, bool shorthand) {
        const CString number = Text(first + s);
        if (margin && IsAuto(number)) return CString("auto");
        const int unit = Int(firstUnit + s);
        // In the shorthand a missing unit is written as unit 0; longhands keep -1.
        return NumberUnitText(number, unit < 0 && shorthand ? 0 : unit);
    };
    // A shorthand needs all four sides, so with any side empty only the filled sides are written,
    // as longhands.
    if (all) {
        CString text;
        for (int s = 0; s < 4; ++s) text += (s ? " " : "") + sideText(s, true);
        rule.SetProperty(name, text);
        return;
    }
    for (int s : kLonghandOrder)
        if (!Text(first + s).IsEmpty())
            rule.SetProperty(CString(name) + "-" + kPadSides[s], sideText(s, false));
}

void CStylePadFields::Store(CStyle& rule) {
    rule.SetPropertyNumberUnit("letter-spacing", Text(kLetterSpacing), Int(kLetterSpacingUnit));
    StoreBox(rule, "padding", kPaddingTop, kPaddingTopUnit, FALSE);
    StoreBox(rule, "margin", kMarginTop, kMarginTopUnit, TRUE);
}
