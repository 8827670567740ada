#include "XmlReader.h"

#include <fcntl.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <mutex>
#include <string>

#include "Codec932.h"
#include "Exceptions.h"
#include "Mbcs.h"
#include "Paths.h"
#include "ReadOpen.h"
#include "SystemCalls.h"
#include "XmlParserReason.h"

namespace {

// Characters the Shift_JIS decoder could not map, on this thread, since the last Open.
thread_local int t_decodeLosses = 0;

// Decodes code page 932 bytes to UTF-8 for the parser as the program's codec does: a pair that
// has no character, a lead byte without a trail byte, and a byte without a character give
// U+30FB and count. A lead byte at the end of the block waits for the next block.
int DecodeCp932(unsigned char* out, int* outLength, const unsigned char* in, int* inLength) {
    const unsigned char* p = in;
    const unsigned char* const end = in + *inLength;
    unsigned char* o = out;
    unsigned char* const outEnd = out + *outLength;
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            if (o == outEnd) break;
            *o++ = c;
            ++p;
            continue;
        }
        char16_t u;
        int used = 1;
        if (IsLeadByte932(c)) {
            if (p + 1 == end) break;
            if (IsTrailByte932(p[1])) {
                u = cp932::DecodeChar((static_cast<unsigned>(c) << 8) | p[1]);
                used = 2;
            } else {
                u = 0xFFFF;
            }
        } else {
            u = cp932::DecodeChar(c);
        }
        const bool lost = u == 0xFFFF;
        if (lost) u = 0x30FB;
        const int need = u < 0x800 ? 2 : 3;
        if (outEnd - o < need) break;
        if (need == 2) {
            *o++ = static_cast<unsigned char>(0xC0 | (u >> 6));
        } else {
            *o++ = static_cast<unsigned char>(0xE0 | (u >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
        }
        *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        if (lost) ++t_decodeLosses;
        p += used;
    }
    *outLength = static_cast<int>(o - out);
    *inLength = static_cast<int>(p - in);
    return *outLength;
}

// No entity outside the document is ever read.
xmlParserInputPtr RefuseOutsideEntity(const char*, const char*, xmlParserCtxtPtr) {
    return nullptr;
}

// The text with each CR LF and each lone CR made LF.
void NormalizeLineEnds(const xmlChar* text, std::string& out) {
    out.clear();
    if (!text) return;
    for (const xmlChar* p = text; *p; ++p) {
        if (*p == '\r') {
            out += '\n';
            if (p[1] == '\n') ++p;
        } else {
            out += static_cast<char>(*p);
        }
    }
}

// The names a document may declare for code page 932 text, which DecodeCp932 decodes.
constexpr const char* kCp932Names[] = {"Shift_JIS", "Shift-JIS", "SJIS",
                                       "x-sjis",    "MS_Kanji",  "csShiftJIS"};

// Whether two encoding names are the same, as the parser compares them (ASCII case ignored).
bool SameEncodingName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

void SetUpParser() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        for (const char* name : kCp932Names) xmlNewCharEncodingHandler(name, DecodeCp932, nullptr);
        xmlSetExternalEntityLoader(RefuseOutsideEntity);
    });
}

}  // namespace

namespace xml_detail {

// Looks at the file's bytes before the parser gets them, and refuses what would cost the parser
// far more than the file's size, or what the look could not follow:
// - a start tag of more attributes than CXmlReader::kMaxAttributes: the parser checks each
//   attribute of a tag against all before it. It follows only what decides where a start tag is
//   and how many attribute values it holds: comments, CDATA sections, processing instructions and
//   the document type declaration are passed over, and each attribute counts by its quoted value;
// - any internal subset of the document type declaration: the parser adds each defaulted
//   attribute declared there to every element and checks it against all the others, and an
//   entity's text is parsed where no look can count it. A card file has none;
// - more than CXmlReader::kMaxNodesBetweenTags comments, CDATA sections and instructions without
//   a tag between them;
// - any encoding but UTF-8, UTF-16, Shift_JIS and EUC-JP, told by the first bytes or by the
//   declaration: in the others (EBCDIC, UTF-7, UCS-4, ...) the markup has other bytes. JIS is
//   left out too: its two-byte runs hold bytes that look like markup.
// It reads the characters the parser reads: a document in UTF-16, told by its first bytes as XML
// tells them, by its code units; one declared as Shift_JIS or EUC-JP by its characters, paired as
// the decoder pairs them, so that the second byte of a character, which in Shift_JIS may be '['
// or ']', is never taken for markup.
class ParseCostGuard {
public:
    // Looks at the next bytes of the file; false once the document is refused (Reason says why).
    bool Take(const unsigned char* p, std::size_t n) {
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
    // Why the document was refused, in UTF-8.
    const std::string& Reason() const { return m_reason; }
    // Where the refused markup begins: its line and column, from 1; 0 when no place is told.
    int Line() const { return m_tagLine; }
    int Column() const { return m_tagColumn; }
    // Where the first character begins that is no EUC-JP in a document declared so, which the
    // converter stops at without telling where: its line and column, from 1; 0 when none is seen.
    int MalformedLine() const { return m_malformedLine; }
    int MalformedColumn() const { return m_malformedColumn; }

private:
    enum State : std::uint8_t {
        kText,
        kLt,         // after '<'
        kBang,       // after "<!"
        kBangDash,   // after "<!-"
        kComment,
        kCdata,
        kInstruction,
        kEndTag,
        kStartTag,
        kValue,      // an attribute's quoted value
        kDecl,       // a declaration: <!DOCTYPE ...>
        kDeclValue,  // a quoted text in it
    };
    // How the bytes make characters.
    enum Characters : std::uint8_t {
        kBytes,  // one byte, or one code unit, at a time (UTF-8 and UTF-16)
        kCp932,  // Shift_JIS: a lead byte and a trail byte
        kEucJp,  // EUC-JP: a byte above 0x8D and one or two bytes above 0xA0
    };
    // The XML declaration at the very start, as far as its encoding.
    enum Head : std::uint8_t {
        kHeadStart,  // before its first character (a byte-order mark passes)
        kHeadOpen,   // in "<?xml"
        kHeadBody,   // among its pseudo-attributes
        kHeadQuoted, // in a quoted value
        kHeadDone,
    };

    // The character that begins at the place reached is malformed.
    void NoteMalformed() {
        if (m_malformedLine > 0) return;
        m_malformedLine = m_line;
        m_malformedColumn = m_column;
    }

    bool Refuse(std::string reason, bool placed) {
        m_reason = std::move(reason);
        if (!placed) m_tagLine = m_tagColumn = 0;
        return false;
    }
    bool RefuseEncoding(const std::string& name) {
        return Refuse("この文字コードのXMLは読み込めません：" + name, false);
    }

    // Decides the code units by the first four bytes; false for an encoding that is refused.
    bool ChooseWidth() {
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
    bool Takes(const std::string& name) const {
        auto is = [&name](const char* known) { return SameEncodingName(name, known); };
        if (m_width == 2)
            return is("UTF-16") || is("UTF16") || is(m_bigEndian ? "UTF-16BE" : "UTF-16LE");
        if (m_bomBytes == 3) return is("UTF-8") || is("UTF8");
        return is("UTF-8") || is("UTF8") || CharactersOf(name) != kBytes;
    }

    // How the parser makes characters of the bytes in the encoding named.
    static Characters CharactersOf(const std::string& name) {
        for (const char* cp932 : kCp932Names)
            if (SameEncodingName(name, cp932)) return kCp932;
        return SameEncodingName(name, "EUC-JP") ? kEucJp : kBytes;
    }

    // Follows the XML declaration that may open the document, up to its encoding.
    bool HeadUnit(std::uint32_t c) {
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
    bool Done() {
        m_headState = kHeadDone;
        return true;
    }

    bool Byte(unsigned char b) {
        if (m_width == 1) {
            // The bytes after the first of a character, paired as the decoder pairs them: a
            // Shift_JIS trail byte may look like '[' or ']'; EUC-JP's are all above 0xA0.
            if (m_following > 0) {
                --m_following;
                const bool follows =
                    m_characters == kCp932 ? IsTrailByte932(b) : b >= 0xA1 && b <= 0xFE;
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

    bool Unit(std::uint32_t c) {
        if (m_headState != kHeadDone && !HeadUnit(c)) return false;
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
                    } else if (c == '>') {
                        m_state = kText;
                    } else if (c == '<') {
                        m_state = kText;  // not well-formed: the parser says so
                        continue;
                    }
                    return true;
                case kValue:
                    if (c == m_quote) m_state = kStartTag;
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

    // One more comment, CDATA section or instruction since the last tag: the parser builds them
    // all as nodes before the reader gives the first, so that a value of megabytes split by
    // millions of them took seconds and hundreds of megabytes.
    bool CountBetweenTags() {
        if (++m_betweenTags <= CXmlReader::kMaxNodesBetweenTags) return true;
        return Refuse("タグを挟まずに続くコメント、処理命令、CDATAセクションが" +
                          std::to_string(CXmlReader::kMaxNodesBetweenTags) + "個を超えています",
                      true);
    }

    // Into a comment, a CDATA section or an instruction, which ends back in the state given.
    void Enter(State state, State back) {
        m_state = state;
        m_return = back;
        m_run = 0;
    }

    static constexpr std::uint32_t kUtf8Mark[3] = {0xEF, 0xBB, 0xBF};

    State m_state = kText;
    State m_return = kText;
    std::string m_reason;
    // The XML declaration.
    Head m_headState = kHeadStart;
    int m_headSeen = 0;  // characters of "<?xml" matched
    int m_bomBytes = 0;  // bytes of a UTF-8 byte-order mark passed; 3 once a mark is passed
    std::uint32_t m_headQuote = 0;
    bool m_headEquals = false, m_headWordOver = false, m_headQuestion = false;
    bool m_headValueOk = true;
    std::string m_headWord, m_headValue;
    std::uint32_t m_quote = 0;
    int m_run = 0;    // the '-', ']' or '?' just before, that may begin an end
    int m_attributes = 0;
    int m_betweenTags = 0;  // comments, CDATA sections and instructions since the last tag
    int m_line = 1;
    int m_column = 0;
    int m_tagLine = 0;
    int m_tagColumn = 0;
    // The code units: 0 until the first four bytes are known, then 1, 2 or 4 bytes.
    int m_width = 0;
    bool m_bigEndian = false;
    Characters m_characters = kBytes;
    int m_following = 0;  // bytes of the current character still to come
    int m_malformedLine = 0;
    int m_malformedColumn = 0;
    unsigned char m_head[4] = {};
    std::size_t m_headBytes = 0;
    std::uint32_t m_unit = 0;
    int m_unitBytes = 0;
};


}  // namespace xml_detail

namespace {

// The reader whose parser runs on this thread, for the errors libxml2 reports outside any parser
// (a byte the decoder cannot convert).
thread_local CXmlReader::State* t_reading = nullptr;

// Sets the reader whose parser runs for as long as it lives.
class Reading {
public:
    explicit Reading(CXmlReader::State* state) : m_before(t_reading) { t_reading = state; }
    ~Reading() { t_reading = m_before; }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

private:
    CXmlReader::State* m_before;
};

// Why a file could not be opened or read, as the program's file errors say it.
std::string FileReason(int err) {
    return CStringToUtf8(CFileException(CFileException::CauseFromErrno(err), err).GetReason());
}

}  // namespace

struct CXmlReader::State {
    xmlTextReaderPtr reader = nullptr;
    int file = -1;  // the descriptor, through the system-call layer
    long long bytesRead = 0;
    bool failed = false;
    std::string error;
    int errorLine = 0;    // where the parser found the first error, from 1; 0 when unknown
    int errorColumn = 0;
    xml_detail::ParseCostGuard costGuard;
    // A CDATA section's text with its line ends made LF: libxml2 hands that text over as the
    // file holds it, CR LF and lone CRs included, where XML reads every line end as LF.
    std::string cdata;
    bool cdataCurrent = false;

    ~State() {
        if (reader) xmlFreeTextReader(reader);  // closes the file through the callback
        if (file >= 0) sys_io::Close(file);
    }

    // The first failure's text, on one line.
    void Fail(const std::string& text) {
        failed = true;
        if (error.empty()) error = utf::OneLine(text);
    }

    static int ReadBlock(void* context, char* buffer, int length) {
        State* s = static_cast<State*>(context);
        if (s->file < 0 || length <= 0) return 0;
        ssize_t n;
        do {
            n = sys_io::Read(s->file, buffer, static_cast<std::size_t>(length));
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            s->Fail(FileReason(errno));
            return -1;
        }
        s->bytesRead += static_cast<long long>(n);
        if (!s->costGuard.Take(reinterpret_cast<const unsigned char*>(buffer),
                               static_cast<std::size_t>(n))) {
            s->errorLine = s->costGuard.Line();
            s->errorColumn = s->costGuard.Column();
            s->Fail(s->costGuard.Reason());
            return -1;
        }
        return static_cast<int>(n);
    }

    static int CloseFile(void* context) {
        State* s = static_cast<State*>(context);
        if (s->file >= 0) sys_io::Close(s->file);
        s->file = -1;
        return 0;
    }

    static void OnError(void* context, xmlErrorPtr error) {
        if (!error || error->level < XML_ERR_ERROR) return;
        State* s = static_cast<State*>(context);
        // A loop is found while the parser reads an entity's own text, whose lines are not the
        // file's: no place is given for it. The converter tells none, but the look at the bytes
        // knows where the first character begins that it cannot convert.
        if (!s->failed) {
            if (error->code == XML_I18N_CONV_FAILED || error->code == XML_IO_ENCODER) {
                s->errorLine = s->costGuard.MalformedLine();
                s->errorColumn = s->costGuard.MalformedColumn();
            } else if (error->code != XML_ERR_ENTITY_LOOP && error->line > 0) {
                s->errorLine = error->line;
                s->errorColumn = error->int2 > 0 ? error->int2 : 0;
            }
        }
        s->Fail(XmlParserReason(*error));
    }

    // libxml2's errors outside a parser go to the reader whose parser runs, or nowhere; none is
    // ever written to the standard error.
    static void OnOutsideError(void*, xmlErrorPtr error) {
        if (t_reading) OnError(t_reading, error);
    }
    static void IgnoreGenericError(void*, const char*, ...) {}
};

CXmlReader::CXmlReader() = default;
CXmlReader::~CXmlReader() = default;

BOOL CXmlReader::Open(const CString& path) {
    SetUpParser();
    m_state = std::make_unique<State>();
    m_kind = kOther;
    t_decodeLosses = 0;
    std::string fsPath;
    if (!ToFsPath(path, fsPath)) {
        m_state->Fail("このファイル名はファイルシステムに渡せません");
        return FALSE;
    }
    CNameStamp verdict;
    m_state->file = CReadOpen::OpenFs(fsPath, verdict);
    if (m_state->file < 0) {
        const int err = errno;
        const CString why = CReadOpen::ReasonFor(err, verdict);
        m_state->Fail(why.IsEmpty() ? FileReason(err) : CStringToUtf8(why));
        return FALSE;
    }
    return StartReading();
}

BOOL CXmlReader::Open(int fd) {
    SetUpParser();
    m_state = std::make_unique<State>();
    m_kind = kOther;
    t_decodeLosses = 0;
    m_state->file = fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (m_state->file < 0 || ::lseek(m_state->file, 0, SEEK_SET) != 0) {
        m_state->Fail(FileReason(errno));
        return FALSE;
    }
    return StartReading();
}

BOOL CXmlReader::StartReading() {
    // libxml2 keeps its error handlers for each thread.
    xmlSetGenericErrorFunc(nullptr, State::IgnoreGenericError);
    xmlSetStructuredErrorFunc(nullptr, State::OnOutsideError);
    // No DTD loading, no entity substitution, no network; the parser's size limits stay on.
    const int options = XML_PARSE_NONET;
    const Reading reading(m_state.get());
    m_state->reader = xmlReaderForIO(State::ReadBlock, State::CloseFile, m_state.get(), nullptr,
                                     nullptr, options);
    if (!m_state->reader) {
        m_state->file = -1;  // closed by the failed reader
        m_state->Fail("XMLの読み込みを始められません");
        return FALSE;
    }
    xmlTextReaderSetStructuredErrorHandler(m_state->reader, State::OnError, m_state.get());
    return TRUE;
}

int CXmlReader::Read() {
    if (!m_state || !m_state->reader || m_state->failed) return -1;
    int r;
    {
        const Reading reading(m_state.get());
        r = xmlTextReaderRead(m_state->reader);
    }
    if (r < 0 || m_state->failed) {
        m_state->Fail("XMLの書式が正しくありません");
        return -1;
    }
    if (r == 0) return 0;
    m_state->cdataCurrent = false;
    switch (xmlTextReaderNodeType(m_state->reader)) {
        case XML_READER_TYPE_ELEMENT:
            m_kind = kElement;
            break;
        case XML_READER_TYPE_END_ELEMENT:
            m_kind = kEndElement;
            break;
        case XML_READER_TYPE_CDATA:
            NormalizeLineEnds(xmlTextReaderConstValue(m_state->reader), m_state->cdata);
            m_state->cdataCurrent = true;
            m_kind = kText;
            break;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
            m_kind = kText;
            break;
        case XML_READER_TYPE_PROCESSING_INSTRUCTION:
            m_kind = kProcessingInstruction;
            break;
        case XML_READER_TYPE_ENTITY_REFERENCE:
        case XML_READER_TYPE_ENTITY:
        case XML_READER_TYPE_END_ENTITY:
        {
            // Substituting would read declarations; leaving it out would lose text. The node
            // knows its line; the parser has read on past it.
            const xmlChar* name = xmlTextReaderConstName(m_state->reader);
            const xmlNodePtr node = xmlTextReaderCurrentNode(m_state->reader);
            const long line = node ? xmlGetLineNo(node) : 0;
            m_state->errorLine = line > 0 && line < INT_MAX ? static_cast<int>(line) : 0;
            m_state->errorColumn = 0;
            m_state->Fail("実体参照（&" +
                          utf::OneLine(name ? reinterpret_cast<const char*>(name) : "", 30) +
                          ";）は読み込めません");
            return -1;
        }
        default:
            m_kind = kOther;
            break;
    }
    return 1;
}

int CXmlReader::Depth() const {
    return m_state && m_state->reader ? xmlTextReaderDepth(m_state->reader) : 0;
}

BOOL CXmlReader::IsEmptyElement() const {
    return m_state && m_state->reader && xmlTextReaderIsEmptyElement(m_state->reader) == 1;
}

std::string_view CXmlReader::Name() const {
    const xmlChar* name =
        m_state && m_state->reader ? xmlTextReaderConstName(m_state->reader) : nullptr;
    return name ? std::string_view(reinterpret_cast<const char*>(name)) : std::string_view();
}

std::string_view CXmlReader::Value() const {
    if (m_state && m_state->cdataCurrent) return m_state->cdata;
    const xmlChar* value =
        m_state && m_state->reader ? xmlTextReaderConstValue(m_state->reader) : nullptr;
    return value ? std::string_view(reinterpret_cast<const char*>(value)) : std::string_view();
}

int CXmlReader::DecodeLosses() const { return t_decodeLosses; }

long long CXmlReader::BytesRead() const { return m_state ? m_state->bytesRead : 0; }

int CXmlReader::ErrorLine() const { return m_state ? m_state->errorLine : 0; }
int CXmlReader::ErrorColumn() const { return m_state ? m_state->errorColumn : 0; }

const std::string& CXmlReader::ErrorText() const {
    static const std::string none;
    return m_state ? m_state->error : none;
}
