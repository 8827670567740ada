/*
 * Moves each tag dialog's fields to and from an HTML element's attributes, with one Load and Store
 * pair per field struct. Choice fields map attribute keywords to list indexes, and integer and
 * length fields parse numbers. Store writes back only what the user could change: a value the
 * field could not show, or a keyword that is not on the list, stays as it stood while its field is
 * untouched.
 */
#include "TagDialogFields.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "Codec932.h"

namespace tagfields {

int LoadChoice(const CHtmlElement& tag, LPCTSTR name, const LPCTSTR* choices, int count) {
    const CString value = tag.GetAttribute(name);
    // An absent or empty attribute is entry 0, a case-insensitive match gives its index, and any
    // other value gives -1.
    if (value.IsEmpty()) return 0;
    for (int k = 0; k < count; ++k)
        if (value.CompareNoCase(choices[k]) == 0) return k;
    return -1;
}

void StoreChoice(CHtmlElement& tag, LPCTSTR name, const LPCTSTR* choices, int count, int index) {
    // An index of -1, which comes from a keyword not on the list, leaves the attribute untouched,
    // and entry 0 writes the empty text.
    if (index < 0 || index >= count) return;
    tag.SetAttribute(name, index == 0 ? "" : choices[index]);
}

int LoadInt(const CHtmlElement& tag, LPCTSTR name) {
    // atoi's reading, with a number beyond int held at its end of the range.
    const long n = std::strtol(static_cast<LPCTSTR>(tag.GetAttribute(name)), nullptr, 10);
    // Where long is wider than int, "99999999999" is held at INT_MAX instead of wrapping.
    return static_cast<int>(std::clamp<long>(n, INT_MIN, INT_MAX));
}

}  // namespace tagfields

using tagfields::LoadChoice;
using tagfields::LoadInt;
using tagfields::StoreChoice;

namespace {

constexpr LPCTSTR kTagHeadingAlign[] = {"left", "center", "right"};
constexpr LPCTSTR kTagImageAlign[] = {"", "top", "middle", "bottom", "left", "right"};
constexpr LPCTSTR kTagHorizontal[] = {"", "left", "center", "right"};
constexpr LPCTSTR kTagRules[] = {"", "all", "none", "rows", "cols"};
constexpr LPCTSTR kTagVertical[] = {"", "top", "middle", "bottom", "baseline"};
constexpr LPCTSTR kTagCaptionAlign[] = {"", "top", "bottom"};
constexpr LPCTSTR kTagTargets[] = {"_blank", "_self", "_parent", "_top"};

template <std::size_t N>
constexpr int Count(const LPCTSTR (&)[N]) {
    return static_cast<int>(N);
}

CString TargetLabel(int i) {
    switch (i) {
        case 0: return SJ("新規ウィンドウ");
        case 1: return SJ("同じウィンドウ");
        case 2: return SJ("親の階層");
        default: return SJ("全領域");
    }
}

// A value a number field cannot show exactly (50% in a pixel field, 12.5%, 1e3, a number out of
// range) stays as it stood while the field still holds what it was loaded with: 'shown' is the
// text the field's value would be written as.
bool LeaveAsItStood(const CHtmlElement& tag, LPCTSTR name, const CString& shown, bool asLoaded) {
    // True only when the field still holds its loaded value, the attribute exists, and its text
    // differs from how that value is written. For example, WIDTH="50%" loads 50 into a pixel
    // field, "50" differs from "50%", and so an untouched field keeps "50%".
    return asLoaded && tag.HasAttribute(name) && tag.GetAttribute(name) != shown;
}

CString IntText(int n) {
    CString text;
    text.Format("%d", n);
    return text;
}

// An integer length field (pixels only).
void StoreIntLength(CHtmlElement& tag, LPCTSTR name, int value) {
    const int loaded = LoadInt(tag, name);
    // Changing the field to 60 makes the value differ from the loaded one, so 60 is written.
    if (LeaveAsItStood(tag, name, IntText(loaded), value == loaded)) return;
    tag.SetIntAttribute(name, value, FALSE);
}

// A number field and its percent box over one length attribute.
void LoadLength(const CHtmlElement& tag, LPCTSTR name, UINT& value, int& percent) {
    const int n = LoadInt(tag, name);
    // Zero and negative numbers both show as 0.
    value = n > 0 ? static_cast<UINT>(n) : 0;
    percent = tag.IsPercentAttribute(name);
}

// Without a percent box the field stands for pixels only.
void StoreLength(CHtmlElement& tag, LPCTSTR name, UINT value, int percent, bool percentBox = true) {
    UINT loaded = 0;
    int loadedPercent = FALSE;
    LoadLength(tag, name, loaded, loadedPercent);
    // Without a percent box both percent flags are cleared, so SIZE="5%" is compared as "5" and
    // kept while the field is untouched.
    if (!percentBox) percent = loadedPercent = FALSE;
    CString shown;
    // A loaded 0 gives empty shown text, so any non-empty attribute that reads as 0 is kept while
    // the field stays at 0.
    if (loaded > 0) shown = IntText(static_cast<int>(loaded)) + (loadedPercent ? "%" : "");
    // The percent flags are compared as truth values, so any non-zero check state matches a loaded
    // percent.
    if (LeaveAsItStood(tag, name, shown, value == loaded && !percent == !loadedPercent)) return;
    tag.SetIntAttribute(name, static_cast<int>(value), FALSE);
    // A zero removed the attribute: its "%" goes with it, not to another attribute of the name.
    if (percentBox && value != 0) tag.SetPercentAttribute(name, percent);
}

}  // namespace

void StyleFields::Load(const CHtmlElement& tag) {
    classText = tag.GetAttribute("CLASS");
    style.SetDeclarationText(tag.GetAttribute("STYLE"));
}

void StyleFields::Store(CHtmlElement& tag) {
    tag.SetAttribute("CLASS", classText);
    // The rule's text is trimmed of surrounding space before it is written.
    CString text = style.ToText(TRUE, FALSE);
    text.Trim();
    tag.SetAttribute("STYLE", text);
}

void HeadingFields::Load(const CHtmlElement& tag) {
    align = LoadChoice(tag, "ALIGN", kTagHeadingAlign, Count(kTagHeadingAlign));
}

void HeadingFields::Store(CHtmlElement& tag) {
    CString name;
    // A level outside 0 to 5 is written as H1, and level 2 gives H3.
    name.Format("H%d", (level < 0 || level > 5 ? 0 : level) + 1);
    tag.SetName(name);
    StoreChoice(tag, "ALIGN", kTagHeadingAlign, Count(kTagHeadingAlign), align);
}

void ImageFields::Load(const CHtmlElement& tag) {
    src = tag.GetAttribute("SRC");
    alt = tag.GetAttribute("ALT");
    align = LoadChoice(tag, "ALIGN", kTagImageAlign, Count(kTagImageAlign));
    vspace = LoadInt(tag, "VSPACE");
    hspace = LoadInt(tag, "HSPACE");
    border = tag.HasAttribute("BORDER");
    // A bare BORDER reads as present with width 0.
    borderWidth = LoadInt(tag, "BORDER");
    width = LoadInt(tag, "WIDTH");
    height = LoadInt(tag, "HEIGHT");
}

void ImageFields::Store(CHtmlElement& tag) {
    tag.SetAttribute("SRC", src);
    tag.SetAttribute("ALT", alt);
    StoreChoice(tag, "ALIGN", kTagImageAlign, Count(kTagImageAlign), align);
    StoreIntLength(tag, "VSPACE", vspace);
    StoreIntLength(tag, "HSPACE", hspace);
    const int loadedBorder = LoadInt(tag, "BORDER");
    // For example, a bare BORDER loads width 0, whose written form "0" differs from the empty
    // value, so while the box stays checked at 0 the attribute stays bare.
    const bool borderAsLoaded = border && borderWidth == loadedBorder;
    if (LeaveAsItStood(tag, "BORDER", IntText(loadedBorder), borderAsLoaded)) {
        // as it stood
    } else if (border) {
        tag.SetIntAttribute("BORDER", borderWidth, TRUE);
    } else {
        tag.RemoveAttribute("BORDER");
    }
    StoreIntLength(tag, "WIDTH", width);
    StoreIntLength(tag, "HEIGHT", height);
}

CString TargetLabelOf(const CString& value) {
    // Matching is exact: a value that is not among the four targets is shown as it was typed, and
    // TargetValueOf passes an unknown label back the same way.
    for (int i = 0; i < Count(kTagTargets); ++i)
        if (value == kTagTargets[i]) return TargetLabel(i);
    return value;
}

CString TargetValueOf(const CString& label) {
    for (int i = 0; i < Count(kTagTargets); ++i)
        if (label == TargetLabel(i)) return kTagTargets[i];
    return label;
}

void SplitHref(const CString& href, CString& link, CString& anchor) {
    // The text splits at the last '#', so "a.html#x#y" gives link "a.html#x" and anchor "y", and
    // "#top" gives an empty link.
    const int hash = href.ReverseFind('#');
    if (hash < 0) {
        link = href;
        anchor.Empty();
    } else {
        link = href.Left(hash);
        anchor = href.Mid(hash + 1);
    }
}

void LinkFields::Load(const CHtmlElement& tag) {
    // On a named anchor the link, anchor and target are not read, and they keep the values they
    // had before Load.
    hrefUnread = tag.HasAttribute("NAME");
    if (!hrefUnread) {
        SplitHref(tag.GetAttribute("HREF"), link, anchor);
        target = TargetLabelOf(tag.GetAttribute("TARGET"));
    }
}

void LinkFields::Store(CHtmlElement& tag) {
    CString href = link;
    // An empty anchor adds no '#'.
    if (!anchor.IsEmpty()) href += "#" + anchor;
    // On a named anchor HREF and TARGET were never shown: keep them unless something was typed.
    if (!hrefUnread || !href.IsEmpty()) tag.SetAttribute("HREF", href);
    if (!hrefUnread || !target.IsEmpty()) tag.SetAttribute("TARGET", TargetValueOf(target));
}

void RuleFields::Load(const CHtmlElement& tag) {
    const int n = LoadInt(tag, "SIZE");
    size = n > 0 ? static_cast<UINT>(n) : 0;
    LoadLength(tag, "WIDTH", width, widthPercent);
    noShade = tag.HasAttribute("NOSHADE");
    align = LoadChoice(tag, "ALIGN", kTagHorizontal, Count(kTagHorizontal));
}

void RuleFields::Store(CHtmlElement& tag) {
    // SIZE has no percent box, so it is compared as pixels only.
    StoreLength(tag, "SIZE", size, FALSE, false);
    StoreLength(tag, "WIDTH", width, widthPercent);
    tag.SetFlagAttribute("NOSHADE", noShade);
    StoreChoice(tag, "ALIGN", kTagHorizontal, Count(kTagHorizontal), align);
}

void TableFields::Load(const CHtmlElement& tag) {
    border = tag.GetAttribute("BORDER");
    // A bare BORDER shows as "1", and Store then writes it as BORDER="1".
    if (border.IsEmpty() && tag.HasAttribute("BORDER")) border = "1";
    cellSpacing = tag.GetAttribute("CELLSPACING");
    cellPadding = tag.GetAttribute("CELLPADDING");
    width = tag.GetAttribute("WIDTH");
    height = tag.GetAttribute("HEIGHT");
    align = LoadChoice(tag, "ALIGN", kTagHorizontal, Count(kTagHorizontal));
    rules = LoadChoice(tag, "RULES", kTagRules, Count(kTagRules));
    bgColor = tag.GetColorAttribute("BGCOLOR");
    borderColor = tag.GetColorAttribute("BORDERCOLOR");
    borderColorLight = tag.GetColorAttribute("BORDERCOLORLIGHT");
    borderColorDark = tag.GetColorAttribute("BORDERCOLORDARK");
}

void TableFields::Store(CHtmlElement& tag) {
    tag.SetAttribute("BORDER", border);
    tag.SetAttribute("CELLSPACING", cellSpacing);
    tag.SetAttribute("CELLPADDING", cellPadding);
    tag.SetAttribute("WIDTH", width);
    tag.SetAttribute("HEIGHT", height);
    StoreChoice(tag, "ALIGN", kTagHorizontal, Count(kTagHorizontal), align);
    StoreChoice(tag, "RULES", kTagRules, Count(kTagRules), rules);
    tag.SetColorAttribute("BGCOLOR", bgColor);
    tag.SetColorAttribute("BORDERCOLOR", borderColor);
    tag.SetColorAttribute("BORDERCOLORLIGHT", borderColorLight);
    tag.SetColorAttribute("BORDERCOLORDARK", borderColorDark);
}

void RowFields::Load(const CHtmlElement& tag) {
    align = LoadChoice(tag, "ALIGN", kTagHorizontal, Count(kTagHorizontal));
    valign = LoadChoice(tag, "VALIGN", kTagVertical, Count(kTagVertical));
    bgColor = tag.GetColorAttribute("BGCOLOR");
}

void RowFields::Store(CHtmlElement& tag) {
    StoreChoice(tag, "ALIGN", kTagHorizontal, Count(kTagHorizontal), align);
    StoreChoice(tag, "VALIGN", kTagVertical, Count(kTagVertical), valign);
    tag.SetColorAttribute("BGCOLOR", bgColor);
}

void CellFields::Load(const CHtmlElement& tag) {
    rowSpan = LoadInt(tag, "ROWSPAN");
    colSpan = LoadInt(tag, "COLSPAN");
    align = LoadChoice(tag, "ALIGN", kTagHorizontal, Count(kTagHorizontal));
    valign = LoadChoice(tag, "VALIGN", kTagVertical, Count(kTagVertical));
    noWrap = tag.HasAttribute("NOWRAP");
    bgColor = tag.GetColorAttribute("BGCOLOR");
    LoadLength(tag, "WIDTH", width, widthPercent);
    LoadLength(tag, "HEIGHT", height, heightPercent);
}

void CellFields::Store(CHtmlElement& tag) {
    // Spans below 2 are written as 0, which removes the attribute, so ROWSPAN="1" is dropped.
    tag.SetIntAttribute("ROWSPAN", rowSpan >= 2 ? rowSpan : 0, FALSE);
    tag.SetIntAttribute("COLSPAN", colSpan >= 2 ? colSpan : 0, FALSE);
    StoreChoice(tag, "ALIGN", kTagHorizontal, Count(kTagHorizontal), align);
    StoreChoice(tag, "VALIGN", kTagVertical, Count(kTagVertical), valign);
    tag.SetFlagAttribute("NOWRAP", noWrap);
    tag.SetColorAttribute("BGCOLOR", bgColor);
    StoreLength(tag, "WIDTH", width, widthPercent);
    StoreLength(tag, "HEIGHT", height, heightPercent);
}

void CaptionFields::Load(const CHtmlElement& tag) {
    align = LoadChoice(tag, "ALIGN", kTagCaptionAlign, Count(kTagCaptionAlign));
}

void CaptionFields::Store(CHtmlElement& tag) {
    StoreChoice(tag, "ALIGN", kTagCaptionAlign, Count(kTagCaptionAlign), align);
}

CString FontSizeLabel(int entry, BOOL relative, int baseSize) {
    if (entry <= 0) return SJ("指定なし");
    CString text;
    // A relative label shows the step from baseSize: with baseSize 3, entry 5 reads "+2".
    if (relative)
        text.Format("%+d", entry - baseSize);
    else
        text.Format("%d", entry);
    // Entries 1, 3 and 7 carry a suffix in absolute and relative labels alike.
    if (entry == 1) text += SJ("（最小)");
    if (entry == 3) text += SJ("（普通)");
    if (entry == 7) text += SJ("（最大)");
    return text;
}

void FontFields::Load(const CHtmlElement& tag) {
    face = tag.GetAttribute("FACE");
    CString value = tag.GetAttribute("SIZE");
    value.Trim();
    if (value.IsEmpty()) {
        size = 0;
    } else {
        // A leading sign makes the size relative to baseSize.
        const bool signedValue = value[0] == '+' || value[0] == '-';
        char* end = nullptr;
        const long n = std::strtol(static_cast<LPCTSTR>(value), &end, 10);
        // A step beyond the list's length is off the list (and strtol's LONG_MAX plus the base
        // would overflow).
        const long entry = !signedValue ? n : (n < -7 || n > 7 ? -1 : n + baseSize);
        relative = signedValue;
        // A value the list cannot show stays as it is unless the user picks an entry.
        size = (end && *end == '\0' && entry >= 1 && entry <= 7) ? static_cast<int>(entry) : -1;
    }
    color = tag.GetColorAttribute("COLOR");
}

void FontFields::Store(CHtmlElement& tag) {
    tag.SetAttribute("FACE", face);
    // A relative size equal to baseSize would be written as "+0", so it is removed like entry 0.
    if (size == 0 || (relative && size == baseSize)) {
        tag.RemoveAttribute("SIZE");
    } else if (size > 0) {
        CString text;
        if (relative)
            text.Format("%+d", size - baseSize);
        else
            text.Format("%d", size);
        tag.SetAttribute("SIZE", text);
    }
    tag.SetColorAttribute("COLOR", color);
}

void SingleAttributeFields::Load(const CHtmlElement& tag) {
    // The attribute named by the name member is read as raw text.
    value = tag.GetAttribute(name);
}

void SingleAttributeFields::Store(CHtmlElement& tag) {
    tag.SetAttribute(name, value);
}

CString BuildWizardTable(int rows, int columns) {
    // Zero rows or columns still give a complete table element; for example, no rows gives "<table
    // border=\"1\"></table>".
    CString html = "<table border=\"1\">";
    for (int r = 0; r < rows; ++r) {
        html += "<tr>";
        // An empty cell holds a line break, which the engine keeps as the cell's empty line
        // and drops when the cell gets text (a blank would stay beside the text).
        for (int c = 0; c < columns; ++c) html += "<td><br></td>";
        html += "</tr>";
    }
    html += "</table>";
    return html;
}
