#include "CharText.h"
#include "Escaping.h"

#include <string>
#include <string_view>

#include "Mbcs.h"

namespace {


}  // namespace

void UrlEncodeBuf(LPCTSTR text, CString& dest) {
    static const char kHex[] = "0123456789ABCDEF";
    // Each function works byte by byte on a string view and builds the result in a std::string.
    const std::string_view s = TextView(text);
    std::string out;
    // Three bytes per input byte is the largest the output can be.
    out.reserve(s.size() * 3);
    for (const char ch : s) {
        // The comparison uses the unsigned byte, so bytes from 0x80 up are encoded too. A blank
        // becomes "%20" and 0x82 becomes "%82"; '-', '.', '_' and '~' are also encoded.
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    dest = CString(out);
}

CString EscapeXmlEntities(LPCTSTR text) {
    const std::string_view s = TextView(text);
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c; break;
        }
    }
    return CString(out);
}

void AppendHtmlEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c; break;
        }
    }
}

CString EscapeHtmlEntities(LPCTSTR text) {
    std::string out;
    const std::string_view s = TextView(text);
    out.reserve(s.size());
    AppendHtmlEscaped(out, s);
    return CString(out);
}

CString UnescapeBackslashes(LPCTSTR text) {
    const std::string_view s = TextView(text);
    // Only the exact text "\b" is emptied; in "\bx" the backslash stays.
    if (s == "\\b") return CString();
    std::string out;
    out.reserve(s.size());
    const int len = static_cast<int>(s.size());
    for (int i = 0; i < len;) {
        // The scan steps by whole characters, and only a one-byte character can start an escape,
        // so a backslash byte inside a multi-byte character is copied unchanged.
        const int n = CharLen932(s.data() + i, len - i);
        // A backslash at the very end has no next byte and is copied as it is.
        if (n == 1 && s[i] == '\\' && i + 1 < len) {
            const char next = s[i + 1];
            const char* replacement = nullptr;
            switch (next) {
                // Pairs are read left to right, so "\\n" gives a backslash followed by 'n', not CR
                // LF.
                case '\\': replacement = "\\"; break;
                case 'n': replacement = "\r\n"; break;
                case 't': replacement = "\t"; break;
                case 's': replacement = " "; break;
                default: break;
            }
            if (replacement) {
                out += replacement;
                i += 2;
                continue;
            }
        }
        out.append(s.data() + i, static_cast<std::size_t>(n));
        i += n;
    }
    return CString(out);
}
