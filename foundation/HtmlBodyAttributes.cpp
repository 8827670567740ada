#include "HtmlBodyAttributes.h"

#include "CssStyle.h"
#include "HtmlElement.h"
#include "Mbcs.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// A margin that is a bare number gets "px": browsers ignore a margin without a unit.
CString CssMargin(const CString& margin) {
    int digits = 0, dots = 0, i = 0;
    const int n = margin.GetLength();
    if (i < n && (margin[i] == '+' || margin[i] == '-')) ++i;
    for (; i < n; ++i) {
        if (margin[i] >= '0' && margin[i] <= '9')
            ++digits;
        else if (margin[i] == '.')
            ++dots;
        else
            return margin;
    }
    return digits > 0 && dots <= 1 ? margin + "px" : margin;
}

CString RuleText(LPCTSTR rule, LPCTSTR property, const CString& color, BOOL declarationsOnly) {
    CStyle style;
    style.ParseRule(rule);
    style.SetProperty(property, "#" + color);
    return style.ToText(declarationsOnly, TRUE);
}

// The first byte ch at or after from. '"', ' ' and '>' are never trail bytes: a lead byte before
// one (broken text) does not hide it, as a search by characters would.
int FindByte(const CString& text, char ch, int from) {
    const int n = text.GetLength();
    if (from >= n) return -1;
    const char* p = text.GetString();
    const void* hit = std::memchr(p + from, ch, static_cast<std::size_t>(n - from));
    return hit ? static_cast<int>(static_cast<const char*>(hit) - p) : -1;
}

// Where the key first stands outside every quoted value (an '=', blanks, then a double quote up
// to the next one): the name inside another attribute's value, such as a folder " Links" in a
// BACKGROUND path, is no attribute. '=', '"' and blanks are never trail bytes.
int FindOutsideQuotedValues(const CString& text, const CString& upper, const CString& key) {
    const int n = text.GetLength();
    std::vector<std::pair<int, int>> quoted;
    for (int i = 0; i < n; ++i) {
        if (text[i] != '=') continue;
        int j = i + 1;
        while (j < n && text[j] == ' ') ++j;
        if (j >= n || text[j] != '"') continue;
        const int close = FindByte(text, '"', j + 1);
        const int end = close < 0 ? n : close + 1;
        quoted.emplace_back(j, end);
        i = end - 1;
    }
    for (int from = 0;;) {
        const int found = upper.Find(key, from);
        if (found < 0) return -1;
        const bool inside = std::any_of(quoted.begin(), quoted.end(), [found](const auto& q) {
            return found > q.first && found < q.second;
        });
        if (!inside) return found;
        from = found + 1;
    }
}

}  // namespace

CString GetTagAttributeValue(LPCTSTR tag, LPCTSTR name) {
    CString text(tag ? tag : "");
    // A lead byte without its trail byte at the very end would end a value that runs to the end
    // of the text and take the quote written after it for its trail.
    text = text.Left(LengthWithoutLoneLead932(text.GetString(), text.GetLength()));
    CString upper = text;
    upper.MakeUpper();
    CString key = CString(" ") + (name ? name : "");
    key.MakeUpper();
    const int found = FindOutsideQuotedValues(text, upper, key);
    if (found < 0) return CString();
    int pos = found + key.GetLength();
    const int n = text.GetLength();
    while (pos < n && (text[pos] == ' ' || text[pos] == '=')) ++pos;
    if (pos < n && text[pos] == '"') ++pos;
    int end = FindByte(text, '"', pos);
    if (end < 0) end = FindByte(text, ' ', pos);
    if (end < 0) end = FindByte(text, '>', pos);
    if (end < 0) end = n;
    CString value = text.Mid(pos, end - pos);
    if (!value.IsEmpty() && value[0] == '"')
        value = value.GetLength() >= 2 ? value.Mid(1, value.GetLength() - 2) : CString();
    return value;
}

CString GetTagColorAttribute(LPCTSTR tag, LPCTSTR name) {
    CString value = GetTagAttributeValue(tag, name);
    // The '#' that BuildBodyTag writes before a colour of any length is no part of it: kept, a
    // short colour would gain another '#' every time it is written and read.
    if (!value.IsEmpty() && value[0] == '#') value = value.Mid(1);
    return value.GetLength() > 6 ? value.Right(6) : value;
}

void CHtmlBodyAttributes::ParseBodyTag(LPCTSTR text) {
    m_background = GetTagAttributeValue(text, "BACKGROUND");
    if (GetTagAttributeValue(text, "BGPROPERTIES") == "FIXED") m_fixedBackground = TRUE;
    m_backgroundColor = GetTagColorAttribute(text, "BGCOLOR");
    m_textColor = GetTagColorAttribute(text, "TEXT");
    m_linkColor = GetTagColorAttribute(text, "LINK");
    m_visitedLinkColor = GetTagColorAttribute(text, "VLINK");
    m_activeLinkColor = GetTagColorAttribute(text, "ALINK");
    m_leftMargin = GetTagAttributeValue(text, "LEFTMARGIN");
    if (m_leftMargin.IsEmpty()) m_leftMargin = GetTagAttributeValue(text, "MARGINWIDTH");
    m_topMargin = GetTagAttributeValue(text, "TOPMARGIN");
    if (m_topMargin.IsEmpty()) m_topMargin = GetTagAttributeValue(text, "MARGINHEIGHT");
}

CString CHtmlBodyAttributes::BuildBodyTag(BOOL lowerCase) const {
    auto quoted = [](const CString& v) { return "\"" + v + "\""; };
    CString tag = "<BODY";
    if (!m_background.IsEmpty()) tag += " BACKGROUND=" + quoted(m_background);
    if (m_fixedBackground) tag += " BGPROPERTIES=\"FIXED\"";
    const struct {
        const char* name;
        const CString& color;
    } colors[] = {{"BGCOLOR", m_backgroundColor},
                  {"TEXT", m_textColor},
                  {"LINK", m_linkColor},
                  {"VLINK", m_visitedLinkColor},
                  {"ALINK", m_activeLinkColor}};
    for (const auto& c : colors)
        if (!c.color.IsEmpty()) tag += CString(" ") + c.name + "=" + quoted("#" + c.color);
    if (!m_topMargin.IsEmpty())
        tag += " TOPMARGIN=" + quoted(m_topMargin) + " MARGINHEIGHT=" + quoted(m_topMargin);
    if (!m_leftMargin.IsEmpty())
        tag += " LEFTMARGIN=" + quoted(m_leftMargin) + " MARGINWIDTH=" + quoted(m_leftMargin);
    tag += ">";
    if (!lowerCase) return tag;
    CHtmlElement element;
    element.ConstructFromTag(tag);
    element.ChangeCase(1);
    return element.GetStartTag();
}

CString CHtmlBodyAttributes::BuildBodyCss(BOOL declarationsOnly) const {
    CStyle body;
    body.ParseRule("body {\r\n}\r\n");
    if (!m_background.IsEmpty()) {
        CStyleElement url;
        url.SetUrlValue(m_background);
        body.SetProperty("background-image", url.GetValue());
    }
    if (m_fixedBackground) body.SetProperty("background-attachment", "fixed");
    if (!m_backgroundColor.IsEmpty()) body.SetProperty("background-color", "#" + m_backgroundColor);
    if (!m_textColor.IsEmpty()) body.SetProperty("color", "#" + m_textColor);
    if (!m_topMargin.IsEmpty()) {
        body.SetProperty("margin-top", CssMargin(m_topMargin));
        body.SetProperty("margin-bottom", CssMargin(m_topMargin));
    }
    if (!m_leftMargin.IsEmpty()) {
        body.SetProperty("margin-left", CssMargin(m_leftMargin));
        body.SetProperty("margin-right", CssMargin(m_leftMargin));
    }
    CString text = body.ToText(declarationsOnly, TRUE);
    if (!m_linkColor.IsEmpty())
        text += RuleText("a:link {\r\n}\r\n", "color", m_linkColor, declarationsOnly);
    if (!m_visitedLinkColor.IsEmpty())
        text += RuleText("a:visited {\r\n}\r\n", "color", m_visitedLinkColor, declarationsOnly);
    if (!m_activeLinkColor.IsEmpty())
        text += RuleText("a:hover {\r\n}\r\n", "color", m_activeLinkColor, declarationsOnly);
    return text;
}
