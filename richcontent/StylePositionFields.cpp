/*
 * Reads and writes the position page's fields with two tables: kChoices pairs each keyword
 * property with its load and store lists, and kOffsets pairs each length property with its number
 * and unit fields. Load and Store walk both tables in the same order, with text-indent first.
 */
#include "StylePositionFields.h"

using namespace style_fields;

namespace {
const LPCTSTR kPosAlign[4] = {"", "left", "center", "right"};
const LPCTSTR kPosVertical[9] = {"", "baseline", "super", "sub", "top", "middle", "bottom",
                              "text-top", "text-bottom"};
// Each load list holds the property's initial keyword at index 0, and each store list holds the
// empty text there. So a rule reading "float: none" loads as entry 0 and is written back as the
// empty value, which removes the property.
const LPCTSTR kPosPositionLoad[4] = {"static", "relative", "absolute", "inherit"};
const LPCTSTR kPosPositionStore[4] = {"", "relative", "absolute", "inherit"};
const LPCTSTR kPosFloatLoad[4] = {"none", "left", "right", "inherit"};
const LPCTSTR kPosFloatStore[4] = {"", "left", "right", "inherit"};
const LPCTSTR kPosClearLoad[5] = {"none", "left", "right", "both", "inherit"};
const LPCTSTR kPosClearStore[5] = {"", "left", "right", "both", "inherit"};
const LPCTSTR kPosDisplay[5] = {"", "block", "inline", "list-item", "none"};

struct Offset {
    LPCTSTR property;
    int field;
    int unit;
};
const Offset kOffsets[6] = {{"top", CStylePositionFields::kTop, CStylePositionFields::kTopUnit},
                            {"bottom", CStylePositionFields::kBottom, CStylePositionFields::kBottomUnit},
                            {"left", CStylePositionFields::kLeft, CStylePositionFields::kLeftUnit},
                            {"right", CStylePositionFields::kRight, CStylePositionFields::kRightUnit},
                            {"width", CStylePositionFields::kWidth, CStylePositionFields::kWidthUnit},
                            {"height", CStylePositionFields::kHeight, CStylePositionFields::kHeightUnit}};
}  // namespace

const CStylePositionFields::Choice CStylePositionFields::kChoices[6] = {
    {"text-align", kTextAlign, kPosAlign, kPosAlign, 4},
    {"vertical-align", kVerticalAlign, kPosVertical, kPosVertical, 9},
    {"position", kPosition, kPosPositionLoad, kPosPositionStore, 4},
    {"float", kFloat, kPosFloatLoad, kPosFloatStore, 4},
    {"clear", kClear, kPosClearLoad, kPosClearStore, 5},
    {"display", kDisplay, kPosDisplay, kPosDisplay, 5}};

void CStylePositionFields::Reset() {
    // Every text is cleared, then every choice and unit field is set to -1, the index of no
    // selected entry.
    for (int f = 0; f < kFieldCount; ++f) SetText(f, "");
    for (int f : {kTextAlign, kBottomUnit, kLeftUnit, kRightUnit, kTopUnit, kVerticalAlign,
                  kTextIndentUnit, kPosition, kFloat, kDisplay, kClear, kWidthUnit, kHeightUnit})
        SetInt(f, -1);
}

void CStylePositionFields::Load(const CStyle& rule) {
    LoadNumberUnit(rule, "text-indent", kTextIndent, kTextIndentUnit);
    for (const Choice& c : kChoices) {
        // Each choice starts at entry 0 rather than Reset's -1, so it stays at entry 0 unless
        // LoadKeywordIndex sets another index.
        SetInt(c.field, 0);
        LoadKeywordIndex(rule, c.property, c.load, c.count, c.field);
    }
    for (const Offset& o : kOffsets) LoadNumberUnit(rule, o.property, o.field, o.unit);
}

void CStylePositionFields::Store(CStyle& rule) {
    rule.SetPropertyNumberUnit("text-indent", Text(kTextIndent), Int(kTextIndentUnit));
    for (const Choice& c : kChoices)
        rule.SetProperty(c.property, KeywordAt(c.store, c.count, Int(c.field)));
    for (const Offset& o : kOffsets)
        rule.SetPropertyNumberUnit(o.property, Text(o.field), Int(o.unit));
}
