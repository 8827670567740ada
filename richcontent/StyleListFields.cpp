/*
 * Maps list-style and cursor to four fields. Mark type and position hold a keyword's table index
 * plus one, with 0 meaning unset; the mark image holds the address text; the cursor holds its
 * table index directly. Load reads the shorthand part by part, or else the three longhands, and
 * marks the property inexact when the value cannot be rebuilt as it was read.
 */
#include "StyleListFields.h"

using namespace style_fields;

const LPCTSTR CStyleListFields::kPositionKeywords[2] = {"inside", "outside"};
const LPCTSTR CStyleListFields::kMarkKeywords[9] = {
    "disc", "circle", "square", "decimal", "lower-roman", "upper-roman", "lower-alpha",
    "upper-alpha", "none"};

namespace {
// Index 0, auto, is the cursor field's reset value, and for it Store writes an empty cursor.
const LPCTSTR kCursorLoad[16] = {"auto", "default", "pointer", "crosshair", "move", "text",
                                 "wait", "help", "n-resize", "s-resize", "w-resize", "e-resize",
                                 "ne-resize", "nw-resize", "se-resize", "sw-resize"};
}  // namespace

void CStyleListFields::Reset() {
    SetInt(kPosition, 0);
    SetInt(kMarkType, 0);
    SetText(kMarkImage, "");
    SetInt(kCursor, 0);
}

void CStyleListFields::Load(const CStyle& rule) {
    const CString listStyle = rule.GetProperty("list-style");
    if (!listStyle.IsEmpty()) {
        LPCTSTR name = "list-style";
        CStringArray parts;
        SplitParts(listStyle, parts);
        bool lost = false;
        for (int i = 0; i < parts.GetSize(); ++i) {
            const CString p = parts[i];
            int k;
            if ((k = FindExact(p, kMarkKeywords, 9)) >= 0) {
                // A part whose field is already set is a duplicate, which the rebuilt value could
                // not show.
                lost = lost || Int(kMarkType) != 0;
                FedInt(kMarkType, k + 1, name);
            } else if ((k = FindExact(p, kPositionKeywords, 2)) >= 0) {
                lost = lost || Int(kPosition) != 0;
                FedInt(kPosition, k + 1, name);
            } else if (p.Left(4) == "url(") {
                lost = lost || !Text(kMarkImage).IsEmpty();
                // Every closing parenthesis is removed, so url(a.png) gives a.png; any quotes
                // inside are kept.
                CString address = p.Mid(4);
                address.Remove(')');
                FedText(kMarkImage, address, name);
            } else {
                lost = true;
            }
        }
        CString value(listStyle);
        value.Trim();
        // For example "inside square" is rebuilt as "square inside" and is marked inexact.
        if (lost || BuildListStyle() != value) Inexact(name);
    } else {
        LoadKeywordLookup(rule, "list-style-type", kMarkKeywords, 9, kMarkType);
        LoadKeywordLookup(rule, "list-style-position", kPositionKeywords, 2, kPosition);
        if (rule.HasProperty("list-style-image")) {
            FedText(kMarkImage, rule.GetPropertyUrl("list-style-image"), "list-style-image");
            // A value not starting with url, such as none, is marked inexact.
            if (rule.GetProperty("list-style-image").Left(3).CompareNoCase("url") != 0)
                Inexact("list-style-image");
        }
    }
    LoadKeywordIndex(rule, "cursor", kCursorLoad, 16, kCursor);
}

// Parts go in this order: type, position, image; the trailing space left when there is no image is
// trimmed.
CString CStyleListFields::BuildListStyle() const {
    CString text;
    if (Int(kMarkType) > 0) text += KeywordAt(kMarkKeywords, 9, Int(kMarkType) - 1) + " ";
    if (Int(kPosition) > 0) text += KeywordAt(kPositionKeywords, 2, Int(kPosition) - 1) + " ";
    if (!Text(kMarkImage).IsEmpty()) text += CString("url(") + Text(kMarkImage) + ")";
    text.TrimRight(' ');
    return text;
}

void CStyleListFields::Store(CStyle& rule) {
    for (LPCTSTR name : {"list-style", "list-style-type", "list-style-position", "list-style-image"})
        rule.RemoveProperty(name);
    rule.SetProperty("list-style", BuildListStyle());
    rule.SetProperty("cursor", Int(kCursor) > 0 ? KeywordAt(kCursorLoad, 16, Int(kCursor)) : CString());
}
