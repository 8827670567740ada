/*
 * Builds styled JSON text by appending each token to m_out as it is called. m_filled keeps one
 * flag per open container, so BeginValue and Key know when a comma is due, and its size plus
 * m_base gives the indentation. m_afterKey keeps a value on its key's line. Calls must nest: Begin
 * and End in pairs, and Key only inside an object. Insert moves the current m_out and large
 * inserted texts into m_blocks, and Text, TakeText and TakeBlocks give the blocks followed by
 * m_out.
 */
#include "JsonTextWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "CharText.h"
#include "Codec932.h"

namespace {

// Whether any byte of the word is a quote, a backslash or below 0x20.
bool NeedsEscape(std::uint64_t w) {
    // A zero byte makes its byte of (x - kOnes) & ~x carry the high bit. XOR with a repeated quote
    // or backslash turns a matching byte into zero, and subtracting 0x20 catches bytes below 0x20.
    // A word that tests true only drops to the byte loop below, which decides each byte itself.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const std::uint64_t quote = w ^ (kOnes * '"');
    const std::uint64_t backslash = w ^ (kOnes * '\\');
    const std::uint64_t found =
        ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) | ((w - kOnes * 0x20) & ~w);
    return (found & kHigh) != 0;
}

// Appends UTF-8 text in JSON's quoted form. A UTF-8 sequence has no byte below 0x80, so only
// ASCII bytes are ever escaped.
void AppendQuoted(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    // from marks the first byte not yet copied, so runs without escapes are appended in one piece.
    // For a"b, the a is copied when the quote is met, the quote is written as an escape, and b is
    // copied after the loop.
    std::size_t from = 0;
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    for (;;) {
        // Eight bytes are tested at a time while a whole word remains; memcpy avoids an unaligned
        // load.
        while (n - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, utf8.data() + i, 8);
            if (NeedsEscape(word)) break;
            i += 8;
        }
        if (i >= n) break;
        const unsigned char c = static_cast<unsigned char>(utf8[i++]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(utf8.substr(from, i - 1 - from));
        from = i;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
                break;
        }
    }
    out.append(utf8.substr(from));
    out += '"';
}

// A line feed and the indentation of up to 40 levels.
constexpr std::string_view kLineStart =
    "\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

}  // namespace

std::string CJsonTextWriter::Text() const {
    // The total is summed first so that the joined text is allocated only once.
    std::size_t size = m_out.size();
    for (const std::string& block : m_blocks) size += block.size();
    std::string text;
    text.reserve(size);
    for (const std::string& block : m_blocks) text += block;
    text += m_out;
    return text;
}

std::string CJsonTextWriter::TakeText() {
    // Without blocks, the single buffer is handed over without copying.
    if (m_blocks.empty()) return std::move(m_out);
    std::string text = Text();
    m_blocks.clear();
    m_out.clear();
    return text;
}

std::vector<std::string> CJsonTextWriter::TakeBlocks() {
    std::vector<std::string> blocks = std::move(m_blocks);
    blocks.push_back(std::move(m_out));
    // These are cleared after the moves because a moved-from string or vector is left in an
    // unspecified state.
    m_blocks.clear();
    m_out.clear();
    return blocks;
}

void CJsonTextWriter::NewLine(int depth) {
    // This writes one line feed plus depth tabs, so depth 3 takes the first four characters of
    // kLineStart. Beyond 40 levels the tabs are appended by count.
    const std::size_t n = 1 + static_cast<std::size_t>(depth);
    if (n <= kLineStart.size()) {
        m_out.append(kLineStart.data(), n);
        return;
    }
    m_out += '\n';
    m_out.append(n - 1, '\t');
}

void CJsonTextWriter::BeginValue() {
    // The value follows the key on the same line with nothing written before it.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_filled.empty()) return;  // the document's own value
    if (m_filled.back()) m_out += ',';
    m_filled.back() = 1;
    // The comma goes before the line feed, so it ends the previous line. With m_base 0 and one
    // container open, the element sits one tab in.
    NewLine(m_base + static_cast<int>(m_filled.size()));
}

void CJsonTextWriter::Key(std::string_view key) {
    // This needs a container open, since it reads m_filled.back(). The key's bytes are written as
    // given, without escaping.
    if (m_filled.back()) m_out += ',';
    m_filled.back() = 1;
    NewLine(m_base + static_cast<int>(m_filled.size()));
    m_out += '"';
    m_out += key;
    m_out += "\" : ";
    m_afterKey = true;
}

void CJsonTextWriter::Open(char bracket) {
    // BeginValue runs first so that the bracket lands after the key, or after an element's comma
    // and line feed.
    BeginValue();
    m_out += bracket;
    m_filled.push_back(0);
}

void CJsonTextWriter::Close(char bracket) {
    // An empty container closes right after its bracket, giving {} or []. A filled one closes on a
    // line of its own at the parent's depth, one tab less than its members.
    const bool filled = m_filled.back() != 0;
    m_filled.pop_back();
    if (filled) NewLine(m_base + static_cast<int>(m_filled.size()));
    m_out += bracket;
}

void CJsonTextWriter::BeginObject() { Open('{'); }
void CJsonTextWriter::EndObject() { Close('}'); }
void CJsonTextWriter::BeginArray() { Open('['); }
void CJsonTextWriter::EndArray() { Close(']'); }

void CJsonTextWriter::Int(long long v) {
    BeginValue();
    // 24 bytes hold the digits and sign of any 64-bit value.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    m_out.append(digits, end);
}

void CJsonTextWriter::UInt(unsigned long long v) {
    BeginValue();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    m_out.append(digits, end);
}

void CJsonTextWriter::Double(double v) {
    BeginValue();
    // As JsonCpp writes what JSON has no form for.
    if (std::isnan(v)) {
        m_out += "null";
        return;
    }
    if (std::isinf(v)) {
        m_out += v < 0 ? "-1e+9999" : "1e+9999";
        return;
    }
    char digits[40];
    // to_chars without a format gives the shortest text that reads back to the same double.
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    const std::string_view text(digits, static_cast<std::size_t>(end - digits));
    m_out += text;
    // A whole number stays a real number when read back.
    if (text.find_first_of(".e") == std::string_view::npos) m_out += ".0";
}

void CJsonTextWriter::Text(const CString& text) {
    BeginValue();
    const std::string_view bytes = text.View();
    // ASCII bytes are the same in code page 932 and UTF-8, so they go straight to quoting.
    if (IsAscii(bytes)) {
        AppendQuoted(m_out, bytes);
        return;
    }
    // Each thread has its own buffer, reused across calls so that its capacity stays.
    static thread_local std::string utf8;
    utf8.clear();
    cp932::AppendToUtf8(utf8, bytes);
    AppendQuoted(m_out, utf8);
}

void CJsonTextWriter::Insert(std::string valueText) {
    BeginValue();
    // A large part becomes a block of its own; a small one is copied.
    if (valueText.size() < 4096) {
        m_out += valueText;
        return;
    }
    m_blocks.push_back(std::move(m_out));
    m_blocks.push_back(std::move(valueText));
    m_out = std::string();
}

void CJsonTextWriter::Rect(const RECT& r) {
    BeginObject();
    // JsonToRect reads these four back by name as ints.
    Member("left", static_cast<int>(r.left));
    Member("top", static_cast<int>(r.top));
    Member("right", static_cast<int>(r.right));
    Member("bottom", static_cast<int>(r.bottom));
    EndObject();
}

void CJsonTextWriter::Font(const FontDescription& font) {
    BeginObject();
    Member("FaceName", font.faceName);
    Member("Height", static_cast<int>(font.height));
    Member("Weight", static_cast<int>(font.weight));
    Member("Italic", static_cast<int>(font.italic));
    Member("Underline", static_cast<int>(font.underline));
    Member("CharSet", static_cast<int>(font.charSet));
    EndObject();
}

void CJsonTextWriter::StringArray(const CStringArray& list) {
    BeginArray();
    for (const CString& s : list) Text(s);
    EndArray();
}

void CJsonTextWriter::UIntArray(const CUIntArray& list) {
    BeginArray();
    for (const UINT n : list) UInt(n);
    EndArray();
}
