/*
 * Holds one CSS declaration, or a verbatim piece of text, and trims its name and value on entry.
 * It reads the value back as text, a URL, a colour, a number with a unit, or blank-separated
 * parts. SplitValueParts fills m_parts, which GetPartCount, GetWordCopy and GetBoxValues then
 * read, so those see only the parts of the last split. SplitNumberUnit checks the element's own
 * keyword table first and the shared unit table second.
 */
#include "CssStyleElement.h"

#include "CssStyleUnit.h"
#include "Mbcs.h"

namespace {

// A sign or point is accepted anywhere in the run, so in "1-2px" the whole "1-2" is taken as the
// number.
bool IsNumberByte(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

}  // namespace

CStyleElement::CStyleElement(LPCTSTR name, LPCTSTR value) {
    SetName(name);
    SetValue(value);
}

// The keyword table and m_parts are not copied, so a copy must split again before its parts are
// read.
CStyleElement::CStyleElement(const CStyleElement& other)
    : m_name(other.m_name),
      m_value(other.m_value),
      m_verbatim(other.m_verbatim),
      m_lineBreak(other.m_lineBreak) {}

CStyleElement& CStyleElement::operator=(const CStyleElement& other) {
    m_name = other.m_name;
    m_value = other.m_value;
    m_verbatim = other.m_verbatim;
    m_lineBreak = other.m_lineBreak;
    return *this;
}

CStyleElement CStyleElement::Verbatim(const CString& text) {
    CStyleElement e;
    e.m_name = text;
    e.m_verbatim = TRUE;
    // The line break is switched off here; a declaration has it on by default.
    e.m_lineBreak = FALSE;
    return e;
}

void CStyleElement::Clear() {
    m_name.Empty();
    m_value.Empty();
    m_verbatim = FALSE;
    m_lineBreak = TRUE;
}

void CStyleElement::SetName(LPCTSTR name) {
    // A null name counts as empty. Only blanks and TABs are trimmed, so a CR or LF at either end
    // stays.
    m_name = name ? name : "";
    m_name.TrimRight(" \t");
    m_name.TrimLeft(" \t");
}

void CStyleElement::SetValue(LPCTSTR value) {
    m_value = value ? value : "";
    m_value.TrimRight(" \t");
    m_value.TrimLeft(" \t");
}

CString CStyleElement::ToText() const {
    if (m_verbatim) return m_name;
    return m_name + ": " + m_value + ";";
}

CString CStyleElement::GetUrlValue() const {
    // The match is case-sensitive and needs no parenthesis. For "url( 'a.png' )", Mid(3) gives "(
    // 'a.png' )", TrimLeft leaves "a.png' )" and TrimRight leaves "a.png".
    if (m_value.Left(3) != "url") return m_value;
    CString address = m_value.Mid(3);
    address.TrimLeft(" ('\"");
    address.TrimRight(" )'\"");
    return address;
}

void CStyleElement::SetUrlValue(LPCTSTR address) {
    m_value = CString("url('") + (address ? address : "") + "')";
}

CString CStyleElement::GetColorValue() const {
    CString trimmed = m_value;
    trimmed.Trim();
    // "#ff0000" gives "ff0000". "#f00" or "red" gives the stored value, not the trimmed copy.
    if (trimmed.GetLength() == 7 && trimmed[0] == '#') return trimmed.Right(6);
    return m_value;
}

void CStyleElement::SplitNumberUnit(const CString& text, CString& number, int& unit) const {
    // A keyword is looked up before any number parsing, and unit -1 means no unit.
    if (m_keywords.FindKeyword(text) >= 0) {
        number = m_keywords.GetLabel(text);
        unit = -1;
        return;
    }
    int run = 0;
    while (run < text.GetLength() && IsNumberByte(text[run])) ++run;
    if (run == 0) {
        number = text;
        unit = -1;
        return;
    }
    const CString rest = text.Mid(run);
    number = text.Left(run);
    unit = GetStyleUnitTable().FindUnit(rest);
}

int CStyleElement::SplitValueParts() {
    // The scanning position is local, so splits may nest.
    m_parts.RemoveAll();
    const CString& v = m_value;
    const int n = v.GetLength();
    int pos = 0;
    while (pos < n) {
        const char c = v[pos];
        if (c == ' ') {
            ++pos;
            continue;
        }
        // A quoted part runs up to the next quote of the same kind, quotes included. `'a b' c`
        // gives the parts `'a b'` and `c`. An unclosed quote takes the rest of the value as one
        // part.
        if (c == '"' || c == '\'') {
            const int close = v.Find(c, pos + 1);
            if (close < 0) {
                m_parts.Add(v.Mid(pos));
                break;
            }
            m_parts.Add(v.Mid(pos, close - pos + 1));
            // The character after the closing quote is skipped (normally a blank).
            pos = close + 1;
            // The skip uses the length CharLen932 gives, so a multi-byte character there is
            // skipped whole.
            if (pos < n) pos += CharLen932(v.GetString() + pos, n - pos);
            continue;
        }
        // Only ' ' separates parts, so TABs stay inside a part. Runs of blanks give no empty
        // parts, because the first branch steps over them.
        int blank = v.Find(' ', pos);
        if (blank < 0) blank = n;
        m_parts.Add(v.Mid(pos, blank - pos));
        pos = blank + 1;
    }
    return m_parts.GetSize();
}

CString CStyleElement::GetWordCopy(int index) const {
    return index >= 0 && index < m_parts.GetSize() ? m_parts[index] : CString();
}

int CStyleElement::GetBoxValues(CString& top, CString& right, CString& bottom, CString& left) {
    const int count = SplitValueParts();
    // "1px 2px 3px" gives top 1px, right and left 2px, and bottom 3px. A count of 0 or more than 4
    // leaves the outputs as they were.
    switch (count) {
        case 1:
            top = right = bottom = left = m_parts[0];
            break;
        case 2:
            top = bottom = m_parts[0];
            right = left = m_parts[1];
            break;
        case 3:
            top = m_parts[0];
            right = left = m_parts[1];
            bottom = m_parts[2];
            break;
        case 4:
            top = m_parts[0];
            right = m_parts[1];
            bottom = m_parts[2];
            left = m_parts[3];
            break;
        default:
            break;
    }
    return count;
}
