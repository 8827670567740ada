/*
 * Holds one attribute's name, value and quote kind. The constructor and SetValue strip quote marks
 * from the value's ends, Format writes the quotes back in the recorded kind, and the percent
 * helpers add or remove a trailing '%'.
 */
#include "HtmlAttribute.h"

CHtmlAttribute::CHtmlAttribute(LPCTSTR name, LPCTSTR value)
    : m_name(name ? name : ""), m_value(value ? value : "") {
    m_value.TrimLeft('"');
    m_value.TrimRight('"');
}

CString CHtmlAttribute::Format() const {
    if (m_value.IsEmpty()) return m_name;
    // Kind 2 writes a backslash before each quote: width with value 50 gives width=\"50\".
    const char* quote = m_quote == kSingleQuote ? "'" : m_quote == kBackslashQuote ? "\\\"" : "\"";
    return m_name + "=" + quote + m_value + quote;
}

void CHtmlAttribute::SetValue(LPCTSTR text) {
    m_value = text ? text : "";
    m_value.TrimLeft('\'');
    m_value.TrimRight('\'');
    m_value.TrimLeft('"');
    m_value.TrimRight('"');
}

void CHtmlAttribute::Clear() {
    m_name.Empty();
    m_value.Empty();
}

CString CHtmlAttribute::GetColorValue() const {
    CString value = m_value;
    value.Trim();
    // "#FF00AA" gives "FF00AA", while "#FFF" or "red" is returned trimmed but otherwise unchanged.
    if (value.GetLength() == 7 && value[0] == '#') return value.Right(6);
    return value;
}

BOOL CHtmlAttribute::IsPercent() const {
    return !m_value.IsEmpty() && m_value[m_value.GetLength() - 1] == '%';
}

void CHtmlAttribute::SetPercent(BOOL percent) {
    if (m_value.IsEmpty()) return;
    if (percent) {
        if (!IsPercent()) m_value += '%';
    } else if (IsPercent()) {
        m_value = m_value.Left(m_value.GetLength() - 1);
    }
}
