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
#include "ParseCostGuard.h"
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

void SetUpParser() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        for (const char* name : xml_detail::kCp932Names) xmlNewCharEncodingHandler(name, DecodeCp932, nullptr);
        xmlSetExternalEntityLoader(RefuseOutsideEntity);
    });
}

}  // namespace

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
            int line = 0, column = 0;
            if (error->code == XML_I18N_CONV_FAILED || error->code == XML_IO_ENCODER) {
                s->errorLine = s->costGuard.MalformedLine();
                s->errorColumn = s->costGuard.MalformedColumn();
            } else if (IsAttributeValueTooLong(*error) &&
                       s->costGuard.LongValueBefore(error->line, error->int2, line, column)) {
                // The parser stops far into the value; the value begins at its quote.
                s->errorLine = line;
                s->errorColumn = column;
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
