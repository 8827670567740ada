#pragma once
// CHtmlElement: one HTML tag as text that people write by hand and that must be written back
// faithfully: its name, its attributes in text order with their quote kinds, the inner text
// written between start and end tag, and three flags. It parses the first tag of a text and
// writes the tag back, optionally wrapped around its inner text. The model holds markup and
// never escapes: callers escape card data first.
#include "CString.h"
#include "Collections.h"
#include "HtmlAttribute.h"
#include "WinTypes.h"

class CHtmlElement {
public:
    CHtmlElement() = default;

    // Builds the element from the first tag of the text (see ParseTag).
    void ConstructFromTag(LPCTSTR text);
    // Builds an element with an end tag from a name and an inner text (null leaves a part empty).
    void ConstructWithText(LPCTSTR name, LPCTSTR innerText);
    // Builds an element with an end tag whose inner text is the child's text.
    void ConstructWrapping(LPCTSTR name, const CHtmlElement& child, BOOL lineBreaks);

    // Replaces name, attributes and flags by those of the first tag of the text (from the first
    // '<' to the first '>' after it); the inner text stays. "<% x %>" is a server script tag.
    void ParseTag(LPCTSTR text);
    // Appends the attributes of an attribute text (the part of a tag after its name).
    void ParseAttributes(LPCTSTR text);

    // "<" + name, each attribute after a blank, then " />" for an empty element, else ">".
    CString GetStartTag() const;
    CString GetEndTag() const;
    // The start tag, the inner text and the end tag (when it has one); with line breaks a CR LF
    // follows the start tag and one precedes the end tag unless the inner text ends with one.
    CString GetText(BOOL lineBreaks) const;

    const CString& GetInnerText() const { return m_innerText; }
    void SetInnerText(LPCTSTR text) { m_innerText = text ? text : ""; }
    void AppendInnerText(LPCTSTR text) { m_innerText += text ? text : ""; }
    // Appends the child's text, then CR LF when trailingBreak is set.
    void AppendChild(const CHtmlElement& child, BOOL lineBreaks, BOOL trailingBreak);

    // Attributes by name, ignoring case.
    int FindAttribute(LPCTSTR name) const;
    BOOL HasAttribute(LPCTSTR name) const { return FindAttribute(name) >= 0; }
    // The value as stored; "" when absent.
    CString GetAttribute(LPCTSTR name) const;
    // An existing attribute takes the value (quotes at both ends stripped, quote kind kept) or,
    // for an empty value or two double quotes, is removed; a missing one is appended with quote
    // kind 0 unless the value is empty or two double quotes.
    void SetAttribute(LPCTSTR name, LPCTSTR value);
    void RemoveAttribute(LPCTSTR name) { SetAttribute(name, ""); }
    // 1 appends a valueless attribute when it is missing; 0 removes it.
    void SetFlagAttribute(LPCTSTR name, BOOL flag);
    // The value as "%d"; 0 removes the attribute unless keepZero is set.
    void SetIntAttribute(LPCTSTR name, int value, BOOL keepZero);
    // The colour without its '#'; "" when absent.
    CString GetColorAttribute(LPCTSTR name) const;
    // Trims the value and puts '#' before six hexadecimal digits, then SetAttribute.
    void SetColorAttribute(LPCTSTR name, LPCTSTR value);
    // Index of the value in the list, ignoring case; 0 when absent, empty or not listed.
    int GetAttributeChoice(LPCTSTR name, const LPCTSTR* choices, int count) const;
    BOOL IsPercentAttribute(LPCTSTR name) const;
    // Nothing for an absent attribute.
    void SetPercentAttribute(LPCTSTR name, BOOL percent);
    // Tag and attribute names to upper case (0), lower case (1) or lower case with the first
    // byte in upper case (2); values stay.
    void ChangeCase(int mode);

    const CString& GetName() const { return m_name; }
    // Renames the tag; attributes, inner text and flags stay.
    void SetName(LPCTSTR name) { m_name = name ? name : ""; }
    const CArray<CHtmlAttribute>& GetAttributes() const { return m_attributes; }
    CArray<CHtmlAttribute>& GetAttributes() { return m_attributes; }
    BOOL IsEmptyElement() const { return m_emptyElement; }
    BOOL HasEndTag() const { return m_hasEndTag; }
    BOOL IsScript() const { return m_script; }

private:
    void Reset();

    CString m_name;  // for a script tag, the script body
    CArray<CHtmlAttribute> m_attributes;
    CString m_innerText;
    BOOL m_emptyElement = FALSE;
    BOOL m_hasEndTag = TRUE;
    BOOL m_script = FALSE;
};
