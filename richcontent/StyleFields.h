#pragma once
// CStyleFields: the fields of one page of the CSS rule editor, loaded from a rule and stored back
// into it, without any window. Every field is held as text (choice entries and unit indexes as
// decimal numbers) so that the record can tell which fields the user changed since loading.
//
// Storing keeps what the user did not touch: a record whose fields are all as loaded writes
// nothing, and a declaration the fields cannot show exactly (marked while loading) keeps its
// text and place unless a field it fed was changed.
#include <set>
#include <vector>

#include "CString.h"
#include "CssStyle.h"
#include "WinTypes.h"

class CStyleFields {
public:
    explicit CStyleFields(int fieldCount);
    virtual ~CStyleFields();

    // Fills the fields from the rule (they start from their initial values).
    void LoadFromStyle(const CStyle& rule);
    // Writes the fields into the rule (see above); nothing when no field changed.
    void StoreToStyle(CStyle& rule);
    // Writes every field as the page's own rules say, whatever changed (the plain rewrite).
    void StoreAll(CStyle& rule) { Store(rule); }
    BOOL IsChanged() const { return m_values != m_loaded; }
    // The properties loaded that the fields cannot show exactly.
    const std::set<CString>& GetInexact() const { return m_inexact; }

    int GetFieldCount() const { return static_cast<int>(m_values.size()); }
    const CString& Text(int field) const { return m_values[field]; }
    void SetText(int field, const CString& text) { m_values[field] = text; }
    int Int(int field) const;
    void SetInt(int field, int value);

protected:
    // The fields' initial values (SetText/SetInt on every field).
    virtual void Reset() = 0;
    virtual void Load(const CStyle& rule) = 0;
    virtual void Store(CStyle& rule) = 0;

    // While loading: the field took (part of) its value from the property.
    void Fed(int field, LPCTSTR property);
    void FedText(int field, const CString& text, LPCTSTR property) {
        SetText(field, text);
        Fed(field, property);
    }
    void FedInt(int field, int value, LPCTSTR property) {
        SetInt(field, value);
        Fed(field, property);
    }
    // While loading: the property's value cannot be shown exactly.
    void Inexact(LPCTSTR property);
    BOOL IsLoaded(int field) const { return !m_loadedFrom[field].empty(); }

    // Shared loaders. A number with unit: the unit field gets -1 for none. The value is inexact
    // when text follows the number that is no unit.
    void LoadNumberUnit(const CStyleElement& element, const CString& text, int numberField,
                        int unitField, LPCTSTR property);
    void LoadNumberUnit(const CStyle& rule, LPCTSTR property, int numberField, int unitField);
    // A keyword choice by keyword index (case ignored) in keywords[0..count); a value that is
    // none of them loads as 0 and is inexact.
    void LoadKeywordIndex(const CStyle& rule, LPCTSTR property, const LPCTSTR* keywords, int count,
                          int field);
    // A keyword choice by exact lookup: entry index + 1, 0 (inexact when not empty) otherwise.
    void LoadKeywordLookup(const CStyle& rule, LPCTSTR property, const LPCTSTR* keywords,
                           int count, int field);

private:
    std::vector<CString> m_values;
    std::vector<CString> m_loaded;
    std::vector<std::set<CString>> m_loadedFrom;
    std::set<CString> m_inexact;
};

// Shared helpers of the pages' rules.
namespace style_fields {
// Index of the text among keywords[0..count) compared exactly; -1 when none.
int FindExact(const CString& text, const LPCTSTR* keywords, int count);
// "#" before exactly six hexadecimal digits; other texts unchanged.
CString ColorText(const CString& color);
// Number text followed by the unit's text (none for -1).
CString NumberUnitText(const CString& number, int unit);
// The parts of a value at blanks, quoted parts kept whole, and a part opening a parenthesis
// joined with the parts up to the one closing it ("rgb(1, 2, 3)" stays one part).
void SplitParts(const CString& value, CStringArray& parts);
// The family list with every item that holds a blank put in single quotes (an item already in
// quotes is left alone, and blanks around the items stay outside the quotes).
CString QuoteFamily(const CString& family);
// The text begins with a digit.
bool StartsWithDigit(const CString& text);
// A text that names a colour: a word of letters, or an rgb()/rgba()/hsl()/hsla() form.
bool LooksLikeColor(const CString& text);
}  // namespace style_fields

namespace style_fields {
// keywords[index], "" out of range.
CString KeywordAt(const LPCTSTR* keywords, int count, int index);
// The value trimmed without a "#" in front of six hexadecimal digits (other colours as typed).
CString ColorFromValue(const CString& value);
}  // namespace style_fields
