/*
 * Implements the record behind each page: the field texts, their values as loaded, the properties
 * that fed each field, and the properties that could not be shown exactly. LoadFromStyle resets
 * the fields, lets the subclass Load and takes a snapshot. StoreToStyle compares against that
 * snapshot. It hides kept declarations from the subclass's Store under a name mark and removes the
 * mark afterwards. The shared loaders record feeds and inexact values as they fill fields, and the
 * style_fields helpers turn field text into declaration text.
 */
#include "StyleFields.h"

#include <cstdlib>

#include "CssStyleUnit.h"
#include "NumberText.h"

namespace {
// Declarations kept while a page stores carry this mark in front of their name, so that the
// page's removals and writes pass them by. It begins with a colon, which ends a name read from
// declarations, so that no name of the rule's own can begin as it does.
const char kKeptMark[] = ":kept:";

CString Lower(const CString& text) {
    CString lower(text);
    lower.MakeLower();
    return lower;
}
}  // namespace

CStyleFields::CStyleFields(int fieldCount)
    : m_values(fieldCount), m_loaded(fieldCount), m_loadedFrom(fieldCount) {}

CStyleFields::~CStyleFields() = default;

// Text that does not begin as a number reads as 0: "12px" gives 12 and "px" gives 0.
int CStyleFields::Int(int field) const { return std::atoi(m_values[field]); }

void CStyleFields::SetInt(int field, int value) {
    CString text;
    text.Format("%d", value);
    m_values[field] = text;
}

// Names are lowered so that "Color" and "color" match here and in StoreToStyle's check of
// declaration names.
void CStyleFields::Fed(int field, LPCTSTR property) { m_loadedFrom[field].insert(Lower(property)); }

void CStyleFields::Inexact(LPCTSTR property) { m_inexact.insert(Lower(property)); }

void CStyleFields::LoadFromStyle(const CStyle& rule) {
    // Feeds and inexact marks from an earlier load are dropped so that a reload starts clean.
    for (auto& from : m_loadedFrom) from.clear();
    m_inexact.clear();
    Reset();
    Load(rule);
    // This snapshot is what IsChanged and StoreToStyle compare against.
    m_loaded = m_values;
}

void CStyleFields::StoreToStyle(CStyle& rule) {
    if (!IsChanged()) return;
    // An inexact declaration stays when every field it fed is as loaded.
    std::set<CString> kept;
    // A property is kept unless some field it fed now differs from its loaded value. For example,
    // if "margin" fed fields 2 and 3 and only field 5 changed, margin is kept.
    for (const CString& property : m_inexact) {
        bool touched = false;
        for (int f = 0; f < GetFieldCount() && !touched; ++f)
            touched = m_loadedFrom[f].count(property) && m_values[f] != m_loaded[f];
        if (!touched) kept.insert(property);
    }
    // The user's values are saved and put back at the end, because the block below overwrites some
    // fields with initial values.
    const std::vector<CString> values = m_values;
    if (!kept.empty()) {
        // Fields fed only by kept declarations write nothing of their own.
        std::vector<CString> current = m_values;
        // Reset runs only to learn the initial values; the current ones go straight back.
        Reset();
        std::vector<CString> initial = m_values;
        m_values = current;
        for (int f = 0; f < GetFieldCount(); ++f) {
            if (m_loadedFrom[f].empty()) continue;
            bool allKept = true;
            for (const CString& from : m_loadedFrom[f]) allKept = allKept && kept.count(from);
            // A field also fed by a property that is not kept keeps the user's value.
            if (allKept) m_values[f] = initial[f];
        }
        // Verbatim elements are skipped, and names are compared lowered, as Inexact stored them.
        for (CStyleElement& e : rule.GetElements())
            if (!e.IsVerbatim() && kept.count(Lower(e.GetName())))
                e.SetName(CString(kKeptMark) + e.GetName());
    }
    Store(rule);
    if (!kept.empty()) {
        // sizeof counts the terminating zero, so the mark ":kept:" is 6 characters long.
        const int markLength = static_cast<int>(sizeof(kKeptMark) - 1);
        for (CStyleElement& e : rule.GetElements())
            if (!e.IsVerbatim() && e.GetName().Left(markLength) == kKeptMark)
                e.SetName(e.GetName().Mid(markLength));
    }
    m_values = values;
}

void CStyleFields::LoadNumberUnit(const CStyleElement& element, const CString& text,
                                  int numberField, int unitField, LPCTSTR property) {
    CString number;
    int unit = -1;
    element.SplitNumberUnit(text, number, unit);
    FedText(numberField, number, property);
    FedInt(unitField, unit, property);
    // Text after a leading number that is no unit (12PX) cannot be shown.
    if (unit < 0 && number != text && !number.IsEmpty() &&
        element.GetKeywords().FindLabel(number) < 0)
        Inexact(property);
}

void CStyleFields::LoadNumberUnit(const CStyle& rule, LPCTSTR property, int numberField,
                                  int unitField) {
    const int i = rule.FindProperty(property);
    // An absent property leaves both fields at their initial values and unfed.
    if (i < 0) return;
    const CStyleElement& e = rule.GetElements()[i];
    LoadNumberUnit(e, e.GetValue(), numberField, unitField, property);
}

void CStyleFields::LoadKeywordIndex(const CStyle& rule, LPCTSTR property,
                                    const LPCTSTR* keywords, int count, int field) {
    if (!rule.HasProperty(property)) return;
    const CString value = rule.GetProperty(property);
    const int index = rule.GetPropertyKeywordIndex(property, keywords, count);
    FedInt(field, index, property);
    // Index 0 also stands for unknown values, so it is exact only when the value really is
    // keywords[0]. With {"auto","scroll"}, "fixed" loads as 0 and is marked.
    if (index == 0 && !value.IsEmpty() && value.CompareNoCase(keywords[0]) != 0) Inexact(property);
}

void CStyleFields::LoadKeywordLookup(const CStyle& rule, LPCTSTR property,
                                     const LPCTSTR* keywords, int count, int field) {
    if (!rule.HasProperty(property)) return;
    const CString value = rule.GetProperty(property);
    const int index = style_fields::FindExact(value, keywords, count);
    // Adding 1 keeps 0 for no match: with {"repeat","no-repeat"}, "no-repeat" gives 2 and "space"
    // gives 0.
    FedInt(field, index + 1, property);
    if (index < 0 && !value.IsEmpty()) Inexact(property);
}

namespace style_fields {

int FindExact(const CString& text, const LPCTSTR* keywords, int count) {
    for (int i = 0; i < count; ++i)
        if (text == keywords[i]) return i;
    return -1;
}

CString ColorText(const CString& color) {
    return IsHexColor6(color) ? CString("#") + color : color;
}

CString NumberUnitText(const CString& number, int unit) {
    return number + GetStyleUnitTable().GetUnitText(unit);
}

void SplitParts(const CString& value, CStringArray& parts) {
    // A temporary element named "x" is made only to reuse the element's value splitting.
    CStyleElement e("x", value);
    const int n = e.SplitValueParts();
    CString open;
    int depth = 0;
    for (int i = 0; i < n; ++i) {
        const CString part = e.GetWordCopy(i);
        for (int k = 0; k < part.GetLength(); ++k) {
            // Parentheses are counted across parts. In "rgb(1, 2, 3)", "rgb(1," opens to depth 1,
            // "2," stays there, and "3)" closes it, so the three are added joined as one part.
            if (part[k] == '(') ++depth;
            if (part[k] == ')' && depth > 0) --depth;
        }
        open += open.IsEmpty() ? part : CString(" ") + part;
        if (depth == 0) {
            parts.Add(open);
            open.Empty();
        }
    }
    // Parts left open by an unclosed parenthesis are added together as a final part.
    if (!open.IsEmpty()) parts.Add(open);
}

CString QuoteFamily(const CString& family) {
    CString out;
    int start = 0;
    // The <= lets the item after the last comma, or the whole text when there is no comma, be
    // handled; a trailing comma adds an empty item.
    while (start <= family.GetLength()) {
        int comma = family.Find(',', start);
        if (comma < 0) comma = family.GetLength();
        const CString item = family.Mid(start, comma - start);
        CString core(item);
        core.TrimLeft(" \t");
        const CString lead = item.Left(item.GetLength() - core.GetLength());
        core.TrimRight(" \t");
        const CString trail = item.Mid(lead.GetLength() + core.GetLength());
        const bool quoted = !core.IsEmpty() && (core[0] == '\'' || core[0] == '"');
        if (start > 0) out += ",";
        out += lead;
        // Only an unquoted item holding a blank is quoted, so " Times New Roman" becomes " 'Times
        // New Roman'".
        out += (core.Find(' ') >= 0 && !quoted) ? CString("'") + core + "'" : core;
        out += trail;
        start = comma + 1;
    }
    return out;
}

bool StartsWithDigit(const CString& text) {
    return !text.IsEmpty() && text[0] >= '0' && text[0] <= '9';
}

bool LooksLikeColor(const CString& text) {
    if (text.IsEmpty()) return false;
    const CString lower = Lower(text);
    for (LPCTSTR f : {"rgb(", "rgba(", "hsl(", "hsla("})
        if (lower.Left(static_cast<int>(strlen(f))) == f) return true;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        // Any character other than an ASCII letter ends the check, so "#fff" and "dark-red" return
        // false here.
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    // These background and overflow keywords are letter words but not colours.
    for (LPCTSTR word : {"repeat", "scroll", "local", "none", "hidden", "auto", "inherit", "initial", "unset"})
        if (lower == word) return false;
    return true;
}

}  // namespace style_fields

namespace style_fields {

CString KeywordAt(const LPCTSTR* keywords, int count, int index) {
    return index >= 0 && index < count ? CString(keywords[index]) : CString();
}

CString ColorFromValue(const CString& value) {
    CString color(value);
    color.Trim();
    // "#FF0000" gives "FF0000", while "#fff" stays as typed, only trimmed.
    if (color.GetLength() == 7 && color[0] == '#' && IsHexColor6(color.Mid(1))) return color.Mid(1);
    return color;
}

}  // namespace style_fields
