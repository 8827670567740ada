#pragma once
// ParseCostGuard: looks at an XML file's bytes before the parser gets them, and refuses what
// would cost the parser far more than the file's size, or what the look could not follow:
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
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xml_detail {

// The names a document may declare for code page 932 text, which the reader decodes with the
// program's codec.
inline constexpr const char* kCp932Names[] = {"Shift_JIS", "Shift-JIS", "SJIS",
                                              "x-sjis",    "MS_Kanji",  "csShiftJIS"};

// Whether two encoding names are the same, as the parser compares them (ASCII case ignored).
bool SameEncodingName(std::string_view a, std::string_view b);

class ParseCostGuard {
public:
    // Looks at the next bytes of the file; false once the document is refused (Reason says why).
    bool Take(const unsigned char* p, std::size_t n);
    // Why the document was refused, in UTF-8.
    const std::string& Reason() const { return m_reason; }
    // Where the refused markup begins: its line and column, from 1; 0 when no place is told.
    int Line() const { return m_tagLine; }
    int Column() const { return m_tagColumn; }
    // Where the first character begins that the converter of a document declared as EUC-JP stops
    // at without telling where (bytes that are no EUC-JP, or a code EUC-JP leaves unassigned,
    // such as NEC's row 13 or IBM's extensions): its line and column, from 1; 0 when none.
    int MalformedLine() const { return m_malformedLine; }
    int MalformedColumn() const { return m_malformedColumn; }
    // Where the quote opens of the last attribute value that opens before the place given (a
    // column of 0: anywhere on its line) among those the parser may find too long: more than
    // CXmlReader::kMaxTextBytes bytes of UTF-8 as the file writes them (the parser counts the
    // same, or less once references are replaced). False when no such value opens before it.
    bool LongValueBefore(int line, int column, int& valueLine, int& valueColumn) const;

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

    void NoteMalformed();
    void CountValue(std::uint32_t c);
    bool Refuse(std::string reason, bool placed);
    bool RefuseEncoding(const std::string& name);
    bool ChooseWidth();
    bool Takes(const std::string& name) const;

    static Characters CharactersOf(const std::string& name);
    bool HeadUnit(std::uint32_t c);
    bool Done();
    bool Byte(unsigned char b);
    bool Unit(std::uint32_t c);
    bool CountBetweenTags();
    void Enter(State state, State back);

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
    // An EUC-JP character's bytes so far.
    std::uint32_t m_eucChar = 0;
    // The attribute value being read: where its quote opens and its bytes of UTF-8 so far; the
    // places of the values that grew too long.
    int m_valueLine = 0;
    int m_valueColumn = 0;
    std::size_t m_valueBytes = 0;
    std::vector<std::pair<int, int>> m_longValues;
    unsigned char m_head[4] = {};
    std::size_t m_headBytes = 0;
    std::uint32_t m_unit = 0;
    int m_unitBytes = 0;
};

}  // namespace xml_detail
