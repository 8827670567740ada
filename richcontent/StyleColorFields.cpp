/*
 * Maps a rule's colour, background and overflow declarations to the colour page's fields and back.
 * Load reads a "background" shorthand part by part when it is present, and otherwise the five
 * separate background properties, marking Inexact what the fields cannot reproduce. Store removes
 * the separate properties and writes the background only as the one shorthand that BuildBackground
 * gives.
 */
#include "StyleColorFields.h"

using namespace style_fields;

namespace {
const LPCTSTR kRepeatKeywords[3] = {"repeat-x", "repeat-y", "no-repeat"};
const LPCTSTR kHorizontalKeywords[3] = {"left", "center", "right"};
const LPCTSTR kVerticalKeywords[3] = {"top", "center", "bottom"};
const LPCTSTR kOverflowKeywords[5] = {"", "visible", "hidden", "scroll", "auto"};

// The address inside "url(...)" as the page keeps it: every ")" removed, quotes kept.
CString UrlPart(const CString& part) {
    // Mid(4) skips "url(" and Remove drops every ")", so "url('a.png')" keeps "'a.png'" with its
    // quotes.
    CString address = part.Mid(4);
    address.Remove(')');
    return address;
}
}  // namespace

void CStyleColorFields::Reset() {
    SetInt(kFixed, 0);
    SetInt(kVertical, 0);
    SetInt(kHorizontal, 0);
    SetInt(kRepeat, 0);
    SetText(kBackgroundColor, "");
    SetText(kBackgroundImage, "");
    SetText(kColor, "");
    SetInt(kOverflow, -1);
}

void CStyleColorFields::Load(const CStyle& rule) {
    if (rule.HasProperty("color")) FedText(kColor, rule.GetColorProperty("color"), "color");
    const CString background = rule.GetProperty("background");
    if (!background.IsEmpty()) {
        LPCTSTR name = "background";
        CStringArray parts;
        SplitParts(background, parts);
        bool lost = false;
        for (int i = 0; i < parts.GetSize(); ++i) {
            const CString p = parts[i];
            int k;
            // Parts are matched in a fixed order: fixed, repeat, vertical keyword, horizontal
            // keyword, '#' colour, url, named colour. A second vertical keyword, colour or image
            // is not taken and sets lost. "center center" sets kVertical to 2, then the second
            // "center" skips the vertical branch and sets kHorizontal to 2.
            if (p == "fixed") {
                FedInt(kFixed, 1, name);
            } else if ((k = FindExact(p, kRepeatKeywords, 3)) >= 0) {
                lost = lost || Int(kRepeat) != 0;
                FedInt(kRepeat, k + 1, name);
            } else if ((k = FindExact(p, kVerticalKeywords, 3)) >= 0 && Int(kVertical) == 0) {
                FedInt(kVertical, k + 1, name);
            } else if ((k = FindExact(p, kHorizontalKeywords, 3)) >= 0 && Int(kHorizontal) == 0) {
                FedInt(kHorizontal, k + 1, name);
            } else if (p[0] == '#' && Text(kBackgroundColor).IsEmpty()) {
                FedText(kBackgroundColor, ColorFromValue(p), name);
            } else if (p.Left(4) == "url(" && Text(kBackgroundImage).IsEmpty()) {
                FedText(kBackgroundImage, UrlPart(p), name);
            } else if (LooksLikeColor(p) && Text(kBackgroundColor).IsEmpty()) {
                // A colour by name or by rgb() shows as typed.
                FedText(kBackgroundColor, p, name);
            } else {
                lost = true;
            }
        }
        CString value(background);
        value.Trim();
        // The trimmed shorthand is compared with the rebuilt one, so parts in another order than
        // BuildBackground's, such as "fixed" before the colour, load but are marked Inexact.
        if (lost || BuildBackground() != value) Inexact(name);
    } else {
        if (rule.HasProperty("background-color"))
            FedText(kBackgroundColor, rule.GetProperty("background-color"), "background-color");
        if (rule.HasProperty("background-image")) {
            FedText(kBackgroundImage, rule.GetPropertyUrl("background-image"), "background-image");
            // A background-image that does not begin with "url" in any letter case is still loaded
            // but is marked Inexact.
            if (rule.GetProperty("background-image").Left(3).CompareNoCase("url") != 0)
                Inexact("background-image");
        }
        if (rule.HasProperty("background-attachment")) {
            const CString a = rule.GetProperty("background-attachment");
            FedInt(kFixed, a == "fixed" ? 1 : 0, "background-attachment");
            // Only "fixed" sets the flag; "scroll" clears it exactly, and any other value clears
            // it but is marked Inexact.
            if (a != "fixed" && a != "scroll") Inexact("background-attachment");
        }
        // "repeat" is not in kRepeatKeywords, so it is fed directly as the field's 0; any other
        // value goes to the lookup.
        if (rule.GetProperty("background-repeat") != "repeat")
            LoadKeywordLookup(rule, "background-repeat", kRepeatKeywords, 3, kRepeat);
        else
            FedInt(kRepeat, 0, "background-repeat");
        if (rule.HasProperty("background-position")) {
            LPCTSTR name = "background-position";
            CStringArray parts;
            SplitParts(rule.GetProperty(name), parts);
            if (parts.GetSize() == 1) {
                // One part is tried as both kinds, so "center" sets both fields to 2, while "top"
                // sets only the vertical field to 1.
                FedInt(kVertical, FindExact(parts[0], kVerticalKeywords, 3) + 1, name);
                FedInt(kHorizontal, FindExact(parts[0], kHorizontalKeywords, 3) + 1, name);
            } else if (parts.GetSize() == 2) {
                FedInt(kVertical, FindExact(parts[0], kVerticalKeywords, 3) + 1, name);
                FedInt(kHorizontal, FindExact(parts[1], kHorizontalKeywords, 3) + 1, name);
            } else {
                Fed(kVertical, name);
                Fed(kHorizontal, name);
            }
            const int found = (Int(kVertical) > 0) + (Int(kHorizontal) > 0);
            // One part needs at least one match and two parts need both, so "left top", with
            // horizontal first, matches neither and is marked Inexact.
            if (parts.GetSize() == 0 || parts.GetSize() > 2 || found == 0 ||
                (parts.GetSize() == 2 && found < 2))
                Inexact(name);
        }
    }
    LoadKeywordIndex(rule, "overflow", kOverflowKeywords, 5, kOverflow);
    // With no overflow in the rule the field becomes 0, the empty first keyword.
    if (!rule.HasProperty("overflow")) SetInt(kOverflow, 0);
}

CString CStyleColorFields::BuildBackground() const {
    CString text;
    if (!Text(kBackgroundColor).IsEmpty()) text += ColorText(Text(kBackgroundColor)) + " ";
    if (!Text(kBackgroundImage).IsEmpty()) text += CString("url(") + Text(kBackgroundImage) + ") ";
    if (Int(kRepeat) > 0) text += KeywordAt(kRepeatKeywords, 3, Int(kRepeat) - 1) + " ";
    if (Int(kFixed)) text += "fixed ";
    if (Int(kVertical) > 0) text += KeywordAt(kVerticalKeywords, 3, Int(kVertical) - 1) + " ";
    // The order is colour, image, repeat, fixed, vertical, horizontal; every part but the last
    // adds a trailing space, which is trimmed below.
    if (Int(kHorizontal) > 0) text += KeywordAt(kHorizontalKeywords, 3, Int(kHorizontal) - 1);
    text.TrimRight(' ');
    return text;
}

void CStyleColorFields::Store(CStyle& rule) {
    rule.SetColorProperty("color", Text(kColor));
    // The separate background properties are always removed, so values Load read from them come
    // back only inside the shorthand.
    for (LPCTSTR name : {"background-color", "background-image", "background-attachment",
                         "background-repeat", "background-position"})
        rule.RemoveProperty(name);
    const CString background = BuildBackground();
    rule.SetProperty("overflow", KeywordAt(kOverflowKeywords, 5, Int(kOverflow)));
    rule.SetProperty("background", background);
}
