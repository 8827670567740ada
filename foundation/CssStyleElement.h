#pragma once
// CStyleElement: one CSS declaration (name and value), or a verbatim piece of the declaration
// text (a whitespace run, a comment) that is written back unchanged.
#include "CString.h"
#include "Collections.h"
#include "KeywordLabelArray.h"
#include "WinTypes.h"

class CStyleElement {
public:
    // A new declaration: verbatim 0, line break 1.
    CStyleElement() = default;
    CStyleElement(LPCTSTR name, LPCTSTR value);
    // Copies name, value and the two flags (not the keyword table, not the parts).
    CStyleElement(const CStyleElement& other);
    CStyleElement& operator=(const CStyleElement& other);

    // A verbatim piece of text.
    static CStyleElement Verbatim(const CString& text);

    // Empties name and value, verbatim 0, line break 1.
    void Clear();
    // Both trim blanks and TABs at both ends.
    void SetName(LPCTSTR name);
    void SetValue(LPCTSTR value);
    const CString& GetName() const { return m_name; }
    const CString& GetValue() const { return m_value; }
    BOOL IsVerbatim() const { return m_verbatim; }
    BOOL HasLineBreak() const { return m_lineBreak; }
    void SetLineBreak(BOOL lineBreak) { m_lineBreak = lineBreak; }
    CKeywordLabelArray& GetKeywords() { return m_keywords; }
    const CKeywordLabelArray& GetKeywords() const { return m_keywords; }

    // The verbatim text, else name + ": " + value + ";".
    CString ToText() const;
    // For a value beginning with "url", the address inside without blanks, parentheses and
    // quotes; any other value unchanged.
    CString GetUrlValue() const;
    // value = url('address').
    void SetUrlValue(LPCTSTR address);
    // The value; a value that is '#' and six characters (white space trimmed) gives the six.
    CString GetColorValue() const;

    // A keyword of the table gives its label and unit -1; otherwise the leading run of digits,
    // '+', '-' and '.' is the number and the rest is looked up as a unit (-1 when it is none);
    // a text without such a run is the number whole, with unit -1.
    void SplitNumberUnit(const CString& text, CString& number, int& unit) const;
    void SplitOwnNumberUnit(CString& number, int& unit) const {
        SplitNumberUnit(m_value, number, unit);
    }
    // Cuts the value into parts at blanks (a quoted part keeps its quotes); returns the count.
    int SplitValueParts();
    int GetPartCount() const { return m_parts.GetSize(); }
    // A copy of part i; "" out of range.
    CString GetWordCopy(int index) const;
    // The value as the CSS box shorthand: 1 to 4 parts set top, right, bottom and left; other
    // counts leave them unchanged. Returns the number of parts.
    int GetBoxValues(CString& top, CString& right, CString& bottom, CString& left);

private:
    friend class CStyle;
    CString m_name;  // for a verbatim piece, its whole text
    CString m_value;
    CKeywordLabelArray m_keywords;
    BOOL m_verbatim = FALSE;
    BOOL m_lineBreak = TRUE;
    CStringArray m_parts;
};
