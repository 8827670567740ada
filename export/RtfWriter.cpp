/*
 * Writes an RTF file in one forward pass through m_file: the constructor seeds font 0 and one
 * colour, SetFontName may replace font 0, and Open then writes the header from m_fonts and
 * m_colours at once, so font changes must come before Open. After that, the text and control-word
 * calls append in the order they are made, and Close writes the final brace. Every piece of text,
 * font names included, goes through AppendEscaped, which keeps code page 932 double-byte
 * characters intact as hex escapes.
 */
#include "RtfWriter.h"

#include <cstdio>
#include <string>

#include "Codec932.h"
#include "Mbcs.h"

RtfWriter::RtfWriter() {
    m_fonts.push_back(SJ("ＭＳ Ｐゴシック"));
    // One entry, so the header's colour table holds the empty entry before the first ";" and then
    // black as colour 1.
    m_colours.push_back(0);
}

void RtfWriter::SetFontName(const CString& face) { m_fonts[0] = face; }

void RtfWriter::Put(std::string_view bytes) { m_file.Write(bytes.data(), bytes.size()); }

int RtfWriter::Open(const CString& path, CString* reason) {
    try {
        m_file.Open(path, "wb");
    } catch (const CHaskoFileException& e) {
        // Only a failure to open is caught here; a failure while writing the header propagates to
        // the caller.
        if (reason) *reason = e.GetReason();
        return 0;
    }
    return WriteHeader();
}

int RtfWriter::WriteHeader() {
    // The code page and the default font are named, so that a reader on any system reads the
    // escaped bytes as Shift_JIS in font 0.
    std::string h = "{\\rtf1\\ansi\\ansicpg932\\deff0\n{\\fonttbl";
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        h += "{\\f" + std::to_string(i) + "\\fcharset128 ";
        AppendEscaped(h, m_fonts[i].View());
        h += ";}";
    }
    h += "}\n{\\colortbl ";
    // Each COLORREF is split low byte first, so 0x0000FF gives ";\red255\green0\blue0".
    for (unsigned c : m_colours)
        h += ";\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
             std::to_string((c >> 16) & 0xFF);
    h += ";}\n\\paperw11907\\paperh16840\n";
    Put(h);
    return 1;
}

int RtfWriter::WriteText(const CString& text) {
    // The blank ends a control word written just before, such as "\b1" or "\par", so the text is
    // not read as part of it.
    std::string out = " ";
    AppendEscaped(out, text.View());
    Put(out);
    return 1;
}

int RtfWriter::SetBold(BOOL on) {
    Put(on ? "\\b1" : "\\b0");
    return 1;
}

int RtfWriter::SetFontSize(int points) {
    // RTF counts font size in half-points, so 12 points gives "\fs24".
    Put("\\fs" + std::to_string(points * 2));
    return 1;
}

int RtfWriter::Par() {
    Put("\n\\par");
    return 1;
}

int RtfWriter::Page() {
    Put("\\page");
    return 1;
}

int RtfWriter::Close() {
    Put("}\n");
    m_file.Close();
    return 1;
}

void RtfWriter::AppendEscaped(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    // Emits one byte as "\'" and two lowercase hex digits, for example 0x95 as "\'95".
    auto hex = [&](unsigned char c) {
        out += "\\'";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A lead byte and its trail byte are both hex-escaped, so 0x95 0x5C becomes "\'95\'5c" and
        // the 0x5C is never escaped as a backslash; a lead byte at the very end is escaped alone.
        if (IsLeadByte932(c)) {
            hex(c);
            // The byte after a lead byte belongs to the character, whatever it is (0x5C too).
            if (i + 1 < text.size()) hex(static_cast<unsigned char>(text[++i]));
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // Only the CR LF pair becomes a paragraph break; a lone CR or LF falls through and is
            // copied as it is.
            out += "\n\\par ";
            ++i;
        } else if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(c);
        }
    }
}

CString RtfWriter::EscapeText(const CString& text) {
    std::string out;
    AppendEscaped(out, text.View());
    return CString(std::string_view(out));
}
