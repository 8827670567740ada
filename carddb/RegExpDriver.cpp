#include "RegExpDriver.h"

#include <climits>
#include <cstring>

#include "CharText.h"
#include "Codec932.h"
#include "Mbcs.h"

namespace {

constexpr char16_t kInvalidChar = 0x30FB;  // what the codec gives for a byte it cannot decode

void AppendUtf8(std::string& out, char16_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

void CRegExpDriver::Convert(const CString& text, Converted& out, bool withOffsets) {
    const std::string_view bytes = text.View();
    out.ascii = IsAscii(bytes);
    if (out.ascii) {
        out.utf8 = bytes;
        return;
    }
    // Decodes character by character as the code page 932 codec does, so that the text seen
    // by the pattern is the codec's reading of it.
    out.buffer.clear();
    if (withOffsets) out.offsets.clear();
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        std::size_t len = 1;
        char16_t u;
        if (c < 0x80) {
            u = c;
        } else if (IsLeadByte932(c)) {
            if (i + 1 < bytes.size() && IsTrailByte932(static_cast<unsigned char>(bytes[i + 1]))) {
                u = cp932::DecodeChar((c << 8) | static_cast<unsigned char>(bytes[i + 1]));
                len = 2;
            } else {
                u = kInvalidChar;  // a lead byte without its trail byte stands alone
            }
        } else {
            u = cp932::DecodeChar(c);
        }
        if (u == 0xFFFF) u = kInvalidChar;
        const std::size_t before = out.buffer.size();
        AppendUtf8(out.buffer, u);
        if (withOffsets) out.offsets.insert(out.offsets.end(), out.buffer.size() - before,
                                            static_cast<std::uint32_t>(i));
        i += len;
    }
    if (withOffsets) out.offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
    out.utf8 = out.buffer;
}

void CRegExpDriver::SetPattern(const CString& pattern) {
    // Callers set the pattern before every test; an unchanged one keeps its compiled form.
    if (pattern == m_pattern) return;
    m_pattern = pattern;
    m_regExp.SetPattern(cp932::ToUtf8(pattern.View()));
}

void CRegExpDriver::SetIgnoreCase(BOOL ignoreCase) { m_regExp.SetIgnoreCase(ignoreCase != FALSE); }

void CRegExpDriver::SetGlobal(BOOL global) { m_regExp.SetGlobal(global != FALSE); }

BOOL CRegExpDriver::Test(const CString& text) {
    m_tooLong = false;
    Convert(text, m_text, false);
    return m_regExp.Test(m_text.utf8) ? TRUE : FALSE;
}

CString CRegExpDriver::Replace(const CString& source, const CString& replacement) {
    m_tooLong = false;
    Convert(source, m_text, true);
    Convert(replacement, m_replacement, true);
    if (!m_regExp.ReplacePieces(m_text.utf8, m_replacement.utf8, m_pieces)) return source;
    if (m_pieces.size() == 1 && !m_pieces[0].fromReplacement && m_pieces[0].begin == 0 &&
        m_pieces[0].end == m_text.utf8.size())
        return source;  // nothing matched: the same text, shared

    // Every piece is copied from the original code page 932 bytes.
    std::size_t length = 0;
    for (RegExpPiece& p : m_pieces) {
        const Converted& from = p.fromReplacement ? m_replacement : m_text;
        p.begin = from.ToSource(p.begin);
        p.end = from.ToSource(p.end);
        length += p.end - p.begin;
    }
    if (length > INT_MAX) {
        m_tooLong = true;  // a text cannot hold the result
        return source;
    }
    CString result;
    char* out = result.GetBufferSetLength(static_cast<int>(length));
    for (const RegExpPiece& p : m_pieces) {
        const CString& from = p.fromReplacement ? replacement : source;
        std::memcpy(out, from.GetString() + p.begin, p.end - p.begin);
        out += p.end - p.begin;
    }
    result.ReleaseBuffer(static_cast<int>(length));
    return result;
}

RegExpStatus CRegExpDriver::GetStatus() const {
    return m_tooLong ? RegExpStatus::LimitReached : m_regExp.Status();
}

CString CRegExpDriver::GetErrorText() const {
    if (m_tooLong) return SJ("置換した結果が長すぎます。");
    return CStringFromUtf8(m_regExp.ErrorText());
}
