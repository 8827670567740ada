#pragma once
// Encodings of Japanese text: detection of a file's or a buffer's encoding, and conversions
// between code page 932 (Shift_JIS as Windows has it) and UTF-8, UTF-16, JIS and EUC-JP.
// Every conversion that can lose a character can report how many it lost (lost may be null).
#include <cstdio>
#include <string>
#include <string_view>

#include "CString.h"
#include "JisEucCodec.h"
#include "WinTypes.h"

// Encoding codes shared by the detection, the card-file reader and the settings record. 0, 4
// and 5 are read and written without conversion.
enum TextEncodingCode : int {
    ENCODING_SJIS = 0,
    ENCODING_JIS = 1,
    ENCODING_EUCJP = 2,
    ENCODING_UTF8 = 3,
    ENCODING_UNDECIDED = 4,
    ENCODING_SJIS_OR_EUCJP = 5,
};

// Detects the Japanese encoding of a stream from its current position, reading byte by byte
// until the first decisive byte pattern (an ASCII stream is read to its end). Never returns 3.
// JIS is told by ESC $ B, ESC $ @, ESC ( I, or a kana run SO (kana codes) SI.
int DetectJapaneseEncodingFile(std::FILE* fp);
// The same over a zero-terminated buffer; escape sequences ESC $, ESC & or ESC ( followed by
// @, B, H or J count as JIS.
int DetectJapaneseEncodingBuf(const char* buf);

// 1 when the stream starts with the UTF-8 byte-order mark or all its bytes are well-formed
// UTF-8 (overlong forms accepted); else 0. Seeks to the start first and may read to the end.
int IsUtf8File(std::FILE* fp);
// The same test over a zero-terminated buffer, without the byte-order-mark shortcut; an empty
// buffer is valid.
BOOL IsValidUtf8Buf(const char* buf);

// The encoding of a card file just opened: a UTF-8 byte-order mark gives 3; otherwise the
// Japanese detection decides, and a result of 0 becomes 3 when the file is valid UTF-8, and a
// result of 2, 4 or 5 when the file is valid UTF-8 holding at least one multi-byte sequence.
// Leaves the stream at its start.
int DetectCardFileEncoding(std::FILE* fp);

// UTF-8 to code page 932; a leading byte-order mark is skipped. Each character that code page
// 932 cannot hold, and each invalid sequence, becomes '?' and counts.
CString Utf8ToAnsiStr(std::string_view utf8, int* lost = nullptr);
// Code page 932 to UTF-8, without byte-order mark; an invalid two-byte pair becomes U+30FB
// and counts.
CString AnsiToUtf8Str(std::string_view text, int* lost = nullptr);
// UTF-16 to code page 932.
CString WideToAnsiStr(std::u16string_view text, int* lost = nullptr);
// Code page 932 to UTF-16; the result owns its characters.
std::u16string AnsiToWideAlloc(std::string_view text, int* lost = nullptr);

// Convert a code page 932 text in place, line by line: cut at every CR LF, each line converted
// and followed by CR LF again (empty lines included), the text after the last CR LF converted
// without a line end.
void SjisToJisLines(CString& text, int* lost = nullptr);
void SjisToEucJpLines(CString& text, int* lost = nullptr);
// Converts a code page 932 text in place to the encoding code: 1 JIS, 2 EUC-JP, 3 UTF-8; any
// other code leaves it unchanged (and lost at 0).
void ConvertCharsetStr(CString& text, int code, int* lost = nullptr);
