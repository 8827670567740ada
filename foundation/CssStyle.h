#pragma once
// CStyle: one CSS rule: its selector group (the base), its declarations in text order with the
// verbatim pieces between them, and one further text that callers may attach. Parsed text comes
// back as it was typed (each declaration normalised to "name: value;"); properties added by the
// program are laid out one per line. The model holds no list of property names.
#include "CString.h"
#include "Collections.h"
#include "CssStyleElement.h"
#include "CssStyleSelector.h"
#include "WinTypes.h"

class CStyle : public CStyleName {
public:
    void Assign(const CStyle& other) { *this = other; }

    // The text up to the first '{' (trimmed) becomes the selector group, the text up to the
    // next '}' the declarations. 1 when both braces were found; 0 otherwise (the selectors are
    // then replaced only when '{' was found).
    int ParseRule(LPCTSTR text);
    // Removes every declaration and parses the text into declarations and verbatim pieces.
    void SetDeclarationText(LPCTSTR text);
    // The rule's text: the group, " {", the declarations and "}". Laid out, a declaration with
    // the line-break flag starts a new line indented by a TAB, and a CR LF closes the last one
    // (kept in the rule as a verbatim piece). With declarationsOnly only the declarations'
    // texts are written.
    CString ToText(BOOL declarationsOnly, BOOL laidOut);
    // Makes the text the rule's first selector, written back unchanged.
    void SetSelectorText(LPCTSTR text);

    // Declarations by name, ignoring case; verbatim pieces are no declarations.
    int FindProperty(LPCTSTR name) const;
    BOOL HasProperty(LPCTSTR name) const { return FindProperty(name) >= 0; }
    CString GetProperty(LPCTSTR name) const;
    // A copy of the declaration; an empty one when absent.
    CStyleElement GetPropertyElement(LPCTSTR name) const;
    // Replaces the value of a present property, appends a missing one (laid out on its own
    // line), or removes it for an empty value or two double quotes, with the whitespace that
    // stood before it.
    void SetProperty(LPCTSTR name, LPCTSTR value);
    void RemoveProperty(LPCTSTR name) { SetProperty(name, ""); }

    CString GetColorProperty(LPCTSTR name) const;
    // Puts '#' before six hexadecimal digits.
    void SetColorProperty(LPCTSTR name, LPCTSTR value);
    // Index of the value among the keywords, ignoring case; 0 when absent, empty or unlisted.
    int GetPropertyKeywordIndex(LPCTSTR name, const LPCTSTR* keywords, int count) const;
    void GetPropertyNumberUnit(LPCTSTR name, CString& number, int& unit) const;
    // number + the unit's text (unit index 0 or more), or the number alone; an empty number
    // removes the property.
    void SetPropertyNumberUnit(LPCTSTR name, LPCTSTR number, int unit);
    CString GetPropertyUrl(LPCTSTR name) const;
    // An empty address removes the property.
    void SetPropertyUrl(LPCTSTR name, LPCTSTR address);

    // The first simple selector of the first chain, made when missing.
    CStyleSelector& GetFirstSelector();
    // -1 no chain; 0 one chain of one selector; 1 one chain of another length; 2 several chains.
    int GetSelectorKind() const;
    // A small HTML fragment showing the sample inside the first chain's tags.
    CString BuildPreviewHtml(LPCTSTR sample);

    CArray<CStyleElement>& GetElements() { return m_elements; }
    const CArray<CStyleElement>& GetElements() const { return m_elements; }
    const CString& GetText() const { return m_text; }
    void SetText(LPCTSTR text) { m_text = text ? text : ""; }

private:
    CArray<CStyleElement> m_elements;
    CString m_text;
};

// A whole sheet, rule by rule; a container only.
class CStyleArray : public CArray<CStyle> {
public:
    CString m_text;
};
