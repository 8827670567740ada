#pragma once
// Percent-encoding for addresses, XML entity escaping and the backslash escapes of settings texts.
#include <string>
#include <string_view>

#include "CString.h"
#include "WinTypes.h"

// Writes the text into 'dest' (replacing its content) with every ASCII letter and digit copied
// and every other byte written as '%' and two upper-case hexadecimal digits.
void UrlEncodeBuf(LPCTSTR text, CString& dest);
// & as "&amp;", < as "&lt;", > as "&gt;", " as "&quot;" and ' as "&apos;".
CString EscapeXmlEntities(LPCTSTR text);
// & as "&amp;", < as "&lt;", > as "&gt;" and " as "&quot;" (HTML 4 has no "&apos;"), for HTML
// text and attribute values; the appending form adds the escaped text to 'out'.
CString EscapeHtmlEntities(LPCTSTR text);
void AppendHtmlEscaped(std::string& out, std::string_view text);
// The text "\b" alone gives an empty text; otherwise "\\" gives one backslash, "\n" CR LF, "\t" a
// TAB and "\s" a blank, read from left to right; other backslashes stay as they are.
CString UnescapeBackslashes(LPCTSTR text);
