#include "Codec932.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "CString.h"
#include "Mbcs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char16_t kNone = 0xFFFF;
constexpr char16_t kInvalidPair = 0x30FB;

struct Tables {
    std::array<char16_t, 256> single{};
    std::vector<char16_t> pair;     // [lead * 256 + trail] for lead bytes, kNone if unassigned
    std::vector<std::uint16_t> rev;  // [UTF-16 unit] -> code (1 byte or 2), 0 if none
    // The output of the code points of three-byte UTF-8 forms, its bytes in memory order (the
    // second 0 for a one-byte code; a trail byte never is 0); 0 when none, and below U+0800
    // (overlong forms) and for surrogates, which are no characters there.
    std::vector<std::uint16_t> out3;
    // The same with no output for either form of the seven look-alike characters, so that a
    // reading that counts them meets them off its fast path.
    std::vector<std::uint16_t> out3LookAlikes;
    Tables() : pair(65536, kNone), rev(65536, 0) {}
};

// The look-alike character whose JIS form, or code page form, is cp; -1 when none is.
int JisFormIndex(char32_t cp) {
    for (int k = 0; k < cp932::kLookAlikes; ++k)
        if (cp932::kLookAlikeJisForm[k] == cp) return k;
    return -1;
}
int CodePageFormIndex(char32_t cp) {
    for (int k = 0; k < cp932::kLookAlikes; ++k)
        if (cp932::kLookAlikeCodePageForm[k] == cp) return k;
    return -1;
}

// Converts one code page 932 character through glibc's CP932 table.
char16_t IconvDecode(iconv_t cd, const unsigned char* in, std::size_t n) {
    char16_t out[4];
    char* ip = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
    char* op = reinterpret_cast<char*>(out);
    std::size_t il = n, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) return kNone;
    if (sizeof out - ol != 2) return kNone;  // a surrogate pair or several units: not one character
    return out[0];
}

unsigned IconvEncode(iconv_t cd, char16_t ch) {
    unsigned char out[8];
    char* ip = reinterpret_cast<char*>(&ch);
    char* op = reinterpret_cast<char*>(out);
    std::size_t il = 2, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) return 0;
    const std::size_t n = sizeof out - ol;
    if (n == 1) return out[0];
    if (n == 2) return (out[0] << 8) | out[1];
    return 0;
}

// Never destroyed: objects that live until the process ends convert texts in their destructors.
const Tables& GetTables() {
    static const Tables* const tables = [] {
        auto t = std::make_unique<Tables>();
        iconv_t dec = iconv_open("UTF-16LE", "CP932");
        iconv_t enc = iconv_open("CP932", "UTF-16LE");
        if (dec == reinterpret_cast<iconv_t>(-1) || enc == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("the CP932 converter of the C library is missing");
        for (unsigned b = 0; b < 256; ++b) {
            unsigned char c = static_cast<unsigned char>(b);
            char16_t u = kNone;
            if (b < 0x80) u = static_cast<char16_t>(b);
            else if (b == 0x80) u = 0x0080;
            else if (b == 0xA0) u = 0xF8F0;
            else if (b >= 0xA1 && b <= 0xDF) u = static_cast<char16_t>(0xFF61 + (b - 0xA1));
            else if (b >= 0xFD) u = static_cast<char16_t>(0xF8F1 + (b - 0xFD));
            else if (!IsLeadByte932(c)) u = IconvDecode(dec, &c, 1);
            t->single[b] = u;
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte932(static_cast<unsigned char>(lead))) continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F) continue;
                const unsigned char in[2] = {static_cast<unsigned char>(lead),
                                             static_cast<unsigned char>(trail)};
                t->pair[(lead << 8) | trail] = IconvDecode(dec, in, 2);
            }
        }
        // The reverse table takes the C library's choice for each character only when that
        // choice decodes back to the same character.
        for (unsigned b = 0; b < 256; ++b)
            if (t->single[b] != kNone && t->rev[t->single[b]] == 0) t->rev[t->single[b]] = b;
        t->rev[0] = 0;
        std::vector<bool> seen(65536, false);
        for (unsigned code = 0x8100; code <= 0xFCFF; ++code) {
            const char16_t u = t->pair[code];
            if (u == kNone || seen[u]) continue;
            seen[u] = true;
            const unsigned back = IconvEncode(enc, u);
            if (back >= 0x100 && t->pair[back] == u) t->rev[u] = static_cast<std::uint16_t>(back);
            else if (t->rev[u] == 0) t->rev[u] = static_cast<std::uint16_t>(code);
        }
        t->out3.assign(65536, 0);
        for (unsigned cp = 0x800; cp < 0x10000; ++cp) {
            const unsigned code = t->rev[cp];
            if (code == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
            const unsigned char bytes[2] = {static_cast<unsigned char>(code < 0x100 ? code : code >> 8),
                                            static_cast<unsigned char>(code < 0x100 ? 0 : code & 0xFF)};
            std::memcpy(&t->out3[cp], bytes, 2);
        }
        t->out3LookAlikes = t->out3;
        for (int k = 0; k < cp932::kLookAlikes; ++k) {
            t->out3LookAlikes[cp932::kLookAlikeJisForm[k]] = 0;
            t->out3LookAlikes[cp932::kLookAlikeCodePageForm[k]] = 0;
        }
        iconv_close(dec);
        iconv_close(enc);
        return t.release();
    }();
    return *tables;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at s[i]; returns the code point, or U+FFFD for a bad sequence, and
// advances i past what it consumed (at least one byte).
char32_t NextUtf8(std::string_view s, std::size_t& i, bool& bad) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    bad = false;
    if (c < 0x80) {
        ++i;
        return c;
    }
    int n;
    char32_t cp;
    if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; }
    else { ++i; bad = true; return 0xFFFD; }
    std::size_t j = i + 1;
    for (int k = 0; k < n; ++k, ++j) {
        if (j >= s.size() || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) {
            i = j;
            bad = true;
            return 0xFFFD;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
    }
    i = j;
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        bad = true;
        return 0xFFFD;
    }
    return cp;
}

// Collects converted bytes in a buffer of its own and appends them to the string in large
// pieces, so that the conversions write byte by byte without growing the string each time.
class ChunkWriter {
public:
    explicit ChunkWriter(std::string& out) : m_out(out) {}
    ChunkWriter(const ChunkWriter&) = delete;
    ChunkWriter& operator=(const ChunkWriter&) = delete;

    void PutUtf8(char16_t c) {
        Room(3);
        if (c < 0x80) {
            m_buf[m_n++] = static_cast<char>(c);
        } else if (c < 0x800) {
            m_buf[m_n++] = static_cast<char>(0xC0 | (c >> 6));
            m_buf[m_n++] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            m_buf[m_n++] = static_cast<char>(0xE0 | (c >> 12));
            m_buf[m_n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            m_buf[m_n++] = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // Copies the run of ASCII bytes that starts at p; returns where it ends.
    const unsigned char* CopyAscii(const unsigned char* p, const unsigned char* end) {
        const unsigned char* q = p;
        while (end - q >= 8) {
            std::uint64_t word;
            std::memcpy(&word, q, 8);
            if (word & 0x8080808080808080ull) break;
            q += 8;
        }
        while (q < end && *q < 0x80) ++q;
        Append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(q - p));
        return q;
    }
    void Flush() {
        m_out.append(m_buf, m_n);
        m_n = 0;
    }

private:
    void Room(std::size_t n) {
        if (m_n + n > sizeof m_buf) Flush();
    }
    void Append(const char* p, std::size_t n) {
        if (m_n + n > sizeof m_buf) {
            Flush();
            if (n > sizeof m_buf) {
                m_out.append(p, n);
                return;
            }
        }
        std::memcpy(m_buf + m_n, p, n);
        m_n += n;
    }

    std::string& m_out;
    std::size_t m_n = 0;
    char m_buf[16384];
};

// Four bytes read from memory as a number whose low byte is the first.
inline std::uint32_t le32(std::uint32_t w) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return __builtin_bswap32(w);
#else
    return w;
#endif
}

// Converts UTF-8 from p to end into code page 932 at o, which may be p itself: no character
// takes more bytes than its UTF-8 form (ASCII one, two- and three-byte forms at most two, longer
// forms and bad bytes one '?'), so the output never passes the input still to be read. Each
// character's bytes are read before its output is written. With lookAlikes, the JIS forms of
// the look-alike characters become their code page forms, and both forms are counted there.
// Returns the output's end.
char* ConvertFromUtf8(const unsigned char* p, const unsigned char* const end, char* o,
                      const Tables& t, int& lost, cp932::LookAlikes* lookAlikes,
                      bool* malformed = nullptr, bool crLf = false) {
    const std::string_view whole(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
    const unsigned char* const begin = p;
    const unsigned char* formedTo = p;  // the bytes before it are known to be well-formed
    const std::uint16_t* const out3 = lookAlikes ? t.out3LookAlikes.data() : t.out3.data();
    const auto putCode = [&](unsigned code) {
        if (code >= 0x100) {
            o[0] = static_cast<char>(code >> 8);
            o[1] = static_cast<char>(code & 0xFF);
            o += 2;
        } else {
            *o++ = static_cast<char>(code);
        }
    };
    // A character without output of its own: one of the look-alikes when they are read, else '?'.
    const auto putOther = [&](char32_t cp) {
        if (lookAlikes) {
            if (const int k = JisFormIndex(cp); k >= 0) {
                ++lookAlikes->jisForm[k];
                putCode(t.rev[cp932::kLookAlikeCodePageForm[k]]);
                return;
            }
            if (const int k = CodePageFormIndex(cp); k >= 0) {
                ++lookAlikes->codePageForm[k];
                putCode(t.rev[cp]);
                return;
            }
        }
        *o++ = '?';
        ++lost;
    };
    // A three-byte form's output: both bytes stored, the second written over when the code has
    // one byte. An overlong form (below U+0800) is no character.
    const auto put3 = [&](unsigned cp) {
        const std::uint16_t bytes = out3[cp];
        if (bytes == 0) {
            if (cp >= 0x800) {
                putOther(cp);
            } else {
                *o++ = '?';
                ++lost;
            }
            return;
        }
        std::memcpy(o, &bytes, 2);
        o += (bytes >> 8) != 0 ? 2 : 1;
    };
    while (p < end) {
        unsigned char c = *p;
        if (c < 0x80) {
            if (c == '\r' && crLf) {
                // The CR of a CR LF is dropped; a lone CR stays.
                if (end - p < 2 || p[1] != '\n') *o++ = '\r';
                ++p;
                continue;
            }
#if defined(__SSE2__)
            // ASCII runs sixteen bytes at a time; the bytes before the first other byte of a
            // block (or CR) one by one.
            const __m128i cr = _mm_set1_epi8('\r');
            while (end - p >= 16) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                unsigned high = static_cast<unsigned>(_mm_movemask_epi8(x));
                if (crLf) high |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, cr)));
                if (high == 0) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), x);
                    p += 16;
                    o += 16;
                    continue;
                }
                const unsigned k = static_cast<unsigned>(__builtin_ctz(high));
                if (reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(o) >= 16) {
                    // The whole block stored when it cannot reach the bytes still to be read
                    // (in place); the bytes past the run are written over next.
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), x);
                    p += k;
                    o += k;
                } else {
                    for (unsigned j = 0; j < k; ++j) *o++ = static_cast<char>(*p++);
                }
                break;
            }
#endif
            while (p < end && *p < 0x80 && !(crLf && *p == '\r')) *o++ = static_cast<char>(*p++);
            continue;
        }
        // Runs of the three-byte forms (every Japanese character), four bytes read at once while
        // there are four, each through the table of outputs.
        while (end - p >= 4) {
            std::uint32_t w;
            std::memcpy(&w, p, 4);
            w = le32(w);
            if ((w & 0xC0C0F0u) != 0x8080E0u) break;
            const unsigned cp = ((w & 0x0Fu) << 12) | ((w & 0x3F00u) >> 2) | ((w >> 16) & 0x3Fu);
            p += 3;
            put3(cp);
        }
        if (p == end) return o;
        c = *p;
        if (c < 0x80) continue;
        if (c >= 0xE0 && c <= 0xEF && end - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
            // The last three bytes.
            const unsigned cp = ((c & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
            p += 3;
            put3(cp);
            continue;
        }
        if (malformed && p >= formedTo) {
            // Whether the bytes are a lead and as many continuation bytes as it asks for
            // (0x80-0xBF); the runs above are such sequences already.
            const int more = c < 0xC0 ? -1 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : c < 0xF5 ? 3 : -1;
            bool formed = more > 0 && end - p > more;
            for (int k = 1; formed && k <= more; ++k) formed = (p[k] & 0xC0) == 0x80;
            if (formed) {
                formedTo = p + more + 1;
            } else {
                *malformed = true;
            }
        }
        std::size_t i = static_cast<std::size_t>(p - begin);
        bool bad;
        const char32_t cp = NextUtf8(whole, i, bad);
        p = begin + i;
        const unsigned code = (bad || cp > 0xFFFF) ? 0 : t.rev[cp];
        if (code != 0) {
            putCode(code);
        } else if (bad) {
            *o++ = '?';
            ++lost;
        } else {
            putOther(cp);
        }
    }
    return o;
}

}  // namespace

namespace cp932 {

const char16_t kLookAlikeJisForm[kLookAlikes] = {0x301C, 0x2016, 0x2212, 0x00A2,
                                                 0x00A3, 0x00AC, 0x2014};
const char16_t kLookAlikeCodePageForm[kLookAlikes] = {0xFF5E, 0x2225, 0xFF0D, 0xFFE0,
                                                      0xFFE1, 0xFFE2, 0x2015};

LookAlikes& LookAlikes::operator+=(const LookAlikes& o) {
    for (int k = 0; k < kLookAlikes; ++k) {
        jisForm[k] += o.jisForm[k];
        codePageForm[k] += o.codePageForm[k];
    }
    return *this;
}

int LookAlikes::Replaced() const {
    int n = 0;
    for (int k = 0; k < kLookAlikes; ++k) n += jisForm[k];
    return n;
}

unsigned LookAlikes::JisForms() const {
    unsigned mask = 0;
    for (int k = 0; k < kLookAlikes; ++k)
        if (jisForm[k] > 0 && jisForm[k] >= codePageForm[k]) mask |= 1u << k;
    return mask;
}

unsigned LookAlikes::BothForms() const {
    unsigned mask = 0;
    for (int k = 0; k < kLookAlikes; ++k)
        if (jisForm[k] > 0 && codePageForm[k] > 0) mask |= 1u << k;
    return mask;
}

char16_t DecodeChar(unsigned code) {
    const Tables& t = GetTables();
    if (code < 0x100) return t.single[code];
    if (code > 0xFFFF) return kNone;
    return t.pair[code];
}

unsigned EncodeChar(char16_t ch) {
    if (ch == 0) return 0;
    return GetTables().rev[ch];
}

namespace {

// Decodes the bytes, handing each UTF-16 unit to put, which returns false to stop; returns
// false when put did. The characters not mapped are counted in *lost.
template <class Put>
bool Decode(std::string_view bytes, bool crLfAsLf, int& lost, Put&& put) {
    const Tables& t = GetTables();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            // CR is never a trail byte: a CR LF is found byte by byte.
            if (c == '\r' && crLfAsLf && i + 1 < n && p[i + 1] == '\n') {
                ++i;
                continue;
            }
            if (!put(static_cast<char16_t>(c))) return false;
            ++i;
            continue;
        }
        char16_t u;
        if (IsLeadByte932(c)) {
            if (i + 1 < n && IsTrailByte932(p[i + 1])) {
                u = t.pair[(c << 8) | p[i + 1]];
                i += 2;
            } else {
                // A lead byte without a trail byte: the next byte stays a character of its own.
                u = kNone;
                ++i;
            }
        } else {
            u = t.single[c];
            ++i;
        }
        if (u == kNone) {
            u = kInvalidPair;
            ++lost;
        }
        if (!put(u)) return false;
    }
    return true;
}

// Encodes the text, handing each character's bytes (1 or 2, b1 unused for 1) to put, which
// returns false to stop. The characters not mapped are counted in *lost.
template <class Put>
void Encode(std::u16string_view text, bool lfAsCrLf, int& lost, Put&& put) {
    const Tables& t = GetTables();
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t u = text[i];
        if (u < 0x80) {
            if (u == u'\n' && lfAsCrLf) {
                if (!put(2, '\r', '\n')) return;
            } else if (!put(1, static_cast<char>(u), 0)) {
                return;
            }
            continue;
        }
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i;  // a character beyond the BMP: never in code page 932
            ++lost;
            if (!put(1, '?', 0)) return;
            continue;
        }
        const unsigned code = t.rev[u];
        bool more;
        if (code == 0) {
            ++lost;
            more = put(1, '?', 0);
        } else if (code < 0x100) {
            more = put(1, static_cast<char>(code), 0);
        } else {
            more = put(2, static_cast<char>(code >> 8), static_cast<char>(code & 0xFF));
        }
        if (!more) return;
    }
}

}  // namespace

std::u16string ToUtf16(std::string_view bytes, int* unmapped) {
    std::u16string out(bytes.size(), u'\0');
    out.resize(DecodeInto(bytes, out.data(), false, unmapped));
    return out;
}

std::size_t DecodedLength(std::string_view bytes, bool crLfAsLf) {
    std::size_t count = 0;
    int lost = 0;
    Decode(bytes, crLfAsLf, lost, [&count](char16_t) {
        ++count;
        return true;
    });
    return count;
}

std::size_t DecodeInto(std::string_view bytes, char16_t* out, bool crLfAsLf, int* unmapped) {
    char16_t* at = out;
    int lost = 0;
    Decode(bytes, crLfAsLf, lost, [&at](char16_t u) {
        *at++ = u;
        return true;
    });
    if (unmapped) *unmapped = lost;
    return static_cast<std::size_t>(at - out);
}

bool DecodesTo(std::string_view bytes, std::u16string_view text, bool crLfAsLf) {
    std::size_t i = 0;
    int lost = 0;
    const bool whole = Decode(bytes, crLfAsLf, lost, [&](char16_t u) { return i < text.size() && text[i++] == u; });
    return whole && i == text.size();
}

std::string FromUtf16(std::u16string_view text, int* unmapped) {
    std::string out(EncodedLength(text), '\0');
    EncodeInto(text, out.data(), out.size(), false, unmapped);
    return out;
}

std::size_t EncodedLength(std::u16string_view text, bool lfAsCrLf) {
    std::size_t count = 0;
    int lost = 0;
    Encode(text, lfAsCrLf, lost, [&count](int bytes, char, char) {
        count += static_cast<std::size_t>(bytes);
        return true;
    });
    return count;
}

std::size_t EncodeInto(std::u16string_view text, char* out, std::size_t outMax, bool lfAsCrLf, int* unmapped) {
    std::size_t at = 0;
    int lost = 0;
    Encode(text, lfAsCrLf, lost, [&](int bytes, char b0, char b1) {
        if (at + static_cast<std::size_t>(bytes) > outMax) return false;
        out[at++] = b0;
        if (bytes == 2) out[at++] = b1;
        return true;
    });
    if (unmapped) *unmapped = lost;
    return at;
}

std::string ToUtf8(std::string_view bytes, int* unmapped) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    int lost = 0;
    AppendToUtf8(out, bytes, &lost);
    if (unmapped) *unmapped = lost;
    return out;
}

void AppendToUtf8(std::string& out, std::string_view bytes, int* unmapped, unsigned jisForms) {
    const Tables& t = GetTables();
    int lost = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    ChunkWriter w(out);
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            p = w.CopyAscii(p, end);
            continue;
        }
        char16_t u;
        if (IsLeadByte932(c)) {
            if (end - p >= 2 && IsTrailByte932(p[1])) {
                u = t.pair[(c << 8) | p[1]];
                p += 2;
            } else {
                u = kNone;  // a lead byte without a trail byte; the next byte stays its own
                ++p;
            }
        } else {
            u = t.single[c];
            ++p;
        }
        if (u == kNone) {
            u = kInvalidPair;
            ++lost;
        } else if (jisForms) {
            const int k = CodePageFormIndex(u);
            if (k >= 0 && (jisForms >> k & 1)) u = kLookAlikeJisForm[k];
        }
        w.PutUtf8(u);
    }
    w.Flush();
    if (unmapped) *unmapped += lost;
}

std::string FromUtf8(std::string_view utf8, int* unmapped) {
    std::string out;
    out.reserve(utf8.size());
    int lost = 0;
    AppendFromUtf8(out, utf8, &lost);
    if (unmapped) *unmapped = lost;
    return out;
}

void AppendFromUtf8(std::string& out, std::string_view utf8, int* unmapped,
                    LookAlikes* lookAlikes) {
    // The converted text is never longer than the UTF-8: room for as many bytes, cut after.
    const std::size_t at = out.size();
    out.resize(at + utf8.size());
    int lost = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    char* const stop =
        ConvertFromUtf8(p, p + utf8.size(), out.data() + at, GetTables(), lost, lookAlikes);
    out.resize(static_cast<std::size_t>(stop - out.data()));
    if (unmapped) *unmapped += lost;
}

std::size_t FromUtf8InPlace(char* text, std::size_t size, int* unmapped,
                            LookAlikes* lookAlikes, bool* malformed, bool crLf) {
    int lost = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    char* const stop =
        ConvertFromUtf8(p, p + size, text, GetTables(), lost, lookAlikes, malformed, crLf);
    if (unmapped) *unmapped += lost;
    return static_cast<std::size_t>(stop - text);
}

}  // namespace cp932

namespace jisx0212 {

char16_t DecodeChar(unsigned row, unsigned cell) {
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return kNone;
    // 94 x 94 characters through the C library's EUC-JP table, built once.
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> t(94 * 94, kNone);
        iconv_t dec = iconv_open("UTF-16LE", "EUC-JP");
        if (dec == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("the EUC-JP converter of the C library is missing");
        for (unsigned r = 0; r < 94; ++r)
            for (unsigned c = 0; c < 94; ++c) {
                const unsigned char in[3] = {0x8F, static_cast<unsigned char>(0xA1 + r),
                                             static_cast<unsigned char>(0xA1 + c)};
                t[r * 94 + c] = IconvDecode(dec, in, 3);
            }
        iconv_close(dec);
        return t;
    }();
    return table[(row - 0x21) * 94 + (cell - 0x21)];
}

}  // namespace jisx0212

namespace utf {

std::u16string Utf8ToUtf16(std::string_view utf8, int* invalid) {
    std::u16string out;
    out.reserve(utf8.size());
    int badCount = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        bool bad;
        const char32_t cp = NextUtf8(utf8, i, bad);
        if (bad) ++badCount;
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    if (invalid) *invalid = badCount;
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string OneLine(std::string_view utf8, std::size_t maxChars) {
    std::string line;
    std::size_t chars = 0;
    std::size_t cut = 0;  // where the character after the first maxChars - 1 begins
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
            c = ' ';
        }
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // a character begins here
            if (++chars == maxChars) cut = line.size();
            if (chars > maxChars) {
                line.resize(cut);
                return line + "\xE2\x80\xA6";
            }
        }
        line += c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

}  // namespace utf

CString CStringFromUtf8(std::string_view utf8, int* unmapped) {
    return CString(cp932::FromUtf8(utf8, unmapped));
}

std::string CStringToUtf8(const CString& text, int* unmapped) {
    return cp932::ToUtf8(text.View(), unmapped);
}
