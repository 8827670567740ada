#pragma once
// CHtmlAttribute: one attribute of an HTML tag, with the way its value was quoted, so that a tag
// typed by hand is written back as it was. Values are held as markup: nothing is escaped.
#include "CString.h"
#include "WinTypes.h"

class CHtmlAttribute {
public:
    enum QuoteKind {
        kDoubleQuote = 0,     // name="value"
        kSingleQuote = 1,     // name='value'
        kBackslashQuote = 2,  // name=\"value\"
    };

    CHtmlAttribute() = default;
    // Double quotes at both ends of the value are stripped (all of them); quote kind 0.
    CHtmlAttribute(LPCTSTR name, LPCTSTR value);

    // The name alone for an empty value, else name=, the quote, the value and the quote.
    CString Format() const;
    // Stores the text with single quotes and then double quotes stripped from both ends; the
    // quote kind stays.
    void SetValue(LPCTSTR text);
    void SetName(LPCTSTR name) { m_name = name ? name : ""; }
    void Clear();
    BOOL IsEmpty() const { return m_name.IsEmpty() && m_value.IsEmpty(); }

    // The value trimmed of white space; a 7-character value beginning with '#' gives its last 6.
    CString GetColorValue() const;
    // 1 when the value ends with '%'.
    BOOL IsPercent() const;
    // On a non-empty value: 1 appends '%' unless it ends with one, 0 removes one trailing '%'.
    void SetPercent(BOOL percent);

    const CString& GetName() const { return m_name; }
    const CString& GetValue() const { return m_value; }
    int GetQuoteKind() const { return m_quote; }

private:
    friend class CHtmlElement;
    CString m_name;
    CString m_value;
    int m_quote = kDoubleQuote;
};
