// The line form of a card: parsing one line of a comma or TAB file into values, the one-line
// encoding of a value, and writing a card as one record.
//
// The one-line form keeps every card on one physical line: a line break in a value is written as
// the bytes 0x01 0x02, and in a value that is not enclosed in quotes a comma is written as 0x04
// and a double quote as 0x03 0x03. The multi-line form writes line breaks as they are, inside
// quotes. Either way a value is enclosed in quotes when its flag says so, and also when it holds
// what the form cannot write bare (the flag is then raised for good).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CardChunkReader.h"
#include "ChangeStamps.h"
#include "Quelt.h"
#include "TextFile.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr std::size_t npos = std::string::npos;

struct Span {
    std::size_t start;
    std::size_t len;
    BYTE quoted;
};

// The first position at or after a start where a pattern begins. Searches of one line start
// further right each time, so each finder remembers its last answer and scans each byte once.
template <class Match>
class Finder {
public:
    Finder(const std::string& buf, Match match) : m_buf(buf), m_match(match) {}
    std::size_t Find(std::size_t from) {
        if (m_valid && from >= m_from && (m_pos == npos || m_pos >= from)) return m_pos;
        m_from = from;
        m_valid = true;
        m_pos = m_match(m_buf, from);
        return m_pos;
    }

private:
    const std::string& m_buf;
    Match m_match;
    bool m_valid = false;
    std::size_t m_from = 0;
    std::size_t m_pos = npos;
};

// The first byte c at or after from.
std::size_t FindByte(const std::string& buf, std::size_t from, char c) {
    if (from >= buf.size()) return npos;
    const void* p = std::memchr(buf.data() + from, c, buf.size() - from);
    return p ? static_cast<std::size_t>(static_cast<const char*>(p) - buf.data()) : npos;
}

// The first double quote at or after from that the byte next is followed by.
std::size_t FindQuoteBefore(const std::string& buf, std::size_t from, char next) {
    for (std::size_t j = FindByte(buf, from, '"'); j != npos; j = FindByte(buf, j + 1, '"')) {
        if (j + 1 < buf.size() && buf[j + 1] == next) return j;
    }
    return npos;
}

// The doubled-quote pre-pass: escaped quotes become 0x03 0x03.
void MarkEscapedQuotes(std::string& buf, char sep) {
    const std::size_t n = buf.size();
    // The last quote followed by the separator or a line feed: a quote at field start opens a
    // quoted field exactly when one lies at or after it.
    std::size_t lastClose = npos;
    for (std::size_t j = n - 1; j-- > 0;) {
        if (buf[j] == '"' && (buf[j + 1] == sep || buf[j + 1] == '\n')) {
            lastClose = j;
            break;
        }
    }
    int state = 0;  // 0 field start, 1 unquoted field, 2 quoted field
    for (std::size_t i = 0; i < n; ++i) {
        const char c = buf[i];
        const bool pair = c == '"' && i + 1 < n && buf[i + 1] == '"';
        switch (state) {
            case 0:
                if (c == '"') {
                    if (lastClose != npos && lastClose >= i) {
                        state = 2;
                    } else {
                        state = 1;
                        if (pair) {
                            buf[i] = buf[i + 1] = 3;
                            ++i;
                        }
                    }
                } else if (c != sep) {
                    state = 1;
                }
                break;
            case 1:
                if (c == sep) {
                    state = 0;
                } else if (pair) {
                    buf[i] = buf[i + 1] = 3;
                    ++i;
                }
                break;
            default:
                if (pair) {
                    buf[i] = buf[i + 1] = 3;
                    ++i;
                } else if (c == '"') {
                    state = 0;
                }
                break;
        }
    }
}

// Replaces each pair a b by x y, left to right without overlap (same length).
void ReplacePairInPlace(char* p, std::size_t& len, char a, char b, char x, char y) {
    std::size_t i = 0;
    while (i + 1 < len) {
        const void* at = std::memchr(p + i, a, len - 1 - i);
        if (!at) return;
        i = static_cast<std::size_t>(static_cast<char*>(const_cast<void*>(at)) - p);
        if (p[i + 1] == b) {
            p[i] = x;
            p[i + 1] = y;
            i += 2;
        } else {
            ++i;
        }
    }
}

void DecodeFound(char* p, std::size_t& len);

// The marker decoding of a parsed value, in place: 01 02 CR LF; 03 03 one quote; 03 04 quote
// and comma; 04 03 comma and quote; a remaining 04 a comma. A lone 03 stays.
void DecodeMarkers(char* p, std::size_t& len) {
    bool any = false;
    for (std::size_t i = 0; i < len && !any; ++i) any = p[i] >= 1 && p[i] <= 4;
    if (!any) return;
    DecodeFound(p, len);
}

// Whether a text without zero bytes holds any of the marker bytes 0x01-0x04, that is any byte
// below 5, looked for eight bytes at a time.
bool HasMarkers(const char* p, std::size_t len) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    std::size_t i = 0;
    for (; i + 8 <= len; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if ((w - 5 * kOnes) & ~w & (0x80 * kOnes)) return true;
    }
    for (; i < len; ++i) {
        if (static_cast<unsigned char>(p[i]) < 5) return true;
    }
    return false;
}

void DecodeFound(char* p, std::size_t& len) {
    // The steps that have something to do: each needs one of the bytes 01, 03 and 04, and no
    // step makes or removes an 01 or an 04 (the collapsing of 03 03 only removes 03s).
    bool has1 = false, has3 = false, has4 = false;
    for (std::size_t i = 0; i < len; ++i) {
        has1 |= p[i] == 1;
        has3 |= p[i] == 3;
        has4 |= p[i] == 4;
    }
    if (has1) ReplacePairInPlace(p, len, 1, 2, '\r', '\n');
    if (has3) {
        std::size_t w = 0;
        for (std::size_t i = 0; i < len; ++i) {
            if (p[i] == 3 && i + 1 < len && p[i + 1] == 3) {
                p[w++] = '"';
                ++i;
            } else {
                p[w++] = p[i];
            }
        }
        len = w;
    }
    if (!has4) return;
    if (has3) {
        ReplacePairInPlace(p, len, 3, 4, '"', ',');
        ReplacePairInPlace(p, len, 4, 3, ',', '"');
    }
    for (std::size_t i = 0; i < len; ++i) {
        if (p[i] == 4) p[i] = ',';
    }
}

// A set of bytes that need handling when a value is written; the others are copied in runs.
class SpecialBytes {
public:
    explicit SpecialBytes(const char* bytes) {
        for (const char* p = bytes; *p; ++p) m_set[static_cast<unsigned char>(*p)] = true;
    }
    std::size_t Next(std::string_view v, std::size_t from) const {
        while (from < v.size() && !m_set[static_cast<unsigned char>(v[from])]) ++from;
        return from;
    }

private:
    bool m_set[256] = {};
};

thread_local std::string t_work;
thread_local std::vector<Span> t_spans;
thread_local std::vector<std::string_view> t_values;
thread_local std::vector<BYTE> t_flags;
thread_local std::vector<int> t_raised;

// Appends a value in the one-line form: every line break (CR LF, or a lone CR or LF) as 01 02,
// double quotes doubled; when not quoted, the doubled quotes as 03 03 and commas as 04.
void AppendEncoded(std::string& out, std::string_view v, bool quoted, bool subSpace) {
    static const SpecialBytes special("\r\n\",\x1A");
    const std::size_t n = v.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t j = special.Next(v, i);
        out.append(v.data() + i, j - i);
        if (j == n) break;
        i = j + 1;
        switch (v[j]) {
            case '\r':
                if (i < n && v[i] == '\n') ++i;
                [[fallthrough]];
            case '\n':
                out += "\x01\x02";
                break;
            case '"':
                out += quoted ? "\"\"" : "\x03\x03";
                break;
            case ',':
                out += quoted ? ',' : '\x04';
                break;
            default:  // 0x1A
                out += subSpace ? ' ' : '\x1A';
                break;
        }
    }
}

// Appends a value for the inside of quotes in the multi-line form: line breaks as line feeds
// (CR LF when crLf is set), double quotes doubled.
void AppendMultiLine(std::string& out, std::string_view v, bool crLf) {
    static const SpecialBytes special("\r\"\x1A");
    static const SpecialBytes specialCrLf("\r\n\"\x1A");
    const SpecialBytes& stops = crLf ? specialCrLf : special;
    const std::size_t n = v.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t j = stops.Next(v, i);
        out.append(v.data() + i, j - i);
        if (j == n) break;
        i = j + 1;
        switch (v[j]) {
            case '\r':
                if (i < n && v[i] == '\n') ++i;
                out += crLf ? "\r\n" : "\n";
                break;
            case '\n':  // a lone line feed, stopped at only for CR LF
                out += "\r\n";
                break;
            case '"':
                out += "\"\"";
                break;
            default:  // 0x1A
                out += ' ';
                break;
        }
    }
}

void AppendPlain(std::string& out, std::string_view v) {
    const std::size_t at = out.size();
    out.append(v);
    if (v.find('\x1A') != npos) {
        for (std::size_t i = at; i < out.size(); ++i) {
            if (out[i] == '\x1A') out[i] = ' ';
        }
    }
}

}  // namespace

BOOL Quelt::ParseLine(LPCTSTR line, BOOL tab) {
    return ParseLine(std::string_view(line ? line : ""), tab);
}

BOOL Quelt::ParseLine(std::string_view line, BOOL tab, bool* truncated) {
    change_stamps::NoteStructureChanged();
    ReleaseBlock(m_block);
    m_block = nullptr;
    if (truncated) *truncated = false;
    const std::size_t zero = line.find('\0');
    if (zero != npos) line = line.substr(0, zero);
    if (line.empty()) return FALSE;
    m_block = ParseBlock(line, tab, truncated);
    return m_block ? TRUE : FALSE;
}

namespace {

int SplitWork(BOOL tab, bool* truncated);

// Splits a line into its values as ParseLine does, into t_values and t_flags (views into
// t_work); the number of values, -1 for an empty line.
int SplitValues(std::string_view line, BOOL tab, bool* truncated) {
    if (truncated) *truncated = false;
    const std::size_t zero = line.find('\0');
    if (zero != npos) line = line.substr(0, zero);
    if (line.empty()) return -1;
    // Room for the line feed the split adds: a long line is not copied twice.
    t_work.reserve(line.size() + 1);
    t_work.assign(line);
    return SplitWork(tab, truncated);
}

// The same for the line in t_work.
int SplitWork(BOOL tab, bool* truncated) {
    const char sep = tab ? '\t' : ',';
    std::string& buf = t_work;
    if (buf.back() != '\n') buf += '\n';
    const std::size_t n = buf.size();

    if (n > 2 && std::memchr(buf.data() + 1, '"', n - 1) && buf.find("\"\"", 1) != npos) {
        MarkEscapedQuotes(buf, sep);
    }

    auto quoteSep = [sep](const std::string& b, std::size_t f) {
        return FindQuoteBefore(b, f, sep);
    };
    auto quoteLf = [](const std::string& b, std::size_t f) { return FindQuoteBefore(b, f, '\n'); };
    auto sepOnly = [sep](const std::string& b, std::size_t f) { return FindByte(b, f, sep); };
    auto lfOnly = [](const std::string& b, std::size_t f) { return FindByte(b, f, '\n'); };
    Finder<decltype(quoteSep)> findQuoteSep(buf, quoteSep);
    Finder<decltype(quoteLf)> findQuoteLf(buf, quoteLf);
    Finder<decltype(sepOnly)> findSep(buf, sepOnly);
    Finder<decltype(lfOnly)> findLf(buf, lfOnly);

    std::vector<Span>& spans = t_spans;
    spans.clear();
    std::size_t cursor = 0;
    while (spans.size() < static_cast<std::size_t>(Quelt::kMaxValues) && cursor < n) {
        if (buf[cursor] == '"') {
            std::size_t end = findQuoteSep.Find(cursor + 1);
            if (end == npos) end = findQuoteLf.Find(cursor);
            if (end != npos) {
                const std::size_t start = cursor + 1;
                spans.push_back({start, end > start ? end - start : 0, 1});
                cursor = end + 2;
                continue;
            }
        }
        std::size_t end = findSep.Find(cursor);
        if (end == npos) end = findLf.Find(cursor);
        if (end == npos) break;
        spans.push_back({cursor, end - cursor, 0});
        cursor = end + 1;
    }

    if (truncated) *truncated = cursor < n;
    const int count = static_cast<int>(spans.size());
    std::vector<std::string_view>& values = t_values;
    std::vector<BYTE>& flags = t_flags;
    values.resize(spans.size());
    flags.resize(spans.size());
    const bool markers = HasMarkers(buf.data(), n);
    for (int i = 0; i < count; ++i) {
        Span& s = spans[i];
        if (markers) DecodeMarkers(buf.data() + s.start, s.len);
        values[i] = std::string_view(buf.data() + s.start, s.len);
        flags[i] = s.quoted;
    }
    return count;
}

}  // namespace

Quelt::Block* Quelt::ParseBlock(std::string_view line, BOOL tab, bool* truncated) {
    const int count = SplitValues(line, tab, truncated);
    if (count < 0) return nullptr;
    try {
        return MakeBlock(t_values.data(), t_flags.data(), count);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

Quelt::Block* Quelt::ParseBlockTaking(std::string& line, BOOL tab, bool* truncated) {
    if (truncated) *truncated = false;
    const std::size_t zero = line.find('\0');
    if (zero != npos) line.resize(zero);
    if (line.empty()) return nullptr;
    t_work.swap(line);
    line.clear();
    const int count = SplitWork(tab, truncated);
    Block* block = nullptr;
    try {
        block = MakeBlock(t_values.data(), t_flags.data(), count);
    } catch (const std::bad_alloc&) {
    }
    // The buffer held the whole record: it is not kept for the short lines to come.
    std::string().swap(t_work);
    return block;
}

Quelt::Block* Quelt::BlockBatch::Parse(std::string_view line, BOOL tab, bool* truncated) {
    const int count = SplitValues(line, tab, truncated);
    if (count <= 0) return nullptr;
    std::size_t text = 0;
    for (int i = 0; i < count; ++i) text += t_values[static_cast<std::size_t>(i)].size() + 1;
    Block* b = Place(count, text);
    FillBlock(b, t_values.data(), t_flags.data(), count, text);
    return b;
}

namespace {

// A line's bytes as bit masks, one bit a byte, 64 bytes a word: its quotes, its separators, the
// quotes followed by a separator, and what keeps the line from the direct reading.
struct LineMasks {
    std::vector<std::uint64_t> quote, sep, quoteSep, low, marked;
    // The line the masks were made for by DirectQuoteState, kept for the reading of that line
    // that follows it.
    const char* line = nullptr;
    std::size_t size = 0;
    char sepByte = 0;
    std::uint64_t lowAll = 0;
    std::vector<Span> spans;
    // A plain line is one whose every quote opens a value at its start or closes it before a
    // separator or the line's end: its values end at the separators outside quotes (fieldEnds),
    // and both readings follow from those alone. plainOpen: whether the last value stays open.
    std::vector<std::uint64_t> fieldEnds;
    bool plain = false;
    bool plainOpen = false;
};
thread_local LineMasks t_masks;

struct WordMasks {
    std::uint64_t quote = 0, sep = 0, low = 0, stop = 0;  // low: bytes 1-4; stop: 0 or LF
};

// The masks of 64 bytes.
inline WordMasks MaskWord(const char* p, char sep) {
    WordMasks m;
#if defined(__SSE2__)
    const __m128i q = _mm_set1_epi8('"');
    const __m128i s = _mm_set1_epi8(sep);
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i four = _mm_set1_epi8(4);
    const __m128i zero = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const auto bits = [&](__m128i v) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v)))
                   << (16 * k);
        };
        const __m128i isZero = _mm_cmpeq_epi8(x, zero);
        m.quote |= bits(_mm_cmpeq_epi8(x, q));
        m.sep |= bits(_mm_cmpeq_epi8(x, s));
        m.low |= bits(_mm_andnot_si128(isZero, _mm_cmpeq_epi8(_mm_min_epu8(x, four), x)));
        m.stop |= bits(_mm_or_si128(isZero, _mm_cmpeq_epi8(x, lf)));
    }
#else
    for (int k = 0; k < 64; ++k) {
        const auto c = static_cast<unsigned char>(p[k]);
        const std::uint64_t bit = std::uint64_t{1} << k;
        if (c == '"') m.quote |= bit;
        if (c == static_cast<unsigned char>(sep)) m.sep |= bit;
        if (c >= 1 && c <= 4) m.low |= bit;
        if (c == 0 || c == '\n') m.stop |= bit;
    }
#endif
    return m;
}

// The first set bit at or after from, npos when none.
inline std::size_t NextSet(const std::vector<std::uint64_t>& mask, std::size_t from) {
    std::size_t w = from >> 6;
    if (w >= mask.size()) return npos;
    std::uint64_t bits = mask[w] & (~std::uint64_t{0} << (from & 63));
    while (!bits) {
        if (++w >= mask.size()) return npos;
        bits = mask[w];
    }
    return (w << 6) + static_cast<std::size_t>(__builtin_ctzll(bits));
}

inline bool Has(const std::vector<std::uint64_t>& mask, std::size_t i) {
    return mask[i >> 6] >> (i & 63) & 1;
}

// The highest set bit, npos when none.
inline std::size_t LastSet(const std::vector<std::uint64_t>& mask) {
    for (std::size_t w = mask.size(); w-- > 0;) {
        if (mask[w]) return (w << 6) + 63 - static_cast<std::size_t>(__builtin_clzll(mask[w]));
    }
    return npos;
}

// The escaped-quote pre-pass (MarkEscapedQuotes) over a line of len bytes whose t_masks hold
// its quotes, separators and quotes before a separator, run over only its quotes and
// separators: the quotes it marks go from t_masks.quote to t_masks.marked, and quoteSep is made
// anew. Whether it marked any.
bool MarkPairs(std::size_t len, bool endsInQuote) {
    LineMasks& m = t_masks;
    const std::size_t words = m.quote.size();
    m.marked.assign(words, 0);
    const std::size_t lastClose = endsInQuote ? len - 1 : LastSet(m.quoteSep);
    bool quoted = false, any = false;
    std::size_t fieldStart = 0;  // where the pre-pass is at a field's start, when not quoted
    std::size_t skip = 0;        // the second quote of a pair just marked
    const auto mark = [&](std::size_t i) {
        for (const std::size_t k : {i, i + 1}) m.marked[k >> 6] |= std::uint64_t{1} << (k & 63);
        skip = i + 1;
        any = true;
    };
    for (std::size_t w = 0; w < words; ++w) {
        for (std::uint64_t bits = m.quote[w] | m.sep[w]; bits; bits &= bits - 1) {
            const std::size_t i = (w << 6) + static_cast<std::size_t>(__builtin_ctzll(bits));
            if (any && i == skip) continue;
            if (!(m.quote[w] >> (i & 63) & 1)) {
                // A separator ends an unquoted field.
                if (!quoted) fieldStart = i + 1;
                continue;
            }
            const bool pair = i + 1 < len && NextSet(m.quote, i + 1) == i + 1;
            if (!quoted && i == fieldStart && lastClose != npos && lastClose >= i) {
                quoted = true;
            } else if (pair) {
                mark(i);
            } else if (quoted) {
                // A closing quote: the pre-pass is at a field's start on the byte after it.
                quoted = false;
                fieldStart = i + 1;
            }
        }
    }
    if (!any) return false;
    for (std::size_t w = 0; w < words; ++w) m.quote[w] &= ~m.marked[w];
    for (std::size_t w = 0; w < words; ++w) {
        const std::uint64_t nextSep = w + 1 < words ? m.sep[w + 1] << 63 : 0;
        m.quoteSep[w] = m.quote[w] & ((m.sep[w] >> 1) | nextSep);
    }
    return true;
}

// Whether the line of len bytes whose quotes and separators t_masks holds is plain (see
// LineMasks), found for all its words at once: the quotes' running parity marks what lies inside
// quotes, and a plain line has every opening quote at a value's start and every closing quote
// before a separator outside quotes or the line's end.
void ClassifyPlain(std::size_t len) {
    LineMasks& m = t_masks;
    const std::size_t words = m.quote.size();
    m.fieldEnds.resize(words);
    std::uint64_t odd = 0;         // all ones while a quote is open at the word's start
    std::uint64_t lastEnd = 1;     // a value starts at the line's first byte
    std::uint64_t closing = 0;     // the previous word's closing quotes
    std::uint64_t stops = 0;       // and its values' ends, the line's end among them
    std::uint64_t bad = 0;
    for (std::size_t w = 0; w <= words; ++w) {
        std::uint64_t inside = 0, ends = 0;
        if (w < words) {
            inside = m.quote[w];
            inside ^= inside << 1;
            inside ^= inside << 2;
            inside ^= inside << 4;
            inside ^= inside << 8;
            inside ^= inside << 16;
            inside ^= inside << 32;
            inside ^= odd;
            ends = m.sep[w] & ~inside;
            m.fieldEnds[w] = ends;
            bad |= m.quote[w] & inside & ~((ends << 1) | lastEnd);
            lastEnd = ends >> 63;
        }
        const std::uint64_t lineEnd = (len >> 6) == w ? std::uint64_t{1} << (len & 63) : 0;
        bad |= closing & ~((stops >> 1) | ((ends | lineEnd) << 63));
        if (w == words) break;
        closing = m.quote[w] & ~inside;
        stops = ends | lineEnd;
        odd = 0 - (inside >> 63);
    }
    m.plain = bad == 0;
    m.plainOpen = odd != 0;
}

// The masks of a line's words into m, with the words' zero bytes and line feeds (stop) and
// marker bytes (low) gathered; Mask makes those of 64 bytes.
template <WordMasks (*Mask)(const char*, char)>
[[gnu::always_inline]] inline void MaskWords(std::string_view line, char sep, LineMasks& m,
                                             std::uint64_t& low, std::uint64_t& stop) {
    const std::size_t len = line.size();
    const std::size_t words = m.quote.size();
    for (std::size_t w = 0; w < words; ++w) {
        const char* p = line.data() + 64 * w;
        WordMasks wm;
        if (64 * w + 64 <= len) {
            wm = Mask(p, sep);
        } else {
            // The last part word, padded with blanks (none of the bytes looked for).
            char tail[64];
            std::memset(tail, ' ', sizeof tail);
            std::memcpy(tail, p, len - 64 * w);
            wm = Mask(tail, sep);
        }
        m.quote[w] = wm.quote;
        m.sep[w] = wm.sep;
        m.low[w] = wm.low;
        low |= wm.low;
        stop |= wm.stop;
    }
}

void MaskWordsNarrow(std::string_view line, char sep, LineMasks& m, std::uint64_t& low,
                     std::uint64_t& stop) {
    MaskWords<MaskWord>(line, sep, m, low, stop);
}

#if defined(__x86_64__)
// The masks of 64 bytes, 32 bytes at a time, where the processor can.
[[gnu::target("avx2")]] inline WordMasks MaskWordWide(const char* p, char sep) {
    WordMasks m;
    const __m256i q = _mm256_set1_epi8('"');
    const __m256i s = _mm256_set1_epi8(sep);
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i four = _mm256_set1_epi8(4);
    const __m256i zero = _mm256_setzero_si256();
    for (int k = 0; k < 2; ++k) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
        const __m256i isZero = _mm256_cmpeq_epi8(x, zero);
        const unsigned quote = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, q)));
        const unsigned sepAt = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, s)));
        const unsigned lowAt = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_andnot_si256(isZero, _mm256_cmpeq_epi8(_mm256_min_epu8(x, four), x))));
        const unsigned stopAt =
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_or_si256(isZero, _mm256_cmpeq_epi8(x, lf))));
        m.quote |= std::uint64_t{quote} << (32 * k);
        m.sep |= std::uint64_t{sepAt} << (32 * k);
        m.low |= std::uint64_t{lowAt} << (32 * k);
        m.stop |= std::uint64_t{stopAt} << (32 * k);
    }
    return m;
}

[[gnu::target("avx2")]] void MaskWordsWide(std::string_view line, char sep, LineMasks& m,
                                           std::uint64_t& low, std::uint64_t& stop) {
    MaskWords<MaskWordWide>(line, sep, m, low, stop);
}
#endif

bool g_narrowMasks = false;  // the wide masks are not used (tests of the narrow ones)

// Makes the masks of quotes, separators and marker bytes of a line; false when it holds a zero
// byte or a line feed (the masks are not whole then).
bool MaskLine(std::string_view line, char sep) {
    const std::size_t len = line.size();
    LineMasks& m = t_masks;
    m.line = nullptr;
    const std::size_t words = (len + 63) / 64;
    m.quote.resize(words);
    m.sep.resize(words);
    m.low.resize(words);
    std::uint64_t low = 0, stop = 0;
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide && !g_narrowMasks)
        MaskWordsWide(line, sep, m, low, stop);
    else
        MaskWordsNarrow(line, sep, m, low, stop);
#else
    MaskWordsNarrow(line, sep, m, low, stop);
#endif
    m.lowAll = low;
    if (!stop) ClassifyPlain(len);
    return !stop;
}

// The spans of a plain line with no value left open, from its values' ends alone: a value
// opening with a quote closes on the byte before its end. text: the bytes of their text, each
// with its zero byte. 0 when the line holds more values than a card does.
int PlainSpans(std::size_t len, std::size_t& text) {
    LineMasks& m = t_masks;
    if (m.spans.size() < static_cast<std::size_t>(Quelt::kMaxValues))
        m.spans.resize(static_cast<std::size_t>(Quelt::kMaxValues));
    Span* const out = m.spans.data();
    int count = 0;
    std::size_t start = 0, quoted = 0;
    const auto put = [&](std::size_t end) {
        const bool q = start < len && Has(m.quote, start);
        Span& sp = out[count++];
        sp.start = start + (q ? 1 : 0);
        sp.len = end - start - (q ? 2 : 0);
        sp.quoted = q ? 1 : 0;
        quoted += q ? 1 : 0;
        start = end + 1;
    };
    for (std::size_t w = 0; w < m.fieldEnds.size(); ++w) {
        for (std::uint64_t bits = m.fieldEnds[w]; bits; bits &= bits - 1) {
            if (count + 1 >= Quelt::kMaxValues) return 0;
            put((w << 6) + static_cast<std::size_t>(__builtin_ctzll(bits)));
        }
    }
    put(len);
    // Each quoted value loses its two quotes; each separator becomes the zero byte after its
    // value, and the line's end the last one.
    text = len + 1 - 2 * quoted;
    return count;
}

// Splits a line into t_masks.spans (positions in the line) exactly as SplitValues does, for a
// line without zero bytes or line feeds; -2 for any other line, else the number of values.
// markers tells whether any value may hold marker bytes, marked whether the escaped-quote
// pre-pass marked quotes (t_masks.marked), which the values then hold as 0x03.
int SplitDirect(std::string_view line, char sep, bool& truncated, bool& markers, bool& marked) {
    const std::size_t len = line.size();
    if (len == 0) return -2;
    LineMasks& m = t_masks;
    const bool made = m.line == line.data() && m.size == len && m.sepByte == sep;
    if (!made && !MaskLine(line, sep)) return -2;
    m.line = nullptr;
    const std::size_t words = m.quote.size();
    const std::uint64_t low = m.lowAll;
    m.quoteSep.resize(words);
    std::uint64_t pairs = 0;
    for (std::size_t w = 0; w < words; ++w) {
        const std::uint64_t nextQuote = w + 1 < words ? m.quote[w + 1] << 63 : 0;
        const std::uint64_t nextSep = w + 1 < words ? m.sep[w + 1] << 63 : 0;
        m.quoteSep[w] = m.quote[w] & ((m.sep[w] >> 1) | nextSep);
        pairs |= m.quote[w] & ((m.quote[w] >> 1) | nextQuote) & (w == 0 ? ~std::uint64_t{1} : ~std::uint64_t{0});
    }
    // A doubled quote after the first byte: the escaped-quote pre-pass, whose marked quotes
    // are written as 0x03 and decoded with the markers.
    marked = pairs && MarkPairs(len, line[len - 1] == '"');
    const bool endsInQuote = line[len - 1] == '"' && !(marked && Has(m.marked, len - 1));
    markers = low != 0 || marked;

    // The line as if followed by a line feed, at len.
    const std::size_t n = len + 1;
    // The spans are written field by field into room made once: a span built whole and
    // pushed costs a stalled reload of the bytes just stored, on every value.
    std::vector<Span>& spans = m.spans;
    if (spans.size() < static_cast<std::size_t>(Quelt::kMaxValues))
        spans.resize(static_cast<std::size_t>(Quelt::kMaxValues));
    Span* const out = spans.data();
    int count = 0;
    std::size_t cursor = 0;
    while (count < Quelt::kMaxValues && cursor < n) {
        if (cursor < len && Has(m.quote, cursor)) {
            // A quoted value ends at the first quote followed by a separator, else at a quote
            // before the line feed.
            std::size_t end = NextSet(m.quoteSep, cursor + 1);
            if (end == npos && endsInQuote && len - 1 >= cursor) end = len - 1;
            if (end != npos) {
                const std::size_t start = cursor + 1;
                Span& sp = out[count++];
                sp.start = start;
                sp.len = end > start ? end - start : 0;
                sp.quoted = 1;
                cursor = end + 2;
                continue;
            }
        }
        std::size_t end = NextSet(m.sep, cursor);
        if (end == npos) end = len;
        Span& sp = out[count++];
        sp.start = cursor;
        sp.len = end - cursor;
        sp.quoted = 0;
        cursor = end + 1;
    }
    truncated = cursor < n;
    return count;
}

}  // namespace

void carddb_testing::UseNarrowLineMasks(bool narrow) { g_narrowMasks = narrow; }

int DirectQuoteState(std::string_view line, BOOL tab) {
    const char sep = tab ? '\t' : ',';
    if (line.empty()) return 0;
    if (!MaskLine(line, sep)) return -1;
    LineMasks& m = t_masks;
    m.line = line.data();
    m.size = line.size();
    m.sepByte = sep;
    if (m.plain) return m.plainOpen ? 1 : 0;
    // The joining reader's quote state, from a field's start (0), through an unquoted field (1)
    // and a quoted one (2), taken from the masks: a closing quote skips the byte after it.
    const std::size_t len = line.size();
    std::size_t p = 0;
    int state = 0;
    while (p < len) {
        if (state == 2) {
            const std::size_t q = NextSet(m.quote, p);
            if (q == npos) break;
            p = q + 1;
            if (p < len && Has(m.quote, p)) {
                ++p;
            } else {
                state = 0;
                ++p;
            }
        } else if (state == 1) {
            const std::size_t at = NextSet(m.sep, p);
            if (at == npos) break;
            p = at + 1;
            state = 0;
        } else {
            state = Has(m.quote, p) ? 2 : Has(m.sep, p) ? 0 : 1;
            ++p;
        }
    }
    return state == 2 ? 1 : 0;
}

namespace {
// Puts a value of the line (l bytes from start) into the block's text at pos, which goes past it
// and its zero byte. Quotes the escaped-quote pre-pass marked (marked) are written as 0x03, and a
// value holding a marker byte is decoded (low: the line holds some), which only shortens it: the
// block's room may end up a few bytes larger.
[[gnu::always_inline]] inline void PutValue(Quelt::Block* b, int i, std::uint32_t& pos, std::size_t text,
                     std::string_view line, std::size_t start, std::size_t l, bool quoted,
                     bool low, bool marked) {
    char* const t = b->text();
    b->SetOffset(i, pos);
    if (quoted) b->SetFlag(i, true);
    if (l <= 16 && pos + 16 <= text && start + 16 <= line.size()) {
        // A short value as one sixteen-byte move inside the line and the block; the bytes past
        // it are written over by the values after it or left unused.
        std::memcpy(t + pos, line.data() + start, 16);
    } else if (l) {
        std::memcpy(t + pos, line.data() + start, l);
    }
    const std::size_t end = start + l;
    bool decode = low && NextSet(t_masks.low, start) < end;
    if (marked) {
        for (std::size_t k = NextSet(t_masks.marked, start); k < end; k = NextSet(t_masks.marked, k + 1)) {
            t[pos + (k - start)] = 3;
            decode = true;
        }
    }
    if (decode) DecodeFound(t + pos, l);
    pos += static_cast<std::uint32_t>(l);
    t[pos++] = 0;
}
}  // namespace

Quelt::Block* Quelt::BlockBatch::ParseDirect(std::string_view line, BOOL tab, bool* truncated) {
    const char sep = tab ? '\t' : ',';
    LineMasks& m = t_masks;
    if (line.empty()) return nullptr;
    if (m.line != line.data() || m.size != line.size() || m.sepByte != sep) {
        if (!MaskLine(line, sep)) return nullptr;
        m.line = line.data();
        m.size = line.size();
        m.sepByte = sep;
    }
    bool cut = false, markers = false, marked = false;
    std::size_t text = 0;
    int count = m.plain && !m.plainOpen ? PlainSpans(line.size(), text) : 0;
    if (count > 0) {
        m.line = nullptr;
        markers = m.lowAll != 0;
    } else {
        count = SplitDirect(line, sep, cut, markers, marked);
        if (count <= 0) return nullptr;
        for (int i = 0; i < count; ++i) text += t_masks.spans[static_cast<std::size_t>(i)].len + 1;
    }
    const Span* const spans = t_masks.spans.data();
    Block* b = Place(count, text);
    b->Init(count, text);
    std::uint32_t pos = 0;
    for (int i = 0; i < count; ++i) {
        const Span& s = spans[i];
        PutValue(b, i, pos, text, line, s.start, s.len, s.quoted != 0, markers, marked);
    }
    b->SetOffset(count, pos);
    if (truncated) *truncated = cut;
    return b;
}

CString Quelt::GetEncodedValue(int i, int direction) const {
    const std::string_view v = ValueView(i);
    const bool quoted = GetQuoteFlag(i) != 0;
    std::string out;
    out.reserve(v.size() + 8);
    if (direction == 0) {
        AppendEncoded(out, v, quoted, false);
        return CString(out);
    }
    // Back from the one-line form: the steps of the encoding undone in reverse order.
    std::string t(v);
    if (!quoted) {
        for (char& c : t) {
            if (c == '\x03')
                c = '"';
            else if (c == '\x04')
                c = ',';
        }
    }
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k] == '"' && k + 1 < t.size() && t[k + 1] == '"') {
            out += '"';
            ++k;
        } else if (t[k] == '\x01' && k + 1 < t.size() && t[k + 1] == '\x02') {
            out += "\r\n";
            ++k;
        } else {
            out += t[k];
        }
    }
    return CString(out);
}

CString Quelt::MakeCsvLine() const {
    std::string out;
    out.reserve(static_cast<std::size_t>(GetTotalLength()) + 2 * GetCount() + 2);
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += ',';
        const bool quoted = GetQuoteFlag(i) != 0;
        if (quoted) out += '"';
        AppendEncoded(out, ValueView(i), quoted, false);
        if (quoted) out += '"';
    }
    out += '\n';
    return CString(out);
}

void Quelt::AppendLine(std::string& out, BOOL multiLine, BOOL tab, std::vector<int>& raised,
                       bool crLf) const {
    const char sep = tab ? '\t' : ',';
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += sep;
        const std::string_view v = ValueView(i);
        bool quoted = GetQuoteFlag(i) != 0;
        if (multiLine) {
            if (!quoted && v.find_first_of(tab ? "\r\n\"\t" : "\r\n\",") != npos) {
                raised.push_back(i);
                quoted = true;
            }
            if (quoted) {
                out += '"';
                AppendMultiLine(out, v, crLf);
                out += '"';
            } else {
                AppendPlain(out, v);
            }
        } else {
            if (!quoted && tab && v.find('\t') != npos) {
                raised.push_back(i);
                quoted = true;
            }
            // An unquoted comma is written as 0x04 whatever the separator, as the reader of
            // either kind of file takes 0x04 for a comma.
            if (quoted) out += '"';
            AppendEncoded(out, v, quoted, true);
            if (quoted) out += '"';
        }
    }
    out += crLf ? "\r\n" : "\n";
}

void Quelt::AppendLine(std::string& out, BOOL multiLine, BOOL tab) {
    std::vector<int>& raised = t_raised;
    raised.clear();
    AppendLine(out, multiLine, tab, raised);
    for (const int i : raised) SetQuoted(i, 1);
}

void Quelt::WriteLine(CTextFile& file, BOOL multiLine, BOOL tab) {
    std::string line;
    AppendLine(line, multiLine, tab);
    file.WriteString(CString(line));
}
