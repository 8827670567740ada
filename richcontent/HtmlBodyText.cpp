/*
 * Turns an HTML body from the engine into one line of code page 932. FlattenLineBreaks replaces
 * line breaks while it tracks the raw-text blocks, whose breaks must still show. ToCodePage then
 * encodes each UTF-16 code point, and a character that has no code becomes a decimal reference.
 */
#include "HtmlBodyText.h"

#include <cctype>

#include "Codec932.h"

namespace htmlbody {

namespace {

bool IsRawTextTag(std::string_view name) {
    std::string lower;
    // Tag names are compared without case, so <PRE> counts as pre.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "pre" || lower == "textarea" || lower == "listing" || lower == "xmp";
}

}  // namespace

std::string FlattenLineBreaks(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    // Nesting depth of open raw-text tags; a close tag never takes it below zero.
    int rawDepth = 0;
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            // Comments are copied whole (their breaks become blanks); a tag's name says whether
            // it opens or closes a block whose line breaks are kept.
            if (html.compare(i, 4, "<!--") == 0) {
                std::size_t end = html.find("-->", i + 4);
                // An unclosed comment runs to the end of the text.
                end = end == std::string_view::npos ? html.size() : end + 3;
                for (std::size_t k = i; k < end; ++k) {
                    // The CR of a CR LF pair is skipped, so the pair gives a single blank.
                    if (html[k] == '\r' && k + 1 < end && html[k + 1] == '\n') continue;
                    out += html[k] == '\r' || html[k] == '\n' ? ' ' : html[k];
                }
                i = end;
                continue;
            }
            std::size_t n = i + 1;
            const bool closing = n < html.size() && html[n] == '/';
            if (closing) ++n;
            std::size_t e = n;
            while (e < html.size() && std::isalnum(static_cast<unsigned char>(html[e]))) ++e;
            if (e > n && IsRawTextTag(html.substr(n, e - n))) {
                if (closing) {
                    if (rawDepth > 0) --rawDepth;
                } else {
                    ++rawDepth;
                }
            }
            // The tag itself, its breaks as blanks.
            std::size_t end = html.find('>', i);
            // A tag with no '>' runs to the end of the text.
            end = end == std::string_view::npos ? html.size() : end + 1;
            for (std::size_t k = i; k < end; ++k) {
                if (html[k] == '\r' && k + 1 < end && html[k + 1] == '\n') continue;
                out += html[k] == '\r' || html[k] == '\n' ? ' ' : html[k];
            }
            i = end;
            continue;
        }
        if (c == '\r' || c == '\n') {
            // Example: "a\r\nb" outside pre gives "a b"; inside pre it gives "a&#10;b".
            out += rawDepth > 0 ? "&#10;" : " ";
            i += c == '\r' && i + 1 < html.size() && html[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

CString ToCodePage(std::string_view html) {
    const std::u16string text = utf::Utf8ToUtf16(html);
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        // ASCII passes through as single bytes.
        if (ch < 0x80) {
            out += static_cast<char>(ch);
            continue;
        }
        char32_t code = ch;
        // A high surrogate followed by a low one joins into one code point. Example: D83D DE00
        // gives 0x1F600. A lone surrogate is passed to the encoder as it is.
        if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            code = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        // Code points above 0xFFFF are never encoded, and 0 from the encoder means no mapping.
        const unsigned encoded = code < 0x10000 ? cp932::EncodeChar(static_cast<char16_t>(code)) : 0;
        if (encoded == 0) {
            // Example: U+1F600 becomes "&#128512;".
            out += "&#" + std::to_string(static_cast<unsigned long>(code)) + ";";
        } else if (encoded < 0x100) {
            out += static_cast<char>(encoded);
        } else {
            // A double-byte code is written lead byte first.
            out += static_cast<char>(encoded >> 8);
            out += static_cast<char>(encoded & 0xFF);
        }
    }
    // The length is passed, so the bytes are taken whole.
    return CString(out.data(), static_cast<int>(out.size()));
}

CString ToCardValue(std::string_view html) { return ToCodePage(FlattenLineBreaks(html)); }

}  // namespace htmlbody
