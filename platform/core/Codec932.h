#pragma once
// The code page 932 codec, as Windows converts: code page 932 bytes <-> UTF-16 <-> UTF-8.
// Every conversion can report how many characters it could not map ('unmapped' may be null):
// an invalid or unassigned two-byte pair decodes to U+30FB and counts; a character that code
// page 932 cannot hold encodes to '?' and counts; an invalid UTF-8 sequence counts once.
#include <string>
#include <string_view>

class CString;

namespace cp932 {

// Decodes code page 932 bytes to UTF-16.
std::u16string ToUtf16(std::string_view bytes, int* unmapped = nullptr);
// Encodes UTF-16 to code page 932 bytes. A character is taken only when it decodes back to
// itself, so U+301C is not taken for U+FF5E.
std::string FromUtf16(std::u16string_view text, int* unmapped = nullptr);
// The same two conversions into a buffer of the caller's, for texts of megabytes that should
// be neither copied nor grown on the way. With crLfAsLf a CR LF decodes to LF alone; with
// lfAsCrLf an LF encodes as CR LF (the program's line breaks against the widgets').
// DecodedLength gives the units DecodeInto writes (out holds as many); DecodesTo whether the
// bytes decode to exactly the text. EncodedLength gives the bytes of the whole text; EncodeInto
// writes whole characters while they fit in outMax bytes.
std::size_t DecodedLength(std::string_view bytes, bool crLfAsLf = false);
std::size_t DecodeInto(std::string_view bytes, char16_t* out, bool crLfAsLf = false, int* unmapped = nullptr);
bool DecodesTo(std::string_view bytes, std::u16string_view text, bool crLfAsLf = false);
std::size_t EncodedLength(std::u16string_view text, bool lfAsCrLf = false);
std::size_t EncodeInto(std::u16string_view text, char* out, std::size_t outMax, bool lfAsCrLf = false,
                       int* unmapped = nullptr);
// Seven characters that UTF-8 text made outside Windows (by iconv from EUC-JP, by the input
// methods of Linux and the Mac) holds in their JIS forms, which code page 932 holds only as
// look-alikes: U+301C, U+2016, U+2212, U+00A2, U+00A3, U+00AC and U+2014 as U+FF5E, U+2225,
// U+FF0D, U+FFE0, U+FFE1, U+FFE2 and U+2015. Bit k of a mask stands for character k.
constexpr int kLookAlikes = 7;
extern const char16_t kLookAlikeJisForm[kLookAlikes];
extern const char16_t kLookAlikeCodePageForm[kLookAlikes];

// What a reading of UTF-8 that takes the seven as their look-alikes met of them: how often each
// came in its JIS form (and was replaced) and in its code page form.
struct LookAlikes {
    int jisForm[kLookAlikes] = {};
    int codePageForm[kLookAlikes] = {};
    LookAlikes& operator+=(const LookAlikes& o);
    // Characters replaced by their look-alikes.
    int Replaced() const;
    // The characters met in their JIS form at least as often as in the code page form: the
    // forms a writer gives them back.
    unsigned JisForms() const;
    // The characters met in both forms.
    unsigned BothForms() const;
};

// Code page 932 bytes to UTF-8, and back.
std::string ToUtf8(std::string_view bytes, int* unmapped = nullptr);
std::string FromUtf8(std::string_view utf8, int* unmapped = nullptr);
// The same two conversions appending to out, for writers and readers that fill one buffer;
// the characters not mapped are added to *unmapped. Given jisForms, the look-alikes of its
// characters are written in their JIS forms; given lookAlikes, the seven characters' JIS forms
// are read as their look-alikes (not counted as unmapped) and both forms are counted there.
void AppendToUtf8(std::string& out, std::string_view bytes, int* unmapped = nullptr,
                  unsigned jisForms = 0);
void AppendFromUtf8(std::string& out, std::string_view utf8, int* unmapped = nullptr,
                    LookAlikes* lookAlikes = nullptr);
// Converts UTF-8 to code page 932 in its own buffer (never longer than before); returns the new
// size. The characters not mapped are added to *unmapped; lookAlikes as for AppendFromUtf8.
// Given malformed, it is set when the text is not well-formed UTF-8 (a byte that begins no
// sequence, a lead without its continuation bytes, a stray continuation byte); overlong forms
// and surrogates are well-formed in this sense, as the encoding detection has them. With crLf,
// the CR of every CR LF is dropped as the text is converted (a file's lines, as a text-mode
// reading has them).
std::size_t FromUtf8InPlace(char* text, std::size_t size, int* unmapped = nullptr,
                            LookAlikes* lookAlikes = nullptr, bool* malformed = nullptr,
                            bool crLf = false);

// The UTF-16 code of one code page 932 character code (a byte, or lead * 256 + trail);
// 0xFFFF when it has none.
char16_t DecodeChar(unsigned code);
// The code page 932 code of one UTF-16 character (a byte, or lead * 256 + trail); 0 when none.
unsigned EncodeChar(char16_t ch);

}  // namespace cp932

namespace jisx0212 {

// The UTF-16 character of a JIS X 0212 code (row and cell 0x21-0x7E each, as EUC-JP writes them
// after 0x8F with the top bits set); 0xFFFF when it has none.
char16_t DecodeChar(unsigned row, unsigned cell);

}  // namespace jisx0212

namespace utf {

// UTF-8 <-> UTF-16; invalid UTF-8 sequences become U+FFFD and are counted, lone surrogates
// become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8, int* invalid = nullptr);
std::string Utf16ToUtf8(std::u16string_view text);

// A reason for a message, from a text that may be long (a parser's words may quote a whole
// token): on one line, each line break (CR, LF or CR LF) a blank and blanks at the end dropped,
// of at most maxChars characters; a longer one keeps maxChars - 1 of them and ends with "…".
// Never cut inside a character.
std::string OneLine(std::string_view utf8, std::size_t maxChars = 100);

}  // namespace utf

// The program's own Japanese texts are UTF-8 literals in the sources; these convert them.
CString CStringFromUtf8(std::string_view utf8, int* unmapped = nullptr);
std::string CStringToUtf8(const CString& text, int* unmapped = nullptr);

// SJ("text"): a UTF-8 literal of the program converted to code page 932 once, on first use. The
// text is never freed, so copies of it may be made on any thread.
#define SJ(literal)                                                                      \
    ([]() -> const CString& {                                                            \
        static const CString sj_converted = ::CString::Immortal(::CStringFromUtf8(literal)); \
        return sj_converted;                                                             \
    }())
