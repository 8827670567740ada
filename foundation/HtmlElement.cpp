/*
 * Parses one start tag into a name and an attribute list, edits attributes looked up by name with
 * EqualNoCase, and writes the element back as start tag, inner text and end tag. ParseTag takes
 * the text between the first '<' and the next '>', notes a trailing " /" and <%...%> script tags,
 * and hands the rest to ParseAttributes, a byte state machine that steps over whole double-byte
 * characters. The setters remove an attribute when its value becomes empty.
 */
#include "HtmlElement.h"

#include "Mbcs.h"
#include "NumberText.h"
#include "TextFold.h"

namespace {

// Matches a value of exactly two double quote marks, which SetAttribute treats as empty and
// removes.
bool IsTwoDoubleQuotes(const CString& value) { return value == "\"\""; }


}  // namespace

// Returns the name, attributes and flags to a plain element that has an end tag. The inner text is
// left alone, so callers that need it cleared must empty it themselves.
void CHtmlElement::Reset() {
    m_name.Empty();
    m_attributes.RemoveAll();
    m_emptyElement = FALSE;
    m_hasEndTag = TRUE;
    m_script = FALSE;
}

// The inner text is emptied here because ParseTag, through Reset, would keep it.
void CHtmlElement::ConstructFromTag(LPCTSTR text) {
    m_innerText.Empty();
    ParseTag(text);
}

void CHtmlElement::ConstructWithText(LPCTSTR name, LPCTSTR innerText) {
    Reset();
    m_name = name ? name : "";
    m_innerText = innerText ? innerText : "";
}

void CHtmlElement::ConstructWrapping(LPCTSTR name, const CHtmlElement& child, BOOL lineBreaks) {
    const CString inner = child.GetText(lineBreaks);  // the child may be this element
    // If the child is this element, reading its text after Reset would lose the start tag's name
    // and attributes.
    Reset();
    m_name = name ? name : "";
    m_innerText = inner;
}

// Only the text between the first '<' and the next '>' is read; with no such pair, or nothing
// between them, the element stays reset. Example: <IMG SRC="a.gif" /> gives the name IMG, the
// empty-element flag and the attribute text SRC="a.gif".
void CHtmlElement::ParseTag(LPCTSTR text) {
    Reset();
    const CString source(text ? text : "");
    const int open = source.Find('<');
    if (open < 0) return;
    const int close = source.Find('>', open + 1);
    if (close < 0) return;
    CString body = source.Mid(open + 1, close - open - 1);
    if (body.IsEmpty()) return;
    const int length = body.GetLength();
    // A blank and '/' before '>' mark an empty element. They are cut off so that the last
    // attribute does not take the '/'.
    if (length >= 2 && body[length - 2] == ' ' && body[length - 1] == '/') {
        m_emptyElement = TRUE;
        body = body.Left(length - 2);
    }
    // "<% x %>" gives the script name "x". At least one byte must stand between the percent signs,
    // so "<%%>" is read as the ordinary name "%%".
    if (body.GetLength() > 2 && body[0] == '%' && body[body.GetLength() - 1] == '%') {
        m_name = body.Mid(1, body.GetLength() - 2);
        m_name.Trim();
        m_script = TRUE;
        return;
    }
    // The name runs to the first blank, and the attributes follow after any further blanks.
    const int blank = body.Find(' ');
    if (blank < 0) {
        m_name = body;
        return;
    }
    m_name = body.Left(blank);
    CString rest = body.Mid(blank + 1);
    rest.TrimLeft();
    ParseAttributes(rest);
}

// Reads the attribute list one whole character at a time, stepping by CharLen932, so a trail byte
// that equals a blank, quote or '>' never ends a name or value. start marks where the current name
// or value begins, and equals records whether an '=' followed the name.
void CHtmlElement::ParseAttributes(LPCTSTR text) {
    enum State { Name, AfterName, Value, AfterValue };
    const CString src(text ? text : "");
    const char* s = src.GetString();
    const int n = src.GetLength();
    // The quote kind is carried from one attribute to the next: an unquoted value is written
    // in the quotes of the last quoted value before it.
    CHtmlAttribute current;
    State state = Name;
    int start = 0;
    bool equals = false, inDouble = false, inSingle = false;

    // Stores the attribute gathered so far, unless it has neither a name nor a value, and starts a
    // fresh one.
    auto append = [&] {
        if (!current.IsEmpty()) m_attributes.Add(current);
        current.Clear();
    };
    // A quoted value is the text between its own quote marks, as it stands: trimming quotes
    // from its ends would also take those that belong to the value (the ' of "x'", or the "
    // of 'say "hi"'). An unquoted value has stray quotes trimmed, so it can be written quoted.
    auto storeValue = [&](int end) {
        // For a quoted value, start is the opening quote mark (for \" it is the quote after the
        // backslash), so the value begins at start + 1 and ends before end.
        if (inDouble || inSingle)
            current.m_value = src.Mid(start + 1, end - start - 1);
        else
            current.SetValue(src.Mid(start, end - start));
    };
    // Closes the value at end and waits for the next name. The flags are reset for that name, but
    // the quote kind stays in current.
    auto endValue = [&](int end) {
        storeValue(end);
        if (!current.IsEmpty()) m_attributes.Add(current);
        current.Clear();
        inDouble = inSingle = equals = false;
        state = AfterValue;
    };

    int i = 0;
    while (i < n) {
        const char c = s[i];
        int step = CharLen932(s + i, n - i);
        switch (state) {
            case Name:
                // A name ends at a blank, at '=', at '>' or, from the third byte on, at '/'. At
                // '>' or '/' the name is stored at once, without a value.
                if (c == ' ' || c == '=' || c == '>' || (c == '/' && i >= 2)) {
                    current.m_name = src.Mid(start, i - start);
                    if (c == '=') equals = true;
                    if (c == '>' || c == '/') append();
                    state = AfterName;
                } else if (i + step >= n) {
                    current.m_name = src.Mid(start);
                    append();
                }
                break;
            case AfterName:
                // Blanks between a name and its '=' or value are skipped.
                if (c == ' ') break;
                if (c == '=') {
                    equals = true;
                    break;
                }
                if (!equals) {
                    // The attribute so far has no value; this byte starts the next name.
                    append();
                    state = Name;
                    start = i;
                    continue;
                }
                // Once an '=' has been seen, this byte starts the value, and it also decides the
                // quote kind. Any other byte starts an unquoted value, which ends at a blank.
                state = Value;
                start = i;
                if (c == '"') {
                    inDouble = true;
                    current.m_quote = CHtmlAttribute::kDoubleQuote;
                } else if (c == '\\' && i + 1 < n && s[i + 1] == '"') {
                    inDouble = true;
                    current.m_quote = CHtmlAttribute::kBackslashQuote;
                    start = i + 1;  // the value starts at the double quote
                    step = 2;
                } else if (c == '\'') {
                    inSingle = true;
                    current.m_quote = CHtmlAttribute::kSingleQuote;
                }
                break;
            case Value:
                // Inside double quotes, only the closing quote ends the value (or \" for a
                // backslash-quoted value); inside single quotes only '; an unquoted value ends at
                // a blank. A '>' ends a value of any kind.
                if (inDouble && c == '"') {
                    endValue(i);
                } else if (inDouble && c == '\\' && i + 1 < n && s[i + 1] == '"') {
                    endValue(i);
                    step = 2;  // the double quote belongs to the closing mark
                } else if (inSingle && c == '\'') {
                    endValue(i);
                } else if (!inDouble && !inSingle && c == ' ') {
                    endValue(i);
                } else if (c == '>') {
                    endValue(i);
                }
                break;
            case AfterValue:
                if (c == ' ' || c == '\t') break;
                // Blanks and tabs between attributes are skipped. Any other byte begins the next
                // name and is read again in Name state, because continue skips the advance.
                state = Name;
                start = i;
                continue;  // this byte is the first of the name
        }
        // A '>' ends the list in every state, and the bytes after it are not read.
        if (c == '>') break;
        i += step;
    }
    if (state == Value && i >= n) {
        // The text ended inside the value: it runs to the end, less a lead byte without its
        // trail byte, which would take the closing quote written after it for its trail.
        storeValue(LengthWithoutLoneLead932(s, n));
        // An unfinished value is stored without its closing quote: a="xyz gives a with the value
        // xyz.
        if (!current.IsEmpty()) m_attributes.Add(current);
        current.Clear();
    }
    // Stores whatever is left, such as a name whose value never began, as in a final "a=", or one
    // cut short by '>' as in "a=>".
    if (!current.IsEmpty()) m_attributes.Add(current);
}

// Writes "<", the name, each attribute after a blank, and then ">" or " />". The inner text and
// the end tag are left to GetText.
CString CHtmlElement::GetStartTag() const {
    CString tag = "<" + m_name;
    for (const CHtmlAttribute& a : m_attributes) tag += " " + a.Format();
    tag += m_emptyElement ? " />" : ">";
    return tag;
}

CString CHtmlElement::GetEndTag() const { return "</" + m_name + ">"; }

// With lineBreaks, P holding "abc" gives "<P>\r\nabc\r\n</P>", and an inner text already ending in
// CRLF gets no second one. Without lineBreaks the parts are joined directly; when m_hasEndTag is
// false, the end tag is left out.
CString CHtmlElement::GetText(BOOL lineBreaks) const {
    CString text = GetStartTag();
    if (lineBreaks) text += "\r\n";
    text += m_innerText;
    const int len = m_innerText.GetLength();
    const bool endsWithBreak =
        len >= 2 && m_innerText[len - 2] == '\r' && m_innerText[len - 1] == '\n';
    if (lineBreaks && !endsWithBreak) text += "\r\n";
    if (m_hasEndTag) text += GetEndTag();
    return text;
}

// Appends the child's full text (start tag, inner text and end tag) to this element's inner text,
// with an optional CRLF after it.
void CHtmlElement::AppendChild(const CHtmlElement& child, BOOL lineBreaks, BOOL trailingBreak) {
    m_innerText += child.GetText(lineBreaks);
    if (trailingBreak) m_innerText += "\r\n";
}

// Returns the index of the first attribute whose name EqualNoCase matches, or -1.
int CHtmlElement::FindAttribute(LPCTSTR name) const {
    for (int i = 0; i < m_attributes.GetSize(); ++i)
        if (EqualNoCase(m_attributes[i].m_name, name)) return i;
    return -1;
}

CString CHtmlElement::GetAttribute(LPCTSTR name) const {
    const int i = FindAttribute(name);
    return i < 0 ? CString() : m_attributes[i].m_value;
}

// An empty value or "" removes the attribute. An existing attribute keeps its place and quote kind
// and has quotes stripped from its new value; a new one is appended with the double-quote kind.
void CHtmlElement::SetAttribute(LPCTSTR name, LPCTSTR value) {
    const CString v(value ? value : "");
    const bool remove = v.IsEmpty() || IsTwoDoubleQuotes(v);
    const int i = FindAttribute(name);
    if (i >= 0) {
        if (remove)
            m_attributes.RemoveAt(i);
        else
            m_attributes[i].SetValue(v);
    } else if (!remove) {
        m_attributes.Add(CHtmlAttribute(name, v));
    }
}

// A flag is an attribute with a name and no value, which Format writes as the bare name. Setting a
// flag twice adds it only once.
void CHtmlElement::SetFlagAttribute(LPCTSTR name, BOOL flag) {
    if (!flag) {
        RemoveAttribute(name);
    } else if (FindAttribute(name) < 0) {
        m_attributes.Add(CHtmlAttribute(name, ""));
    }
}

// Zero removes the attribute unless keepZero is set, in which case "0" is written.
void CHtmlElement::SetIntAttribute(LPCTSTR name, int value, BOOL keepZero) {
    if (value == 0 && !keepZero) {
        RemoveAttribute(name);
        return;
    }
    CString text;
    text.Format("%d", value);
    SetAttribute(name, text);
}

// Returns the value as GetColorValue gives it: "#00FF00" reads as "00FF00".
CString CHtmlElement::GetColorAttribute(LPCTSTR name) const {
    const int i = FindAttribute(name);
    return i < 0 ? CString() : m_attributes[i].GetColorValue();
}

// A value that IsHexColor6 accepts gets a '#'. Other texts are set as they stand after trimming,
// and an empty text removes the attribute.
void CHtmlElement::SetColorAttribute(LPCTSTR name, LPCTSTR value) {
    CString v(value ? value : "");
    v.Trim();
    if (IsHexColor6(v)) v = "#" + v;  // "yellow" stays a colour name
    SetAttribute(name, v);
}

// Returns the index of the first choice equal to the value, ignoring case. An absent or empty
// attribute, a null table or no match all give 0, so choice 0 also serves as the default.
int CHtmlElement::GetAttributeChoice(LPCTSTR name, const LPCTSTR* choices, int count) const {
    const int i = FindAttribute(name);
    if (i < 0 || m_attributes[i].m_value.IsEmpty() || !choices) return 0;
    for (int k = 0; k < count; ++k)
        if (EqualNoCase(m_attributes[i].m_value, choices[k])) return k;
    return 0;
}

BOOL CHtmlElement::IsPercentAttribute(LPCTSTR name) const {
    const int i = FindAttribute(name);
    return i >= 0 && m_attributes[i].IsPercent();
}

// Only an attribute that is already present is changed.
void CHtmlElement::SetPercentAttribute(LPCTSTR name, BOOL percent) {
    const int i = FindAttribute(name);
    if (i >= 0) m_attributes[i].SetPercent(percent);
}

// Mode 0 upper-cases the tag and attribute names, 1 lower-cases them, and 2 lower-cases them and
// then capitalizes the first letter ("bgColor" becomes "Bgcolor"). Values are left as they are.
void CHtmlElement::ChangeCase(int mode) {
    auto change = [mode](CString& s) {
        if (mode == 0) {
            s.MakeUpper();
            return;
        }
        s.MakeLower();
        if (mode == 2 && !s.IsEmpty() && s[0] >= 'a' && s[0] <= 'z')
            s.SetAt(0, static_cast<char>(s[0] - 'a' + 'A'));
    };
    change(m_name);
    for (CHtmlAttribute& a : m_attributes) change(a.m_name);
}
