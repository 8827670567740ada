#include "XmlReader.h"

#include <fcntl.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "Codec932.h"
#include "Mbcs.h"
#include "Paths.h"
#include "SystemCalls.h"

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
        // The names a document may declare for code page 932 text.
        for (const char* name :
             {"Shift_JIS", "Shift-JIS", "SJIS", "x-sjis", "MS_Kanji", "csShiftJIS"})
            xmlNewCharEncodingHandler(name, DecodeCp932, nullptr);
        xmlSetExternalEntityLoader(RefuseOutsideEntity);
    });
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
    // A CDATA section's text with its line ends made LF: libxml2 hands that text over as the
    // file holds it, CR LF and lone CRs included, where XML reads every line end as LF.
    std::string cdata;
    bool cdataCurrent = false;

    ~State() {
        if (reader) xmlFreeTextReader(reader);  // closes the file through the callback
        if (file >= 0) sys_io::Close(file);
    }

    // The first failure's text, on one line: the parser's words may quote a whole name.
    void Fail(const char* text) {
        failed = true;
        if (error.empty()) error = utf::OneLine(text ? text : "error");
    }

    static int ReadBlock(void* context, char* buffer, int length) {
        State* s = static_cast<State*>(context);
        if (s->file < 0 || length <= 0) return 0;
        ssize_t n;
        do {
            n = sys_io::Read(s->file, buffer, static_cast<std::size_t>(length));
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            s->Fail("the file cannot be read");
            return -1;
        }
        s->bytesRead += static_cast<long long>(n);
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
        std::string text = error->message ? error->message : "error";
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        // A loop is found while the parser reads an entity's own text, whose lines are not the
        // file's: no place is given for it.
        if (!s->failed && error->code != XML_ERR_ENTITY_LOOP) {
            s->errorLine = error->line > 0 ? error->line : 0;
            s->errorColumn = error->int2 > 0 ? error->int2 : 0;
        }
        s->Fail(text.c_str());
    }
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
        m_state->Fail("the path cannot be given to the file system");
        return FALSE;
    }
    m_state->file = sys_io::OpenToRead(fsPath.c_str());
    if (m_state->file < 0) {
        m_state->Fail(std::strerror(errno));
        return FALSE;
    }
    // No DTD loading, no entity substitution, no network; the parser's size limits stay on.
    const int options = XML_PARSE_NONET;
    m_state->reader = xmlReaderForIO(State::ReadBlock, State::CloseFile, m_state.get(), nullptr,
                                     nullptr, options);
    if (!m_state->reader) {
        m_state->file = -1;  // closed by the failed reader
        m_state->Fail("the reader cannot be created");
        return FALSE;
    }
    xmlTextReaderSetStructuredErrorHandler(m_state->reader, State::OnError, m_state.get());
    return TRUE;
}

int CXmlReader::Read() {
    if (!m_state || !m_state->reader || m_state->failed) return -1;
    const int r = xmlTextReaderRead(m_state->reader);
    if (r < 0 || m_state->failed) {
        m_state->Fail("the document is not well-formed");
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
            // Substituting would read declarations; leaving it out would lose text.
            const xmlChar* name = xmlTextReaderConstName(m_state->reader);
            const std::string text = "a reference to an entity" +
                                     (name ? " (&" + std::string(reinterpret_cast<const char*>(name)) + ";)"
                                           : std::string());
            m_state->Fail(text.c_str());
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
