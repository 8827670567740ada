#include "TextEncoding.h"

#include "Codec932.h"

namespace {

// Byte sources of the detection: Next() gives the next byte, or -1 at the end.
// Back(c) gives back the byte c that Next() just gave.
struct StreamBytes {
    std::FILE* fp;
    int Next() { return std::getc(fp); }
    void Back(int c) { std::ungetc(c, fp); }
};

struct BufferBytes {
    const unsigned char* p;
    int Next() { return *p ? *p++ : -1; }  // never past the terminating zero
    void Back(int) { --p; }
};

bool In(int c, int lo, int hi) { return c >= lo && c <= hi; }
bool IsSjisOnlyLead(int c) { return In(c, 0x81, 0x8D) || In(c, 0x8F, 0x9F); }
bool InSequence(int c) { return In(c, 0x20, 0x7E); }

template <class Bytes>
int Detect(Bytes& src, bool bufferRules) {
    int r = ENCODING_UNDECIDED;
    while (r == ENCODING_UNDECIDED || r == ENCODING_SJIS_OR_EUCJP) {
        const int c = src.Next();
        if (c < 0) break;
        if (c == 0x1B) {
            // An escape sequence is made of printable bytes: a control or 8-bit byte after ESC
            // starts none and is read afresh (an ESC copied into a JIS text as a character of its
            // own may stand just before a kana run's SO, or before another ESC).
            const int a = src.Next();
            if (!InSequence(a)) {
                if (a >= 0) src.Back(a);
            } else if (bufferRules ? (a == '$' || a == '&' || a == '(') : a == '$') {
                const int b = src.Next();
                if (b == 'B' || b == '@' || (bufferRules && (b == 'H' || b == 'J'))) r = ENCODING_JIS;
                else if (a == '(' && b == 'I') r = ENCODING_JIS;
                // The stream reads a byte after ESC $ that belongs to no sequence afresh too;
                // the buffer rules take the third byte of ESC $, ESC & and ESC ( whatever it is.
                else if (!bufferRules && b >= 0 && !InSequence(b)) src.Back(b);
            } else if (a == '(') {
                // ESC ( I opens a run of half-width katakana: JIS, whatever else the text holds.
                const int b = src.Next();
                if (b == 'I') r = ENCODING_JIS;
                else if (b >= 0) src.Back(b);
            }
        } else if (c == 0x0E) {
            // SO, kana codes, SI: the half-width katakana of a JIS text. A text holding no kanji
            // has no other mark of JIS (the writer opens kana runs with SO alone).
            int d = src.Next(), kana = 0;
            for (; In(d, 0x21, 0x5F); d = src.Next()) ++kana;
            if (kana > 0 && d == 0x0F) r = ENCODING_JIS;
            else if (d >= 0) src.Back(d);
        } else if (IsSjisOnlyLead(c)) {
            r = ENCODING_SJIS;
        } else if (c == 0x8E) {
            const int d = src.Next();
            if (In(d, 0x40, 0x7E) || In(d, 0x80, 0xA0) || In(d, 0xE0, 0xFC)) r = ENCODING_SJIS;
            else if (In(d, 0xA1, 0xDF)) r = ENCODING_SJIS_OR_EUCJP;
        } else if (In(c, 0xA1, 0xDF)) {
            const int d = src.Next();
            if (d <= 0x9F) {  // also the end
                r = ENCODING_SJIS;
            } else if (In(d, 0xF0, 0xFE)) {
                r = ENCODING_EUCJP;
            } else if (In(d, 0xA1, 0xDF)) {
                r = ENCODING_SJIS_OR_EUCJP;
            } else if (In(d, 0xE0, 0xEF)) {
                // Half-width kana and a Shift_JIS lead, or two EUC-JP bytes: the bytes that
                // follow may tell.
                r = ENCODING_SJIS_OR_EUCJP;
                while (r == ENCODING_SJIS_OR_EUCJP) {
                    const int e = src.Next();
                    if (e < 0x40) break;
                    if (IsSjisOnlyLead(e)) r = ENCODING_SJIS;
                    else if (e == 0xFD || e == 0xFE) r = ENCODING_EUCJP;
                }
            }
        } else if (In(c, 0xF0, 0xFE)) {
            r = ENCODING_EUCJP;
        } else if (In(c, 0xE0, 0xEF)) {
            const int d = src.Next();
            if (In(d, 0x40, 0x7E) || In(d, 0x80, 0xA0)) r = ENCODING_SJIS;
            else if (d == 0xFD || d == 0xFE) r = ENCODING_EUCJP;
            else if (In(d, 0xA1, 0xFC)) r = ENCODING_SJIS_OR_EUCJP;
        }
    }
    return r;
}

// Whether the bytes are well-formed UTF-8 of one to four bytes (overlong forms accepted), and
// whether they hold a multi-byte sequence.
template <class Bytes>
bool ScanUtf8(Bytes& src, bool& multiByte) {
    multiByte = false;
    int need = 0;
    for (int c; (c = src.Next()) >= 0;) {
        if (need) {
            if ((c & 0xC0) != 0x80) return false;
            --need;
            continue;
        }
        if (c < 0x80) continue;
        if (In(c, 0xC0, 0xDF)) need = 1;
        else if (In(c, 0xE0, 0xEF)) need = 2;
        else if (In(c, 0xF0, 0xF4)) need = 3;
        else return false;
        multiByte = true;
    }
    return need == 0;
}

bool StartsWithBom(std::FILE* fp) {
    unsigned char bom[3];
    std::fseek(fp, 0, SEEK_SET);
    const bool yes = std::fread(bom, 1, 3, fp) == 3 && bom[0] == 0xEF && bom[1] == 0xBB && bom[2] == 0xBF;
    std::fseek(fp, 0, SEEK_SET);
    return yes;
}

template <class Conv>
void ConvertLines(CString& text, Conv conv, int* lost) {
    const std::string_view v = text.View();
    std::string out, line;
    out.reserve(v.size() + v.size() / 2);
    int total = 0;
    for (std::size_t pos = 0;;) {
        const std::size_t k = v.find("\r\n", pos);
        const std::string_view piece = v.substr(pos, k == std::string_view::npos ? std::string_view::npos : k - pos);
        if (!piece.empty()) {
            int l = 0;
            conv(piece, line, &l);
            total += l;
            out += line;
        }
        if (k == std::string_view::npos) break;
        out += "\r\n";
        pos = k + 2;
    }
    text = CString(std::string_view(out));
    if (lost) *lost = total;
}

}  // namespace

int DetectJapaneseEncodingFile(std::FILE* fp) {
    if (!fp) return ENCODING_UNDECIDED;
    StreamBytes src{fp};
    return Detect(src, false);
}

int DetectJapaneseEncodingBuf(const char* buf) {
    if (!buf) return ENCODING_UNDECIDED;
    BufferBytes src{reinterpret_cast<const unsigned char*>(buf)};
    return Detect(src, true);
}

int IsUtf8File(std::FILE* fp) {
    if (!fp) return 0;
    if (StartsWithBom(fp)) return 1;
    StreamBytes src{fp};
    bool multi;
    return ScanUtf8(src, multi) ? 1 : 0;
}

BOOL IsValidUtf8Buf(const char* buf) {
    if (!buf) return TRUE;
    BufferBytes src{reinterpret_cast<const unsigned char*>(buf)};
    bool multi;
    return ScanUtf8(src, multi) ? TRUE : FALSE;
}

int DetectCardFileEncoding(std::FILE* fp) {
    if (!fp) return ENCODING_UNDECIDED;
    if (StartsWithBom(fp)) return ENCODING_UTF8;
    int r = DetectJapaneseEncodingFile(fp);
    if (r == ENCODING_SJIS) {
        if (IsUtf8File(fp)) r = ENCODING_UTF8;
    } else if (r != ENCODING_JIS) {
        // A UTF-8 file whose first non-ASCII character is, say, an emoji or an accented letter
        // looks like EUC-JP or stays undecided; real EUC-JP text is rarely valid UTF-8 throughout.
        std::fseek(fp, 0, SEEK_SET);
        StreamBytes src{fp};
        bool multi;
        if (ScanUtf8(src, multi) && multi) r = ENCODING_UTF8;
    }
    std::fseek(fp, 0, SEEK_SET);
    return r;
}

CString Utf8ToAnsiStr(std::string_view utf8, int* lost) {
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
    return CString(std::string_view(cp932::FromUtf8(utf8, lost)));
}

CString AnsiToUtf8Str(std::string_view text, int* lost) {
    return CString(std::string_view(cp932::ToUtf8(text, lost)));
}

CString WideToAnsiStr(std::u16string_view text, int* lost) {
    return CString(std::string_view(cp932::FromUtf16(text, lost)));
}

std::u16string AnsiToWideAlloc(std::string_view text, int* lost) { return cp932::ToUtf16(text, lost); }

void SjisToJisLines(CString& text, int* lost) {
    ConvertLines(text, [](std::string_view s, std::string& d, int* l) { SjisToJisBuf(s, d, l); }, lost);
}

void SjisToEucJpLines(CString& text, int* lost) {
    ConvertLines(text, [](std::string_view s, std::string& d, int* l) { SjisToEucJpBuf(s, d, l); }, lost);
}

void ConvertCharsetStr(CString& text, int code, int* lost) {
    switch (code) {
    case ENCODING_JIS: SjisToJisLines(text, lost); break;
    case ENCODING_EUCJP: SjisToEucJpLines(text, lost); break;
    case ENCODING_UTF8: text = AnsiToUtf8Str(text.View(), lost); break;
    default:
        if (lost) *lost = 0;
        break;
    }
}
