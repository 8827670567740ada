/*
 * Parses and writes one CSS rule. SetDeclarationText splits declaration text with a small state
 * machine into name-value elements and verbatim pieces (whitespace, comments, stray text), so
 * ToText can give the text back as typed. SetProperty and its typed variants edit those elements
 * in place, and FindProperty is the one name lookup behind every getter and setter. The selector
 * chains live in the base and are reached through GetFirstSelector, which creates the first chain
 * and selector when they are missing.
 */
#include "CssStyle.h"

#include "CssStyleUnit.h"
#include "Escaping.h"
#include "Mbcs.h"
#include "NumberText.h"
#include "TextFold.h"

namespace {


// Two double quotes count as an empty value, so setting either one removes the property.
bool IsRemoval(const CString& value) { return value.IsEmpty() || value == "\"\""; }

bool StartsComment(const char* s, int i, int n) {
    return s[i] == '/' && i + 1 < n && s[i + 1] == '*';
}

}  // namespace

int CStyle::ParseRule(LPCTSTR text) {
    const CString src(text ? text : "");
    const int open = src.Find('{');
    // ParseText on the group runs before '}' is searched for, so a rule missing its '}' still
    // replaces the selectors but keeps the old declarations.
    if (open < 0) return 0;
    CString group = src.Left(open);
    group.Trim();
    ParseText(group);
    const int close = src.Find('}', open + 1);
    if (close < 0) return 0;
    SetDeclarationText(src.Mid(open + 1, close - open - 1));
    return 1;
}

void CStyle::SetDeclarationText(LPCTSTR text) {
    enum State { Between, Name, AfterColon, Value, Comment };
    m_elements.RemoveAll();
    const CString src(text ? text : "");
    const char* s = src.GetString();
    // A lead byte without its trail byte at the very end would take the written ';' for its trail.
    const int n = LengthWithoutLoneLead932(s, src.GetLength());
    State state = Between;
    int start = 0;
    CStyleElement current;

    // Adds the bytes from..to as one verbatim piece; an empty range adds nothing.
    auto verbatim = [&](int from, int to) {
        if (to > from) m_elements.Add(CStyleElement::Verbatim(src.Mid(from, to - from)));
    };
    auto endValue = [&](int to) {
        current.SetValue(src.Mid(start, to - start));
        // Parsed declarations carry no line-break flag, so ToText lays out only the program's
        // additions and keeps the typed spacing held in the verbatim pieces.
        current.m_lineBreak = FALSE;
        // A lone ':' followed by ';' gives an empty name and an empty value and is dropped.
        if (!current.m_name.IsEmpty() || !current.m_value.IsEmpty()) m_elements.Add(current);
        current.Clear();
    };

    int i = 0;
    while (i < n) {
        const char c = s[i];
        const int step = CharLen932(s + i, n - i);
        switch (state) {
            case Between:
                // Skipping leaves start where it was, so the skipped whitespace becomes part of
                // the next verbatim piece.
                if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';') break;
                verbatim(start, i);
                start = i;
                current.Clear();
                if (StartsComment(s, i, n)) {
                    state = Comment;
                    i += 2;
                } else {
                    state = Name;  // this byte is the first of the name
                }
                continue;
            case Name:
                if (StartsComment(s, i, n)) {
                    start = i;  // the name gathered so far is dropped
                    state = Comment;
                    i += 2;
                    continue;
                }
                if (c == ':') {
                    current.SetName(src.Mid(start, i - start));
                    state = AfterColon;
                }
                break;
            case AfterColon:
                // Only spaces are skipped after the colon; a TAB starts the value.
                if (c == ' ') break;
                start = i;
                state = Value;
                continue;  // this byte is the first of the value
            case Value:
                if (c == ';') {
                    endValue(i);
                    start = i + 1;
                    state = Between;
                }
                break;
            case Comment:
                if (c == '*' && i + 1 < n && s[i + 1] == '/') {
                    verbatim(start, i + 2);
                    i += 2;
                    start = i;
                    state = Between;
                    continue;
                }
                break;
        }
        i += step;
    }
    if (state == Value) {
        endValue(n);  // the last declaration needs no ';'
    } else if (state == AfterColon && !current.m_name.IsEmpty()) {
        current.m_lineBreak = FALSE;
        m_elements.Add(current);
    } else {
        verbatim(start, n);  // trailing whitespace, an open comment, a name without ':'
    }
}

CString CStyle::ToText(BOOL declarationsOnly, BOOL laidOut) {
    CString text;
    if (declarationsOnly) {
        for (const CStyleElement& e : m_elements) text += e.ToText();
        return text;
    }
    text = CStyleName::ToText() + " {";
    const int count = m_elements.GetSize();
    for (int i = 0; i < count; ++i) {
        const CStyleElement& e = m_elements[i];
        if (laidOut && e.m_lineBreak)
            text += (i == 0 || m_elements[i - 1].m_lineBreak) ? "\r\n\t" : "\t";
        text += e.ToText();
    }
    if (laidOut && count > 0 && m_elements[count - 1].m_lineBreak) {
        // The closing CR LF is also stored, so the elements keep matching the text that was
        // returned.
        m_elements.Add(CStyleElement::Verbatim("\r\n"));
        text += "\r\n";
    }
    return text + "}";
}

void CStyle::SetSelectorText(LPCTSTR text) {
    GetFirstSelector().Set(text ? text : "", "", "", FALSE);
}

int CStyle::FindProperty(LPCTSTR name) const {
    for (int i = 0; i < m_elements.GetSize(); ++i)
        if (!m_elements[i].m_verbatim && EqualNoCase(m_elements[i].m_name, name)) return i;
    return -1;
}

CString CStyle::GetProperty(LPCTSTR name) const {
    const int i = FindProperty(name);
    return i < 0 ? CString() : m_elements[i].m_value;
}

CStyleElement CStyle::GetPropertyElement(LPCTSTR name) const {
    const int i = FindProperty(name);
    if (i < 0) {
        CStyleElement empty;
        return empty;
    }
    return m_elements[i];
}

void CStyle::SetProperty(LPCTSTR name, LPCTSTR value) {
    const CString v(value ? value : "");
    const int i = FindProperty(name);
    if (i < 0) {
        if (!IsRemoval(v)) m_elements.Add(CStyleElement(name, v));
        return;
    }
    if (!IsRemoval(v)) {
        m_elements[i].SetValue(v);
        return;
    }
    m_elements.RemoveAt(i);
    // After RemoveAt, the piece that stood before the removed property is at i - 1. For example,
    // in "a: 1;\r\n\tb: 2;" removing b trims the piece "\r\n\t" to nothing and removes it.
    if (i > 0 && m_elements[i - 1].m_verbatim) {
        // The line break that stood before the property goes with it.
        CString& before = m_elements[i - 1].m_name;
        before.TrimRight();
        if (before.IsEmpty()) m_elements.RemoveAt(i - 1);
    }
}

CString CStyle::GetColorProperty(LPCTSTR name) const {
    const int i = FindProperty(name);
    return i < 0 ? CString() : m_elements[i].GetColorValue();
}

void CStyle::SetColorProperty(LPCTSTR name, LPCTSTR value) {
    CString v(value ? value : "");
    v.Trim();
    if (IsHexColor6(v)) v = "#" + v;
    SetProperty(name, v);
}

int CStyle::GetPropertyKeywordIndex(LPCTSTR name, const LPCTSTR* keywords, int count) const {
    const CString value = GetProperty(name);
    // An absent value, an empty one and a match on the first keyword all give 0, so the index
    // alone cannot tell them apart.
    if (value.IsEmpty() || !keywords) return 0;
    for (int k = 0; k < count; ++k)
        if (EqualNoCase(value, keywords[k])) return k;
    return 0;
}

void CStyle::GetPropertyNumberUnit(LPCTSTR name, CString& number, int& unit) const {
    GetPropertyElement(name).SplitOwnNumberUnit(number, unit);
}

void CStyle::SetPropertyNumberUnit(LPCTSTR name, LPCTSTR number, int unit) {
    CString value(number ? number : "");
    // A negative unit writes the number alone.
    if (!value.IsEmpty() && unit >= 0) value += GetStyleUnitTable().GetUnitText(unit);
    SetProperty(name, value);
}

CString CStyle::GetPropertyUrl(LPCTSTR name) const {
    const int i = FindProperty(name);
    return i < 0 ? CString() : m_elements[i].GetUrlValue();
}

void CStyle::SetPropertyUrl(LPCTSTR name, LPCTSTR address) {
    // Unlike SetProperty, only a null or empty address removes the property; two double quotes go
    // on to SetUrlValue as an address.
    if (!address || !*address) {
        RemoveProperty(name);
        return;
    }
    const int i = FindProperty(name);
    if (i >= 0) {
        m_elements[i].SetUrlValue(address);
        return;
    }
    // A new element also gets its value through SetUrlValue, so new and existing properties are
    // given the address the same way.
    CStyleElement e(name, "");
    e.SetUrlValue(address);
    m_elements.Add(e);
}

CStyleSelector& CStyle::GetFirstSelector() {
    // Chains are created only when missing, so an existing first selector is returned, not
    // replaced.
    if (IsEmpty()) Add(CStyleSelectorArray());
    CStyleSelectorArray& chain = ElementAt(0);
    if (chain.IsEmpty()) chain.Add(CStyleSelector());
    return chain.ElementAt(0);
}

int CStyle::GetSelectorKind() const {
    if (IsEmpty()) return -1;
    if (GetSize() >= 2) return 2;
    return (*this)[0].GetSize() == 1 ? 0 : 1;
}

CString CStyle::BuildPreviewHtml(LPCTSTR sample) {
    // Called for its effect alone: it makes sure the first chain exists before (*this)[0] is read.
    GetFirstSelector();
    CString openings, closings;
    for (const CStyleSelector& selector : (*this)[0]) {
        // Only letters, digits, '-' and '_' of the element make the tag, and the name is escaped,
        // so that no selector text can end the tag or the page's markup.
        CString tag;
        for (int i = 0; i < selector.GetElement().GetLength(); ++i) {
            const char c = selector.GetElement()[i];
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                c == '-' || c == '_')
                tag += c;
        }
        tag.MakeUpper();
        if (tag.IsEmpty()) tag = "DIV";
        openings += "<" + tag;
        if (!selector.GetName().IsEmpty())
            openings += CString(selector.IsId() ? " ID=\"" : " CLASS=\"") +
                        EscapeHtmlEntities(selector.GetName()) + "\"";
        if (tag == "A") openings += " HREF=dummy";
        openings += ">";
        // A TR gets a TD inside it, so the sample sits in a cell.
        if (tag == "TR") openings += "<TD>";
        // Each closing goes in front of the earlier ones, so the tags close in reverse order. A
        // chain UL then TR with class x gives <UL><TR CLASS="x"><TD>, the sample, then
        // </TD></TR></UL>.
        closings = (tag == "TR" ? CString("</TD>") : CString()) + "</" + tag + ">" + closings;
    }
    return openings + "\r\n" + (sample ? sample : "") + "\r\n" + closings;
}
