#include "JsonTree.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>

#include "Codec932.h"
#include "JsonPersistence.h"
#include "Parallel.h"

namespace {

// Deep nesting is left to JsonParse, which refuses it beyond a limit of its own (256); a text it
// accepts is then read without this limit.
constexpr std::size_t kDepthLimit = 200;

std::uint32_t KeyHash(std::string_view key) {
    std::uint32_t h = 2166136261u;
    for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes the code point's UTF-8 bytes; returns the end.
char* PutUtf8(char* w, std::uint32_t cp) {
    if (cp < 0x80) {
        *w++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *w++ = static_cast<char>(0xC0 | (cp >> 6));
        *w++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *w++ = static_cast<char>(0xE0 | (cp >> 12));
        *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *w++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *w++ = static_cast<char>(0xF0 | (cp >> 18));
        *w++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *w++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return w;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The first byte from p on (before end) that is no blank. The indentation of a styled text,
// runs of TABs or blanks, is taken eight bytes at a time.
const char* SkipBlanks(const char* p, const char* end) {
    constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
    constexpr std::uint64_t kTabs = 0x0909090909090909ull;
    for (;;) {
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word != kSpaces && word != kTabs) break;
            p += 8;
        }
        if (p >= end || !IsBlank(*p)) return p;
        ++p;
    }
}

// Whether any byte of the word is a quote, a backslash or below 0x20: where a string's plain
// run ends.
bool HasStringStop(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const std::uint64_t quote = w ^ (kOnes * '"');
    const std::uint64_t backslash = w ^ (kOnes * '\\');
    const std::uint64_t zeroQuote = (quote - kOnes) & ~quote;
    const std::uint64_t zeroBackslash = (backslash - kOnes) & ~backslash;
    const std::uint64_t control = (w - kOnes * 0x20) & ~w;
    return ((zeroQuote | zeroBackslash | control) & kHigh) != 0;
}

bool ReadHex4(const char*& p, std::uint32_t& cp) {
    cp = 0;
    for (int k = 0; k < 4; ++k) {
        const int d = HexDigit(p[k]);
        if (d < 0) return false;
        cp = cp * 16 + static_cast<std::uint32_t>(d);
    }
    p += 4;
    return true;
}

// Adds to replaced the members, from first (on by nextOf) to before end, that a later member
// of the same key replaces; at gives a member's value and keyOf the bytes of its key.
template <class At, class NextOf, class KeyOf>
void FindReplacedMembers(std::uint32_t first, std::uint32_t end,
                         std::vector<std::uint32_t>& replaced, At at, NextOf nextOf, KeyOf keyOf) {
    thread_local std::vector<std::uint32_t> members;
    thread_local std::vector<std::uint32_t> table;
    members.clear();
    for (std::uint32_t i = first; i < end; i = nextOf(i)) members.push_back(i);
    std::size_t slots = 16;
    while (slots < 2 * members.size()) slots *= 2;
    constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    table.assign(slots, kEmpty);
    // From the last member back: an earlier one with a key already seen is replaced.
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        const std::string_view key = keyOf(at(*it));
        for (std::size_t slot = KeyHash(key) & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
            if (table[slot] == kEmpty) {
                table[slot] = *it;
                break;
            }
            if (keyOf(at(table[slot])) == key) {
                replaced.push_back(*it);
                break;
            }
        }
    }
}

}  // namespace

// One part of the text, from a line start to a line start, read into values. Strict JSON has
// line breaks only between tokens, so the parts of one text are read apart, on several threads.
// Inside the arrays and objects that open in the part, a part checks the grammar and links the
// values itself; what lies outside them (the part begins inside values that opened earlier) it
// leaves as a short list of events for the one pass that puts the parts together. Parts never
// begin at a colon, so a string outside the part's own values is a key exactly when a colon
// follows it in the part.
//
// A part that ends before the text does ends with a line feed, at which every token stops; the
// text is followed by a zero byte (std::string's), at which every token stops.
class CJsonTree::Reader {
public:
    enum Expect : std::uint8_t {
        kValue,
        kValueOrClose,
        kKey,
        kKeyOrClose,
        kColon,
        kCommaOrClose,
        kDone
    };

    // A member's key, or a string: its bytes in the text, or in a store of decoded texts.
    struct Key {
        std::uint32_t off = 0;
        std::uint32_t len = 0;
        bool decoded = false;
        bool ascii = true;  // ASCII bytes only
    };

    // An array or object still open, with the values it holds so far.
    struct Open {
        std::uint32_t index;
        std::uint32_t count;
        bool object;
        std::uint32_t part;  // the part its value is in
    };

    struct Event {
        enum Kind : std::uint8_t { kKey, kValue, kClose, kComma };
        Kind kind;
        bool object;       // a close: of an object
        std::uint32_t at;  // a value: its index; a close: the index after the closed values
        Key key;
    };

    // part: the part's number among all; shift: where it goes in an index (CJsonTree::Encode).
    Reader(const char* text, const char* begin, const char* end, std::uint32_t part, unsigned shift,
           std::size_t depthLimit)
        : m_text(text),
          m_p(begin),
          m_end(end),
          m_part(part << shift),
          m_mask((1u << shift) - 1),
          m_depthLimit(depthLimit) {}

    bool Read() {
        // Every value of the part but its first follows a '[', a '{' or a ',' of the part: their
        // count bounds the values however densely the text holds them (a list of empty objects
        // holds one in every three bytes), so that the table is made once, never copied.
        std::size_t most = 1;
        for (const char* p = m_p; p < m_end; ++p) most += *p == ',' || *p == '[' || *p == '{';
        m_values.reserve(most + 16);
        for (;;) {
            m_p = SkipBlanks(m_p, m_end);
            if (m_p >= m_end) {
                FindReplaced();
                return true;
            }
            switch (*m_p) {
                case ',':
                    ++m_p;
                    if (m_open.empty()) {
                        m_events.push_back({Event::kComma, false, 0, {}});
                    } else {
                        if (m_expect != kCommaOrClose) return false;
                        m_expect = m_open.back().object ? kKey : kValue;
                    }
                    break;
                case ':':
                    // Outside the part's own values a colon is read with its key.
                    if (m_open.empty() || m_expect != kColon) return false;
                    ++m_p;
                    m_expect = kValue;
                    break;
                case '{':
                case '[': {
                    const bool object = *m_p++ == '{';
                    if (m_open.size() >= m_depthLimit) return false;
                    Value* v = Add(object ? kObject : kArray);
                    if (!v) return false;
                    m_open.push_back(
                        {static_cast<std::uint32_t>(m_values.size() - 1), 0, object, 0});
                    m_deepest = std::max(m_deepest, m_open.size());
                    m_expect = object ? kKeyOrClose : kValueOrClose;
                    break;
                }
                case '}':
                case ']': {
                    const bool object = *m_p++ == '}';
                    if (m_open.empty()) {
                        m_events.push_back({Event::kClose,
                                            object,
                                            static_cast<std::uint32_t>(m_values.size()),
                                            {}});
                        break;
                    }
                    const Open o = m_open.back();
                    if (o.object != object) return false;
                    if (m_expect != kCommaOrClose &&
                        !(o.count == 0 && m_expect == (object ? kKeyOrClose : kValueOrClose)))
                        return false;
                    Value& v = m_values[o.index];
                    v.count = o.count;
                    v.next = Index(m_values.size());
                    m_atEnd.push_back(o.index);
                    if (object && o.count > 1) m_objects.push_back(o.index);
                    m_open.pop_back();
                    m_expect = kCommaOrClose;
                    break;
                }
                case '"': {
                    Key text;
                    if (!ReadString(text)) return false;
                    if (!m_open.empty() && (m_expect == kKey || m_expect == kKeyOrClose)) {
                        m_key = text;
                        m_expect = kColon;
                        break;
                    }
                    if (m_open.empty()) {
                        const char* q = SkipBlanks(m_p, m_end);
                        if (q < m_end && *q == ':') {
                            m_p = q + 1;
                            m_events.push_back({Event::kKey, false, 0, text});
                            break;
                        }
                    }
                    Value* v = Add(kString);
                    if (!v) return false;
                    v->text.off = text.off;
                    v->text.len = text.len;
                    v->textDecoded = text.decoded;
                    v->textAscii = text.ascii;
                    if (text.decoded) NoteDecoded();
                    if (!text.ascii) NoteUnmapped(KeyBytes(text));
                    break;
                }
                case 't':
                    if (!ReadLiteral("true", kTrue)) return false;
                    break;
                case 'f':
                    if (!ReadLiteral("false", kFalse)) return false;
                    break;
                case 'n':
                    if (!ReadLiteral("null", kNull)) return false;
                    break;
                default:
                    if (!ReadNumber()) return false;
                    break;
            }
        }
    }

    LargeVector<Value>& Values() { return m_values; }
    std::string& Decoded() { return m_decoded; }
    // The values whose next is the part's end, as they were read (their next is then the
    // part's own end, not yet the next value's place).
    const std::vector<std::uint32_t>& AtEnd() const { return m_atEnd; }
    // The values with a key or text in the part's store of decoded texts.
    const std::vector<std::uint32_t>& DecodedValues() const { return m_decodedValues; }
    // The strings that code page 932 cannot hold whole, with the characters each loses.
    const std::vector<std::pair<std::uint32_t, int>>& Unmapped() const { return m_unmapped; }
    const std::vector<Event>& Events() const { return m_events; }
    // The part's own arrays and objects still open at its end, outermost first, and what the
    // innermost one expects next (with the key read for a member whose value comes later).
    const std::vector<Open>& StillOpen() const { return m_open; }
    Expect Expecting() const { return m_expect; }
    const Key& PendingKey() const { return m_key; }
    // The part's objects of more than one member, closed in the part.
    const std::vector<std::uint32_t>& Objects() const { return m_objects; }
    // The most arrays and objects of the part's own open at once.
    std::size_t Deepest() const { return m_deepest; }

private:
    // A new value, with its key when it is a member of an object of the part; null when no
    // value may come here.
    Value* Add(Type type) {
        Value v{};
        v.type = type;
        v.next = Index(m_values.size() + 1);
        m_atEnd.clear();
        m_atEnd.push_back(static_cast<std::uint32_t>(m_values.size()));
        if (m_open.empty()) {
            m_events.push_back(
                {Event::kValue, false, static_cast<std::uint32_t>(m_values.size()), {}});
        } else {
            if (m_expect != kValue && m_expect != kValueOrClose) return nullptr;
            Open& parent = m_open.back();
            ++parent.count;
            if (parent.object) {
                v.keyOff = m_key.off;
                v.keyLen = m_key.len;
                v.keyDecoded = m_key.decoded;
                if (m_key.decoded)
                    m_decodedValues.push_back(static_cast<std::uint32_t>(m_values.size()));
            }
            m_expect = kCommaOrClose;
        }
        m_values.push_back(v);
        return &m_values.back();
    }

    std::string_view KeyBytes(const Key& k) const {
        return std::string_view((k.decoded ? m_decoded.data() : m_text) + k.off, k.len);
    }

    // A string whose opening quote is at m_p: its bytes in the text, or in the part's store of
    // decoded texts when it holds escapes. Its hash is left to a key.
    bool ReadString(Key& t) {
        const char* const start = ++m_p;
        const char* p = start;
        std::uint64_t high = 0;  // the high bits of the bytes seen
        for (;;) {
            while (m_end - p >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p, 8);
                if (HasStringStop(word)) break;
                high |= word;
                p += 8;
            }
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == '"') {
                t.off = static_cast<std::uint32_t>(start - m_text);
                t.len = static_cast<std::uint32_t>(p - start);
                t.ascii = (high & 0x8080808080808080ull) == 0;
                m_p = p + 1;
                return true;
            }
            if (c == '\\') break;
            if (c < 0x20) return false;
            high |= c;
            ++p;
        }
        const std::size_t at = m_decoded.size();
        m_decoded.append(start, static_cast<std::size_t>(p - start));
        char buffer[4];
        for (;;) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == '"') break;
            if (c < 0x20) return false;
            if (c != '\\') {
                const char* run = p;
                while (*p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20) ++p;
                m_decoded.append(run, static_cast<std::size_t>(p - run));
                continue;
            }
            ++p;
            switch (*p++) {
                case '"':
                    m_decoded += '"';
                    break;
                case '\\':
                    m_decoded += '\\';
                    break;
                case '/':
                    m_decoded += '/';
                    break;
                case 'b':
                    m_decoded += '\b';
                    break;
                case 'f':
                    m_decoded += '\f';
                    break;
                case 'n':
                    m_decoded += '\n';
                    break;
                case 'r':
                    m_decoded += '\r';
                    break;
                case 't':
                    m_decoded += '\t';
                    break;
                case 'u': {
                    std::uint32_t cp = 0;
                    if (!ReadHex4(p, cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDFFF) {
                        // Only a high half followed by a low half is strict.
                        std::uint32_t low = 0;
                        if (cp > 0xDBFF || p[0] != '\\' || p[1] != 'u') return false;
                        p += 2;
                        if (!ReadHex4(p, low) || low < 0xDC00 || low > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    m_decoded.append(buffer, PutUtf8(buffer, cp));
                    break;
                }
                default:
                    return false;
            }
        }
        t.decoded = true;
        t.off = static_cast<std::uint32_t>(at);
        t.len = static_cast<std::uint32_t>(m_decoded.size() - at);
        t.ascii = true;
        for (std::size_t i = at; i < m_decoded.size(); ++i) {
            if (static_cast<unsigned char>(m_decoded[i]) >= 0x80) t.ascii = false;
        }
        m_p = p + 1;
        return true;
    }

    bool ReadNumber() {
        const char* const start = m_p;
        const bool negative = *m_p == '-';
        if (negative) ++m_p;
        if (*m_p == '0') {
            ++m_p;
        } else if (IsDigit(*m_p)) {
            while (IsDigit(*m_p)) ++m_p;
        } else {
            return false;
        }
        bool real = false;
        if (*m_p == '.') {
            ++m_p;
            if (!IsDigit(*m_p)) return false;
            while (IsDigit(*m_p)) ++m_p;
            real = true;
        }
        if (*m_p == 'e' || *m_p == 'E') {
            ++m_p;
            if (*m_p == '+' || *m_p == '-') ++m_p;
            if (!IsDigit(*m_p)) return false;
            while (IsDigit(*m_p)) ++m_p;
            real = true;
        }
        if (real) {
            // A real beyond the range of a double is JsonCpp's to judge.
            double d = 0;
            const auto [end, ec] = std::from_chars(start, m_p, d);
            if (ec != std::errc() || end != m_p) return false;
            Value* v = Add(kReal);
            if (!v) return false;
            v->d = d;
            return true;
        }
        std::uint64_t magnitude = 0;
        for (const char* d = start + (negative ? 1 : 0); d < m_p; ++d) {
            const auto digit = static_cast<std::uint64_t>(*d - '0');
            // An integer beyond 64 bits becomes a real in JsonCpp: its to judge.
            if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
            magnitude = magnitude * 10 + digit;
        }
        constexpr std::uint64_t kSignedMax =
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        if (negative && magnitude > kSignedMax + 1) return false;
        const bool unsignedOnly = !negative && magnitude > kSignedMax;
        Value* v = Add(unsignedOnly ? kUInt : kInt);
        if (!v) return false;
        if (unsignedOnly) {
            v->u = magnitude;
        } else if (negative) {
            v->i = magnitude == kSignedMax + 1 ? std::numeric_limits<std::int64_t>::min()
                                               : -static_cast<std::int64_t>(magnitude);
        } else {
            v->i = static_cast<std::int64_t>(magnitude);
        }
        return true;
    }

    bool ReadLiteral(const char* word, Type type) {
        const std::size_t n = std::strlen(word);
        if (std::strncmp(m_p, word, n) != 0) return false;
        m_p += n;
        return Add(type) != nullptr;
    }

    // The index of the part's value i.
    std::uint32_t Index(std::size_t i) const { return m_part | static_cast<std::uint32_t>(i); }
    std::uint32_t Local(std::uint32_t index) const { return index & m_mask; }

    // The value just added holds a text in the store of decoded texts.
    void NoteDecoded() {
        const auto last = static_cast<std::uint32_t>(m_values.size() - 1);
        if (m_decodedValues.empty() || m_decodedValues.back() != last)
            m_decodedValues.push_back(last);
    }

    // The string just added: what code page 932 cannot hold of it.
    void NoteUnmapped(std::string_view utf8) {
        int lost = 0;
        m_converted.clear();
        cp932::AppendFromUtf8(m_converted, utf8, &lost);
        if (lost) m_unmapped.emplace_back(static_cast<std::uint32_t>(m_values.size() - 1), lost);
    }

    // Of each object of the part with more than one member, the members that a later one of the
    // same key replaces are marked, with everything inside them.
    void FindReplaced() {
        std::vector<std::uint32_t> replaced;
        for (const std::uint32_t object : m_objects) {
            FindReplacedMembers(
                object + 1, Local(m_values[object].next), replaced,
                [&](std::uint32_t i) -> const Value& { return m_values[i]; },
                [&](std::uint32_t i) { return Local(m_values[i].next); },
                [&](const Value& v) {
                    return KeyBytes({v.keyOff, v.keyLen, v.keyDecoded});
                });
        }
        for (const std::uint32_t member : replaced) {
            for (std::uint32_t i = member; i < Local(m_values[member].next); ++i)
                m_values[i].replaced = true;
        }
    }

    const char* const m_text;
    const char* m_p;
    const char* const m_end;
    const std::uint32_t m_part;
    const std::uint32_t m_mask;
    LargeVector<Value> m_values;
    std::vector<std::uint32_t> m_atEnd;
    std::vector<std::uint32_t> m_decodedValues;
    std::vector<std::pair<std::uint32_t, int>> m_unmapped;
    std::string m_converted;
    std::string m_decoded;
    std::vector<Event> m_events;
    std::vector<Open> m_open;
    std::vector<std::uint32_t> m_objects;
    Expect m_expect = kValue;
    Key m_key;
    std::size_t m_deepest = 0;
    std::size_t m_depthLimit;
};

bool CJsonTree::ReadStrict(std::size_t depthLimit) {
    Clear();
    const std::size_t size = m_text.size();
    if (size >= std::numeric_limits<std::uint32_t>::max()) return false;

    // The parts: about 256 KiB each, up to four per thread, each beginning at a line start that
    // is not followed by a colon.
    const char* const text = m_text.data();
    std::vector<const char*> cuts{text};
    const std::size_t parts = std::min<std::size_t>(4 * ParallelWorkers(), size / (256u << 10) + 1);
    for (std::size_t k = 1; k < parts; ++k) {
        std::size_t from =
            std::max<std::size_t>(k * size / parts, static_cast<std::size_t>(cuts.back() - text));
        const char* cut = nullptr;
        while (from < size) {
            const void* lf = std::memchr(text + from, '\n', size - from);
            if (!lf) break;
            const char* start = static_cast<const char*>(lf) + 1;
            const char* q = SkipBlanks(start, text + size);
            if (q == text + size || *q != ':') {
                cut = start;
                break;
            }
            from = static_cast<std::size_t>(q - text);
        }
        if (!cut) break;
        cuts.push_back(cut);
    }
    cuts.push_back(text + size);
    // A part holds a value for every two bytes at most; the bits of an index below the part's
    // number take the most any part can hold, and the parts' numbers must fit above them.
    std::size_t largest = 0;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k)
        largest = std::max<std::size_t>(largest, static_cast<std::size_t>(cuts[k + 1] - cuts[k]));
    m_shift = 1;
    while ((std::size_t{1} << m_shift) <= largest / 2 + 2) ++m_shift;
    const std::size_t count = cuts.size() - 1;
    if (m_shift >= 32 || (count << m_shift) > std::numeric_limits<std::uint32_t>::max())
        return false;

    std::vector<std::unique_ptr<Reader>> readers(count);
    std::vector<char> read(count, 0);
    RunParallel(count, [&](std::size_t k) {
        readers[k] = std::make_unique<Reader>(text, cuts[k], cuts[k + 1],
                                              static_cast<std::uint32_t>(k), m_shift, depthLimit);
        read[k] = readers[k]->Read();
    });
    for (const char ok : read) {
        if (!ok) return false;
    }
    if (!Assemble(readers, depthLimit)) {
        Clear();
        return false;
    }
    return true;
}

void CJsonTree::Clear() {
    m_parts.clear();
    m_after.clear();
    m_valueCount = 0;
    m_root = 0;
    m_decoded.clear();
    m_unmapped.clear();
}

bool CJsonTree::Assemble(std::vector<std::unique_ptr<Reader>>& parts, std::size_t depthLimit) {
    using Open = Reader::Open;
    using Key = Reader::Key;
    using Expect = Reader::Expect;
    using enum Reader::Expect;
    const std::size_t count = parts.size();
    std::vector<std::uint32_t> decodedBase(count + 1, 0);
    m_parts.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        m_parts[k] = std::move(parts[k]->Values());
        m_valueCount += m_parts[k].size();
        decodedBase[k + 1] =
            decodedBase[k] + static_cast<std::uint32_t>(parts[k]->Decoded().size());
    }
    // Where the values after each part's end begin: the next part's first value, or past all.
    m_after.assign(count, static_cast<std::uint32_t>(count << m_shift));
    for (std::size_t k = count - 1; k > 0; --k) {
        m_after[k - 1] = m_parts[k].empty() ? m_after[k] : Encode(k, 0);
    }
    m_root = m_parts[0].empty() ? m_after[0] : Encode(0, 0);
    auto place = [&](std::size_t part, std::uint32_t local) {
        return local < m_parts[part].size() ? Encode(part, local) : m_after[part];
    };

    // The values that end with their part go on at the next value; the decoded texts of each
    // part go to the one store.
    m_decoded.reserve(decodedBase[count]);
    for (std::size_t k = 0; k < count; ++k) {
        Reader& part = *parts[k];
        for (const std::uint32_t i : part.AtEnd()) m_parts[k][i].next = m_after[k];
        for (const std::uint32_t i : part.DecodedValues()) {
            Value& v = m_parts[k][i];
            if (v.keyDecoded) v.keyOff += decodedBase[k];
            if (v.type == kString && v.textDecoded) v.text.off += decodedBase[k];
        }
        m_decoded += part.Decoded();
        for (const auto& [i, lost] : part.Unmapped()) m_unmapped.emplace_back(Encode(k, i), lost);
    }

    // What lies outside each part's own values, in order.
    std::vector<Open> open;
    std::vector<std::uint32_t> objects;  // objects of more than one member over parts
    Expect expect = kValue;
    Key key;  // the pending member's key, its decoded offset in the whole store
    for (std::size_t k = 0; k < count; ++k) {
        Reader& part = *parts[k];
        if (open.size() + part.Deepest() > depthLimit) return false;
        for (const Reader::Event& e : part.Events()) {
            switch (e.kind) {
                case Reader::Event::kComma:
                    if (expect != kCommaOrClose) return false;
                    expect = open.back().object ? kKey : kValue;
                    break;
                case Reader::Event::kKey:
                    if (expect != kKey && expect != kKeyOrClose) return false;
                    key = e.key;
                    if (key.decoded) key.off += decodedBase[k];
                    expect = kValue;
                    break;
                case Reader::Event::kValue:
                    if (expect != kValue && expect != kValueOrClose) return false;
                    if (open.empty()) {
                        expect = kDone;
                        break;
                    }
                    ++open.back().count;
                    if (open.back().object) {
                        Value& v = m_parts[k][e.at];
                        v.keyOff = key.off;
                        v.keyLen = key.len;
                        v.keyDecoded = key.decoded;
                    }
                    expect = kCommaOrClose;
                    break;
                case Reader::Event::kClose: {
                    if (open.empty() || open.back().object != e.object) return false;
                    const Open o = open.back();
                    if (expect != kCommaOrClose &&
                        !(o.count == 0 && expect == (o.object ? kKeyOrClose : kValueOrClose)))
                        return false;
                    Value& v = m_parts[o.part][o.index];
                    v.count = o.count;
                    v.next = place(k, e.at);
                    if (o.object && o.count > 1) objects.push_back(Encode(o.part, o.index));
                    open.pop_back();
                    expect = open.empty() ? kDone : kCommaOrClose;
                    break;
                }
            }
        }
        // The part's own values still open go on in the parts after it.
        if (!part.StillOpen().empty()) {
            for (Open o : part.StillOpen()) {
                o.part = static_cast<std::uint32_t>(k);
                open.push_back(o);
            }
            expect = part.Expecting();
            if (expect == kValue && open.back().object) {
                key = part.PendingKey();
                if (key.decoded) key.off += decodedBase[k];
            }
        }
    }
    if (expect != kDone) return false;

    // Of the objects that reach over parts, the members that a later one of the same key
    // replaces (those of the parts' own objects are marked already).
    std::vector<std::uint32_t> replaced;
    for (const std::uint32_t object : objects) {
        FindReplacedMembers(
            Step(object), At(object).next, replaced,
            [&](std::uint32_t i) -> const Value& { return At(i); },
            [&](std::uint32_t i) { return At(i).next; },
            [&](const Value& v) {
                return std::string_view(Bytes(v.keyOff, v.keyDecoded), v.keyLen);
            });
    }
    for (const std::uint32_t member : replaced) {
        for (std::uint32_t i = member; i < At(member).next; i = Step(i)) At(i).replaced = true;
    }
    return true;
}

std::uint32_t CJsonTree::Step(std::uint32_t index) const {
    const std::size_t part = index >> m_shift;
    const std::uint32_t local = (index & ((1u << m_shift) - 1)) + 1;
    return local < m_parts[part].size() ? index + 1 : m_after[part];
}

bool CJsonTree::Parse(std::string text, std::string* reason) {
    if (reason) reason->clear();
    m_text = std::move(text);
    if (ReadStrict(kDepthLimit)) return true;
    Json::Value value;
    std::string why;
    const bool parsed = JsonParse(m_text, value, why);
    if (reason) *reason = std::move(why);
    m_text.clear();
    if (!parsed) return false;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    m_text = Json::writeString(builder, value);
    return ReadStrict(std::numeric_limits<std::size_t>::max());
}

int CJsonTree::CountUnmappedTexts(const Node& node) const {
    if (node.m_tree != this) return 0;
    // The node's subtree is the values from it to before its next.
    const std::uint32_t first = node.m_index;
    const std::uint32_t end = At(first).next;
    int lost = 0;
    for (const auto& [index, n] : m_unmapped) {
        if (index >= first && index < end && !At(index).replaced) lost += n;
    }
    return lost;
}

// ---- Nodes -------------------------------------------------------------------------------------

CJsonTree::Node::Iterator& CJsonTree::Node::Iterator::operator++() {
    m_index = m_tree->At(m_index).next;
    while (m_index < m_end && m_tree->At(m_index).replaced) m_index = m_tree->At(m_index).next;
    return *this;
}

CJsonTree::Type CJsonTree::Node::GetType() const {
    return m_tree ? m_tree->At(m_index).type : kNull;
}

unsigned CJsonTree::Node::Size() const {
    const Type t = GetType();
    if (t == kArray) return m_tree->At(m_index).count;
    if (t != kObject) return 0;
    unsigned n = 0;
    for (Iterator it = begin(); it != end(); ++it) ++n;
    return n;
}

CJsonTree::Node::Iterator CJsonTree::Node::begin() const {
    const Type t = GetType();
    if (t != kArray && t != kObject) return Iterator(nullptr, 0, 0);
    const std::uint32_t end = m_tree->At(m_index).next;
    std::uint32_t first = m_tree->Step(m_index);
    while (first < end && m_tree->At(first).replaced) first = m_tree->At(first).next;
    return Iterator(m_tree, first, end);
}

CJsonTree::Node::Iterator CJsonTree::Node::end() const {
    const Type t = GetType();
    if (t != kArray && t != kObject) return Iterator(nullptr, 0, 0);
    const std::uint32_t end = m_tree->At(m_index).next;
    return Iterator(m_tree, end, end);
}

CJsonTree::Node CJsonTree::Node::Member(std::string_view key) const {
    if (GetType() != kObject) return Node();
    const Value& object = m_tree->At(m_index);
    if (object.count == 0) return Node();
    const std::uint32_t first = m_tree->Step(m_index);
    const std::uint32_t end = object.next;
    std::uint32_t i = m_hint > m_index && m_hint < end ? m_hint : first;
    auto matches = [&](const Value& m) {
        return m.keyLen == key.size() && !m.replaced &&
               std::memcmp(m_tree->Bytes(m.keyOff, m.keyDecoded), key.data(), key.size()) == 0;
    };
    // Members looked up in the order they are written: the next one is the one.
    if (matches(m_tree->At(i))) {
        m_hint = m_tree->At(i).next;
        return Node(m_tree, i);
    }
    for (std::uint32_t step = 0; step < object.count; ++step) {
        const Value& m = m_tree->At(i);
        if (matches(m)) {
            m_hint = m.next;
            return Node(m_tree, i);
        }
        i = m.next;
        if (i >= end) i = first;
    }
    return Node();
}

bool CJsonTree::Node::IsAscii() const {
    return GetType() == kString && m_tree->At(m_index).textAscii;
}

std::string_view CJsonTree::Node::StringView() const {
    if (GetType() != kString) return {};
    const Value& v = m_tree->At(m_index);
    return std::string_view(m_tree->Bytes(v.text.off, v.textDecoded), v.text.len);
}

std::int64_t CJsonTree::Node::IntValue() const {
    return GetType() == kInt ? m_tree->At(m_index).i : 0;
}

std::uint64_t CJsonTree::Node::UIntValue() const {
    return GetType() == kUInt ? m_tree->At(m_index).u : 0;
}

double CJsonTree::Node::RealValue() const {
    return GetType() == kReal ? m_tree->At(m_index).d : 0.0;
}
