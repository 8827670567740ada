#include "ParseCostGuard.h"

#include <iconv.h>

#include <utility>
#include <vector>

#include "Mbcs.h"
#include "XmlReader.h"

namespace xml_detail {

namespace {

// Whether the C library's EUC-JP converter, which the parser decodes EUC-JP with, takes the
// character of these bytes (0x8E or 0x8F and one or two more, or two bytes 0xA1-0xFE). Its
// table is read once, a character at a time.
bool EucJpConverts(std::uint32_t bytes) {
    static const std::vector<bool> table = [] {
        // 0x8E with 94, two bytes of 94 by 94, 0x8F with 94 by 94.
        std::vector<bool> t(94 + 2 * 94 * 94, false);
        const iconv_t cd = ::iconv_open("UTF-8", "EUC-JP");
        if (cd == reinterpret_cast<iconv_t>(-1)) return t;
        const auto converts = [cd](unsigned char* in, std::size_t n) {
            char out[8];
            char* i = reinterpret_cast<char*>(in);
            char* o = out;
            std::size_t inLeft = n, outLeft = sizeof out;
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
            return ::iconv(cd, &i, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
        };
        for (unsigned a = 0; a < 94; ++a) {
            unsigned char kana[2] = {0x8E, static_cast<unsigned char>(0xA1 + a)};
            t[a] = converts(kana, 2);
            for (unsigned b = 0; b < 94; ++b) {
                unsigned char two[2] = {static_cast<unsigned char>(0xA1 + a),
                                        static_cast<unsigned char>(0xA1 + b)};
                unsigned char three[3] = {0x8F, two[0], two[1]};
                t[94 + a * 94 + b] = converts(two, 2);
                t[94 + 94 * 94 + a * 94 + b] = converts(three, 3);
            }
        }
        ::iconv_close(cd);
        return t;
    }();
    const unsigned lead = bytes >> 16 ? bytes >> 16 : bytes >> 8;
    const unsigned first = ((bytes >> 8) & 0xFF) - 0xA1, last = (bytes & 0xFF) - 0xA1;
    if (lead == 0x8F) return first < 94 && last < 94 && table[94 + 94 * 94 + first * 94 + last];
    if (lead == 0x8E) return last < 94 && table[last];
    return first < 94 && last < 94 && table[94 + first * 94 + last];
}

// The bytes of UTF-8 that a unit of the file takes in the parser: a byte of UTF-8 one, a code
// unit of UTF-16 as many as its character (a surrogate half 2, so 4 for the pair), and the
// first byte of a Shift_JIS or EUC-JP character at most 3 (the bytes after it do not come here).
std::size_t Utf8Bytes(std::uint32_t c, int width, bool multibyte) {
    if (c < 0x80 || (width == 1 && !multibyte)) return 1;
    if (width == 1) return 3;
    if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return 2;
    return 3;
}

}  // namespace

bool SameEncodingName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

bool ParseCostGuard::Take(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    while (m_width == 0 && i < n) {
        m_head[m_headBytes++] = p[i++];
        if (m_headBytes < 4) continue;
        if (!ChooseWidth()) return false;
        for (std::size_t k = 0; k < 4; ++k)
            if (!Byte(m_head[k])) return false;
    }
    for (; i < n; ++i)
        if (!Byte(p[i])) return false;
    return true;
}

// The character that begins at the place reached is malformed.
void ParseCostGuard::NoteMalformed() {
    if (m_malformedLine > 0) return;
    m_malformedLine = m_line;
    m_malformedColumn = m_column;
}

bool ParseCostGuard::Refuse(std::string reason, bool placed) {
    m_reason = std::move(reason);
    if (!placed) m_tagLine = m_tagColumn = 0;
    return false;
}

bool ParseCostGuard::RefuseEncoding(const std::string& name) {
    return Refuse("この文字コードのXMLは読み込めません：" + name, false);
}

// Decides the code units by the first four bytes; false for an encoding that is refused.
bool ParseCostGuard::ChooseWidth() {
    const unsigned char* h = m_head;
    auto is = [h](unsigned a, unsigned b, unsigned c, unsigned d) {
        return h[0] == a && h[1] == b && h[2] == c && h[3] == d;
    };
    m_width = 1;
    if (is(0, 0, 0xFE, 0xFF) || is(0, 0, 0, '<') || is(0xFF, 0xFE, 0, 0) ||
        is('<', 0, 0, 0) || is(0, 0, '<', 0) || is(0, '<', 0, 0) || is(0, 0, 0xFF, 0xFE) ||
        is(0xFE, 0xFF, 0, 0)) {
        return RefuseEncoding("UCS-4");
    }
    if (is(0x4C, 0x6F, 0xA7, 0x94)) return RefuseEncoding("EBCDIC");
    if ((h[0] == 0xFE && h[1] == 0xFF) || is(0, '<', 0, '?')) {
        m_width = 2;
        m_bigEndian = true;
    } else if ((h[0] == 0xFF && h[1] == 0xFE) || is('<', 0, '?', 0)) {
        m_width = 2;
    }
    return true;
}

// Whether the declared encoding is one the reader takes for these code units. After a UTF-8
// byte-order mark only UTF-8 is: the mark decides, and a declaration that contradicts it
// would read the text as another encoding.
bool ParseCostGuard::Takes(const std::string& name) const {
    auto is = [&name](const char* known) { return SameEncodingName(name, known); };
    if (m_width == 2)
        return is("UTF-16") || is("UTF16") || is(m_bigEndian ? "UTF-16BE" : "UTF-16LE");
    if (m_bomBytes == 3) return is("UTF-8") || is("UTF8");
    return is("UTF-8") || is("UTF8") || CharactersOf(name) != kBytes;
}

// How the parser makes characters of the bytes in the encoding named.
ParseCostGuard::Characters ParseCostGuard::CharactersOf(const std::string& name) {
    for (const char* cp932 : kCp932Names)
        if (SameEncodingName(name, cp932)) return kCp932;
    return SameEncodingName(name, "EUC-JP") ? kEucJp : kBytes;
}

// Follows the XML declaration that may open the document, up to its encoding.
bool ParseCostGuard::HeadUnit(std::uint32_t c) {
    static const char kOpen[] = "<?xml";
    switch (m_headState) {
        case kHeadStart:
            // A byte-order mark may stand before it: EF BB BF, or the one unit FEFF.
            if (m_width == 1 && m_bomBytes < 3 && c == kUtf8Mark[m_bomBytes]) {
                ++m_bomBytes;
                return true;
            }
            if (m_bomBytes == 1 || m_bomBytes == 2) return Done();  // not a mark after all
            if (m_width > 1 && m_bomBytes == 0 && c == 0xFEFF) {
                m_bomBytes = 3;
                return true;
            }
            m_headState = kHeadOpen;
            [[fallthrough]];
        case kHeadOpen:
            if (m_headSeen < 5) {
                if (c != static_cast<unsigned char>(kOpen[m_headSeen])) return Done();
                ++m_headSeen;
                return true;
            }
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return Done();
            m_headState = kHeadBody;
            return true;
        case kHeadBody:
            if (c == '"' || c == '\'') {
                m_headQuote = c;
                m_headState = kHeadQuoted;
                m_headValue.clear();
                m_headValueOk = true;
            } else if (c == '=') {
                m_headEquals = true;
            } else if (c == '?' || c == '>') {
                if (c == '>' && m_headQuestion) return Done();
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                if (!m_headWord.empty()) m_headWordOver = true;
            } else {
                if (m_headWordOver || m_headEquals) {
                    m_headWord.clear();
                    m_headWordOver = m_headEquals = false;
                }
                if (m_headWord.size() < 16) m_headWord += static_cast<char>(c < 0x80 ? c : '?');
            }
            m_headQuestion = c == '?';
            return true;
        case kHeadQuoted:
            if (c != m_headQuote) {
                if (c < 0x21 || c > 0x7E) m_headValueOk = false;
                if (m_headValue.size() < 40) {
                    m_headValue += static_cast<char>(c >= 0x21 && c <= 0x7E ? c : '?');
                } else if (m_headValue.size() == 40) {
                    m_headValue += "…";
                }
                return true;
            }
            m_headState = kHeadBody;
            if (m_headWord == "encoding" && m_headEquals) {
                m_headState = kHeadDone;
                if (!m_headValueOk || !Takes(m_headValue)) return RefuseEncoding(m_headValue);
                if (m_width == 1) m_characters = CharactersOf(m_headValue);
                return true;
            }
            m_headWord.clear();
            m_headWordOver = m_headEquals = false;
            return true;
        case kHeadDone:
            return true;
    }
    return true;
}

// No encoding was declared: the first bytes told it.
bool ParseCostGuard::Done() {
    m_headState = kHeadDone;
    return true;
}

bool ParseCostGuard::Byte(unsigned char b) {
    if (m_width == 1) {
        // The bytes after the first of a character, paired as the decoder pairs them: a
        // Shift_JIS trail byte may look like '[' or ']'; EUC-JP's are all above 0xA0.
        if (m_following > 0) {
            --m_following;
            const bool follows =
                m_characters == kCp932 ? IsTrailByte932(b) : b >= 0xA1 && b <= 0xFE;
            if (follows && m_characters == kEucJp) {
                m_eucChar = (m_eucChar << 8) | b;
                // A whole character that the converter has no character for stops it too.
                if (m_following == 0 && !EucJpConverts(m_eucChar)) NoteMalformed();
            }
            if (follows) return true;
            // A character cut short: the decoder takes this byte alone; the converter of
            // EUC-JP stops at the character.
            m_following = 0;
            if (m_characters == kEucJp) NoteMalformed();
        }
        bool stray = false;
        if (m_characters == kCp932 && IsLeadByte932(b)) {
            m_following = 1;
        } else if (m_characters == kEucJp &&
                   (b == 0x8E || b == 0x8F || (b >= 0xA1 && b <= 0xFE))) {
            m_following = b == 0x8F ? 2 : 1;
            m_eucChar = b;
        } else {
            stray = m_characters == kEucJp && b >= 0x80;
        }
        if (!Unit(b)) return false;
        if (stray) NoteMalformed();
        return true;
    }
    m_unit = m_bigEndian ? (m_unit << 8) | b
                         : m_unit | (static_cast<std::uint32_t>(b) << (8 * m_unitBytes));
    if (++m_unitBytes < m_width) return true;
    const std::uint32_t unit = m_unit;
    m_unit = 0;
    m_unitBytes = 0;
    return Unit(unit);
}

bool ParseCostGuard::Unit(std::uint32_t c) {
    const int markBefore = m_bomBytes;
    if (m_headState != kHeadDone && !HeadUnit(c)) return false;
    if (m_bomBytes == 3 && markBefore < 3) {
        // A byte-order mark is no character: the first line's columns count from after it.
        m_column = 0;
        return true;
    }
    if (c == '\n') {
        ++m_line;
        m_column = 0;
    } else if (m_width > 1 || m_characters != kBytes || (c & 0xC0) != 0x80) {
        ++m_column;  // a character begins here
    }
    for (;;) {
        switch (m_state) {
            case kText:
                if (c == '<') {
                    m_state = kLt;
                    m_tagLine = m_line;
                    m_tagColumn = m_column;
                }
                return true;
            case kLt:
                if (c == '!') {
                    m_state = kBang;
                } else if (c == '?') {
                    Enter(kInstruction, kText);
                    if (!CountBetweenTags()) return false;
                } else if (c == '/') {
                    m_state = kEndTag;
                    m_betweenTags = 0;
                } else {
                    m_state = kStartTag;
                    m_betweenTags = 0;
                    m_attributes = 0;
                    continue;
                }
                return true;
            case kBang:
                if (c == '-') {
                    m_state = kBangDash;
                } else if (c == '[') {
                    Enter(kCdata, kText);
                    if (!CountBetweenTags()) return false;
                } else {
                    m_state = kDecl;
                    continue;
                }
                return true;
            case kBangDash:
                if (c == '-') {
                    Enter(kComment, kText);
                    return CountBetweenTags();
                }
                m_state = kDecl;
                continue;
            case kComment:
                // Ends at "-->".
                if (c == '-') {
                    ++m_run;
                } else {
                    if (c == '>' && m_run >= 2) m_state = m_return;
                    m_run = 0;
                }
                return true;
            case kCdata:
                // Ends at "]]>".
                if (c == ']') {
                    ++m_run;
                } else {
                    if (c == '>' && m_run >= 2) m_state = kText;
                    m_run = 0;
                }
                return true;
            case kInstruction:
                // Ends at "?>".
                if (c == '>' && m_run) m_state = m_return;
                m_run = c == '?';
                return true;
            case kEndTag:
                if (c == '>') m_state = kText;
                return true;
            case kStartTag:
                if (c == '"' || c == '\'') {
                    if (++m_attributes > CXmlReader::kMaxAttributes)
                        return Refuse("開始タグの属性が" +
                                          std::to_string(CXmlReader::kMaxAttributes) +
                                          "個を超えています",
                                      true);
                    m_quote = c;
                    m_state = kValue;
                    m_valueLine = m_line;
                    m_valueColumn = m_column;
                    m_valueBytes = 0;
                } else if (c == '>') {
                    m_state = kText;
                } else if (c == '<') {
                    m_state = kText;  // not well-formed: the parser says so
                    continue;
                }
                return true;
            case kValue:
                if (c == m_quote)
                    m_state = kStartTag;
                else
                    CountValue(c);
                return true;
            case kDecl:
                if (c == '"' || c == '\'') {
                    m_quote = c;
                    m_state = kDeclValue;
                } else if (c == '[') {
                    m_tagLine = m_line;
                    m_tagColumn = m_column;
                    return Refuse("内部サブセットを持つ文書型宣言は読み込めません", true);
                } else if (c == '>') {
                    m_state = kText;
                }
                return true;
            case kDeclValue:
                if (c == m_quote) m_state = kDecl;
                return true;
        }
        return true;
    }
}

// One more character of an attribute value.
void ParseCostGuard::CountValue(std::uint32_t c) {
    const bool within = m_valueBytes <= CXmlReader::kMaxTextBytes;
    m_valueBytes += Utf8Bytes(c, m_width, m_characters != kBytes);
    if (within && m_valueBytes > CXmlReader::kMaxTextBytes)
        m_longValues.emplace_back(m_valueLine, m_valueColumn);
}

bool ParseCostGuard::LongValueBefore(int line, int column, int& valueLine, int& valueColumn) const {
    for (auto at = m_longValues.rbegin(); at != m_longValues.rend(); ++at) {
        if (at->first > line || (at->first == line && column > 0 && at->second > column)) continue;
        valueLine = at->first;
        valueColumn = at->second;
        return true;
    }
    return false;
}

// One more comment, CDATA section or instruction since the last tag: the parser builds them
// all as nodes before the reader gives the first, so that a value of megabytes split by
// millions of them took seconds and hundreds of megabytes.
bool ParseCostGuard::CountBetweenTags() {
    if (++m_betweenTags <= CXmlReader::kMaxNodesBetweenTags) return true;
    return Refuse("タグを挟まずに続くコメント、処理命令、CDATAセクションが" +
                      std::to_string(CXmlReader::kMaxNodesBetweenTags) + "個を超えています",
                  true);
}

// Into a comment, a CDATA section or an instruction, which ends back in the state given.
void ParseCostGuard::Enter(State state, State back) {
    m_state = state;
    m_return = back;
    m_run = 0;
}
}  // namespace xml_detail
