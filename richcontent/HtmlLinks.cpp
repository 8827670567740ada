#include "HtmlLinks.h"

#include <string>

#include "Codec932.h"
#include "PathUtil.h"

namespace htmllinks {

namespace {

// Gives the value of one hex digit in either case, or -1, which rejects a malformed escape.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

BOOL RelativeLocalLink(const CString& documentPath, const CString& value, CString& link) {
    if (value.Left(8) != "file:///") return FALSE;
    // The link is UTF-8 with percent escapes; the path is the program's text.
    const std::string utf8 = CStringToUtf8(value.Mid(7));
    std::string path;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Example: "/a%20b" decodes to "/a b", while a '%' without two hex digits after it, as in
        // "/50%", is copied unchanged.
        if (utf8[i] == '%' && i + 2 < utf8.size() && HexDigitValue(utf8[i + 1]) >= 0 &&
            HexDigitValue(utf8[i + 2]) >= 0) {
            path += static_cast<char>(HexDigitValue(utf8[i + 1]) * 16 + HexDigitValue(utf8[i + 2]));
            i += 2;
        } else {
            path += utf8[i];
        }
    }
    link = MakeRelativeUrl(documentPath, CStringFromUtf8(path));
    return TRUE;
}

const char* LinkAttributeOf(const CString& tagName) {
    if (tagName == "a") return "href";
    if (tagName == "img" || tagName == "input") return "src";
    return nullptr;
}

}  // namespace htmllinks
