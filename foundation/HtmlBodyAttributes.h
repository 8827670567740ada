#pragma once
// CHtmlBodyAttributes: the page colours, background and margins of a generated HTML page. It is
// read from an old-style BODY tag and written as a BODY tag or as style rules.
#include "CString.h"
#include "WinTypes.h"

// The value of an attribute in a tag text, found by a blank and the name, ignoring case; the
// value is expected in double quotes. "" when absent.
CString GetTagAttributeValue(LPCTSTR tag, LPCTSTR name);
// The same; a value longer than six characters gives its last six ("#FFFFFF" gives "FFFFFF").
CString GetTagColorAttribute(LPCTSTR tag, LPCTSTR name);

class CHtmlBodyAttributes {
public:
    // Reads every field from a BODY tag; an absent attribute gives an empty text, while the
    // fixed-background flag is set only by BGPROPERTIES="FIXED" and otherwise kept.
    void ParseBodyTag(LPCTSTR text);
    // "<BODY" with an attribute for every field in use, then ">"; lowerCase lowers the names.
    CString BuildBodyTag(BOOL lowerCase) const;
    // A "body" rule and the "a:link", "a:visited" and "a:hover" rules, with the fields in use.
    CString BuildBodyCss(BOOL declarationsOnly) const;
    void Assign(const CHtmlBodyAttributes& other) { *this = other; }

    CString m_background;       // background image address
    CString m_backgroundColor;  // colours: six hexadecimal digits, no '#'
    CString m_textColor;
    CString m_linkColor;
    CString m_visitedLinkColor;
    CString m_activeLinkColor;
    BOOL m_fixedBackground = FALSE;
    CString m_topMargin;  // pixels as text
    CString m_leftMargin;
};
