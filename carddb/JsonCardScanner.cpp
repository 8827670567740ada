#include "JsonCardScanner.h"

#include <fcntl.h>
#include <json/json.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>

#include "JsonPersistence.h"
#include "Paths.h"
#include "SystemCalls.h"

namespace {

// Reads start small and double up to a block, so that a small file costs no large buffer.
constexpr std::size_t kFirstRead = 4096;
constexpr std::size_t kBlock = 1 << 20;
// The parser's nesting limit counts from the root; a card stands two levels below it.
constexpr int kCardStackLimit = 254;

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The file in blocks: bytes from the current position on, read as they are needed. Positions
// stay valid until Compact, which drops what lies before the current position.
class Input {
public:
    explicit Input(int fd) : m_fd(fd) {}

    // Reads one more piece; false at the end of the file or on an error.
    bool More() {
        if (m_end) return false;
        const std::size_t old = buf.size();
        const std::size_t want = m_nextRead;
        if (m_nextRead < kBlock) m_nextRead *= 2;
        buf.resize(old + want);  // zero-filled first: kept to the size of the read
        ssize_t n;
        do {
            n = sys_io::Read(m_fd, buf.data() + old, want);
        } while (n < 0 && errno == EINTR);
        buf.resize(old + static_cast<std::size_t>(n > 0 ? n : 0));
        if (n <= 0) {
            m_end = true;
            m_error = n < 0;
        }
        return n > 0;
    }
    // The byte at a position, reading as needed; -1 past the end.
    int At(std::size_t i) {
        while (i >= buf.size()) {
            if (!More()) return -1;
        }
        return static_cast<unsigned char>(buf[i]);
    }
    int Peek(std::size_t k = 0) { return At(pos + k); }
    bool AtFileEnd() const { return m_end; }
    bool Failed() const { return m_error; }
    void Compact() {
        if (pos < kBlock) return;
        buf.erase(0, pos);
        pos = 0;
    }

    std::string buf;
    std::size_t pos = 0;

private:
    int m_fd;
    std::size_t m_nextRead = kFirstRead;
    bool m_end = false;
    bool m_error = false;
};

std::unique_ptr<Json::CharReader> MakeCardReader() {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = kCardStackLimit;
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
}

// The text a scalar gives as a card value: a string decoded, null empty, a number or
// true/false the text it stands as in the document. false for an array or an object.
bool ScalarText(const Json::Value& v, std::string_view document, std::string_view& text) {
    if (v.isArray() || v.isObject()) return false;
    if (v.isString()) {
        const char* begin = nullptr;
        const char* end = nullptr;
        text = v.getString(&begin, &end) && begin
                   ? std::string_view(begin, static_cast<std::size_t>(end - begin))
                   : std::string_view();
    } else if (v.isNull()) {
        text = std::string_view();
    } else {
        const auto start = static_cast<std::size_t>(v.getOffsetStart());
        const auto limit = static_cast<std::size_t>(v.getOffsetLimit());
        text = limit > start && limit <= document.size() ? document.substr(start, limit - start)
                                                         : std::string_view();
    }
    return true;
}

void AppendCodePoint(std::string& out, unsigned cp) {
    if (cp <= 0x7F) {
        out += static_cast<char>(cp);
    } else if (cp <= 0x7FF) {
        out += static_cast<char>(0xC0 | (0x1F & (cp >> 6)));
        out += static_cast<char>(0x80 | (0x3F & cp));
    } else if (cp <= 0xFFFF) {
        out += static_cast<char>(0xE0 | (0x0F & (cp >> 12)));
        out += static_cast<char>(0x80 | (0x3F & (cp >> 6)));
        out += static_cast<char>(0x80 | (0x3F & cp));
    } else if (cp <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (0x07 & (cp >> 18)));
        out += static_cast<char>(0x80 | (0x3F & (cp >> 12)));
        out += static_cast<char>(0x80 | (0x3F & (cp >> 6)));
        out += static_cast<char>(0x80 | (0x3F & cp));
    }
}

bool HexQuad(const char*& p, const char* end, unsigned& value) {
    if (end - p < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = *p++;
        value *= 16;
        if (c >= '0' && c <= '9') {
            value += static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            value += static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            value += static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
    }
    return true;
}

// Decodes the inside of a string token as the parser does; false where it reports an error.
bool DecodeString(const char* p, const char* end, std::string& out) {
    while (p != end) {
        const char c = *p++;
        if (c == '"') break;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (p == end) return false;
        switch (*p++) {
            case '"':
                out += '"';
                break;
            case '/':
                out += '/';
                break;
            case '\\':
                out += '\\';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned cp;
                if (!HexQuad(p, end, cp)) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    // A high surrogate takes the next escape as its second half, whatever it is.
                    if (end - p < 6) return false;
                    if (*p++ != '\\' || *p++ != 'u') return false;
                    unsigned second;
                    if (!HexQuad(p, end, second)) return false;
                    cp = 0x10000 + ((cp & 0x3FF) << 10) + (second & 0x3FF);
                }
                AppendCodePoint(out, cp);
                break;
            }
            default:
                return false;
        }
    }
    return true;
}

class Scanner {
public:
    struct Run {
        int first;   // the first card's number
        int count;   // cards in the run
        bool wrong;  // a card of the run holds an array or an object
    };

    Scanner(Input& in, const CJsonCardScanner::CardSink& onCard,
            const CJsonCardScanner::ResetSink& onReset)
        : m_in(in), m_onCard(onCard), m_onReset(onReset), m_cardReader(MakeCardReader()) {}

    // Walks the document; afterwards the skeleton and the runs are complete, unless a card was
    // found that is no JSON text (the whole document is none then either).
    void Walk();

    bool CardFailed() const { return m_cardFailed; }
    bool TooManyItems() const { return m_tooManyItems; }
    const std::string& Skeleton() const { return m_skel; }
    const std::map<std::size_t, Run>& Runs() const { return m_runs; }
    int Delivered() const { return m_delivered; }

private:
    enum class Fast { kOk, kNeedMore, kOther };

    void Copy(std::size_t n) {
        m_skel.append(m_in.buf, m_in.pos, n);
        m_in.pos += n;
    }
    // Everything left goes to the skeleton as it stands.
    void CopyRest() {
        for (;;) {
            m_skel.append(m_in.buf, m_in.pos, std::string::npos);
            m_in.pos = m_in.buf.size();
            m_in.Compact();
            if (!m_in.More()) break;
        }
    }
    bool SkipBlanks();
    // After an entry of an array: copies the ',' that leads to the next entry (0) or the ']'
    // that ends the array (1); anything else copies the rest (-1).
    int NextInArray() {
        if (!SkipBlanks()) {
            CopyRest();
            return -1;
        }
        const int c = m_in.Peek();
        if (c != ',' && c != ']') {
            CopyRest();
            return -1;
        }
        Copy(1);
        return c == ']' ? 1 : 0;
    }
    bool StringEnd(std::size_t from, std::size_t& end);
    bool ValueLength(std::size_t& length);
    // The root's "cards" array, from after its '['; false when the walk is over.
    bool Cards();
    // The root's "items" array, from after its '['; false when the walk is over (at the latest
    // at its name past the most a card file holds).
    bool Items();
    // One card at the current position: 1 read, 0 no JSON text.
    int Card(std::size_t& length, bool& wrong);
    Fast FastCard(std::size_t& length);
    void Deliver(bool wrong, Run*& run);

    Input& m_in;
    const CJsonCardScanner::CardSink& m_onCard;
    const CJsonCardScanner::ResetSink& m_onReset;
    std::unique_ptr<Json::CharReader> m_cardReader;
    std::string m_skel;
    std::map<std::size_t, Run> m_runs;  // by the skeleton position of their "[]"
    int m_delivered = 0;
    bool m_cardFailed = false;
    bool m_tooManyItems = false;
    // The card being read.
    std::string m_scratch;
    std::vector<std::size_t> m_ends;
    CJsonCardScanner::Values m_values;
};

bool Scanner::SkipBlanks() {
    for (;;) {
        const int c = m_in.Peek();
        if (IsBlank(c)) {
            Copy(1);
            continue;
        }
        if (c != '/') return true;
        const int next = m_in.Peek(1);
        std::size_t k = m_in.pos + 2;
        if (next == '*') {
            for (;; ++k) {
                const int ch = m_in.At(k);
                if (ch < 0) return false;
                if (ch == '*' && m_in.At(k + 1) == '/') break;
            }
            Copy(k + 2 - m_in.pos);
        } else if (next == '/') {
            int ch;
            while ((ch = m_in.At(k)) >= 0 && ch != '\n' && ch != '\r') ++k;
            if (ch == '\r' && m_in.At(k + 1) == '\n') ++k;
            if (ch >= 0) ++k;
            Copy(k - m_in.pos);
        } else {
            return true;
        }
    }
}

// The end (after the closing quote) of the string token whose opening quote is at from.
bool Scanner::StringEnd(std::size_t from, std::size_t& end) {
    std::size_t k = from + 1;
    for (;;) {
        const int c = m_in.At(k++);
        if (c < 0) return false;
        if (c == '\\') {
            if (m_in.At(k++) < 0) return false;
        } else if (c == '"') {
            end = k;
            return true;
        }
    }
}

// The length of the value at the current position: a string, a whole array or object (the
// brackets counted outside strings and comments), or a run of other bytes.
bool Scanner::ValueLength(std::size_t& length) {
    const std::size_t start = m_in.pos;
    const int first = m_in.Peek();
    std::size_t k = start;
    if (first == '"') {
        if (!StringEnd(start, k)) return false;
    } else if (first == '[' || first == '{') {
        int depth = 0;
        for (;;) {
            const int c = m_in.At(k);
            if (c < 0) return false;
            if (c == '"') {
                if (!StringEnd(k, k)) return false;
                continue;
            }
            if (c == '/' && m_in.At(k + 1) == '*') {
                for (k += 2;; ++k) {
                    const int ch = m_in.At(k);
                    if (ch < 0) return false;
                    if (ch == '*' && m_in.At(k + 1) == '/') break;
                }
                k += 2;
                continue;
            }
            if (c == '/' && m_in.At(k + 1) == '/') {
                int ch;
                for (k += 2; (ch = m_in.At(k)) >= 0 && ch != '\n' && ch != '\r';) ++k;
                if (ch < 0) return false;
                continue;
            }
            ++k;
            if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                if (--depth == 0) break;
            }
        }
    } else {
        for (int c; (c = m_in.At(k)) >= 0 && !IsBlank(c) && c != ',' && c != ']' && c != '}' &&
                    c != '/' && c != '"' && c != '[' && c != '{' && c != ':';)
            ++k;
    }
    length = k - start;
    return true;
}

void Scanner::Walk() {
    if (m_in.Peek() == 0xEF && m_in.Peek(1) == 0xBB && m_in.Peek(2) == 0xBF) m_in.pos += 3;
    if (!SkipBlanks() || m_in.Peek() != '{') return CopyRest();
    Copy(1);
    for (;;) {
        m_in.Compact();
        if (!SkipBlanks()) return CopyRest();
        if (m_in.Peek() == '}') return Copy(1);
        std::size_t end;
        if (m_in.Peek() != '"' || !StringEnd(m_in.pos, end)) return CopyRest();
        // The member's name, decoded by the parser itself.
        Json::Value key;
        const bool named = JsonParse(m_in.buf.substr(m_in.pos, end - m_in.pos), key) &&
                           key.isString();
        const bool isCards = named && key.asString() == "cards";
        const bool isItems = named && key.asString() == "items";
        Copy(end - m_in.pos);
        if (!SkipBlanks() || m_in.Peek() != ':') return CopyRest();
        Copy(1);
        if (!SkipBlanks()) return CopyRest();
        if (isCards && m_in.Peek() == '[') {
            Copy(1);
            if (!Cards()) return;
        } else if (isItems && m_in.Peek() == '[') {
            Copy(1);
            if (!Items()) return;
        } else {
            std::size_t length;
            if (!ValueLength(length) || length == 0) return CopyRest();
            Copy(length);
        }
        if (!SkipBlanks()) return CopyRest();
        const int c = m_in.Peek();
        if (c == '}') return Copy(1);
        if (c != ',') return CopyRest();
        Copy(1);
    }
}

bool Scanner::Cards() {
    m_onReset();
    m_runs.clear();
    m_delivered = 0;
    Run* run = nullptr;
    for (;;) {
        m_in.Compact();
        if (!SkipBlanks()) {
            CopyRest();
            return false;
        }
        int c = m_in.Peek();
        if (c == ']') {
            Copy(1);
            return true;
        }
        if (c != '[') {
            // Not a card: the whole parse judges the rest.
            CopyRest();
            return false;
        }
        std::size_t length = 0;
        bool wrong = false;
        if (!Card(length, wrong)) {
            m_cardFailed = true;
            return false;
        }
        m_in.pos += length;
        Deliver(wrong, run);
        // Cards separated by a plain comma share one "[]" of the skeleton.
        std::size_t k = m_in.pos;
        while (IsBlank(m_in.At(k))) ++k;
        if (m_in.At(k) == ',') {
            ++k;
            while (IsBlank(m_in.At(k))) ++k;
            if (m_in.At(k) == '[') {
                m_in.pos = k;
                continue;
            }
        }
        run = nullptr;
        if (const int next = NextInArray(); next != 0) return next > 0;
    }
}

bool Scanner::Items() {
    int count = 0;
    for (;;) {
        m_in.Compact();
        if (!SkipBlanks()) {
            CopyRest();
            return false;
        }
        if (m_in.Peek() == ']') {
            Copy(1);
            return true;
        }
        std::size_t length;
        if (!ValueLength(length) || length == 0) {
            CopyRest();
            return false;
        }
        if (++count > CJsonCardScanner::kMaxItems) {
            m_tooManyItems = true;
            return false;
        }
        Copy(length);
        if (const int next = NextInArray(); next != 0) return next > 0;
    }
}

void Scanner::Deliver(bool wrong, Run*& run) {
    if (!run) {
        run = &m_runs[m_skel.size()];
        *run = Run{m_delivered, 0, false};
        m_skel += "[]";
    }
    if (wrong) {
        run->wrong = true;
        return;
    }
    m_values.clear();
    std::size_t start = 0;
    for (const std::size_t end : m_ends) {
        m_values.emplace_back(m_scratch.data() + start, end - start);
        start = end;
    }
    m_onCard(m_values);
    ++run->count;
    ++m_delivered;
}

// A card of strings only, read directly; anything else is left to the parser.
Scanner::Fast Scanner::FastCard(std::size_t& length) {
    m_scratch.clear();
    m_ends.clear();
    const char* const begin = m_in.buf.data() + m_in.pos;
    const char* const end = m_in.buf.data() + m_in.buf.size();
    const Fast short_ = m_in.AtFileEnd() ? Fast::kOther : Fast::kNeedMore;
    const char* p = begin + 1;
    auto skip = [&] {
        while (p < end && IsBlank(static_cast<unsigned char>(*p))) ++p;
        return p < end;
    };
    if (!skip()) return short_;
    if (*p == ']') {
        length = static_cast<std::size_t>(p + 1 - begin);
        return Fast::kOk;
    }
    for (;;) {
        if (*p != '"') return Fast::kOther;
        const char* q = p + 1;
        bool escaped = false;
        for (;;) {
            if (q >= end) return short_;
            const char c = *q++;
            if (c == '"') break;
            if (c == '\\') {
                escaped = true;
                if (q >= end) return short_;
                ++q;
            }
        }
        if (escaped) {
            if (!DecodeString(p + 1, q - 1, m_scratch)) return Fast::kOther;
        } else {
            m_scratch.append(p + 1, q - 1);
        }
        m_ends.push_back(m_scratch.size());
        p = q;
        if (!skip()) return short_;
        if (*p == ']') {
            length = static_cast<std::size_t>(p + 1 - begin);
            return Fast::kOk;
        }
        if (*p != ',') return Fast::kOther;
        ++p;
        if (!skip()) return short_;
    }
}

int Scanner::Card(std::size_t& length, bool& wrong) {
    for (;;) {
        const Fast fast = FastCard(length);
        if (fast == Fast::kOk) return 1;
        if (fast == Fast::kOther) break;
        if (!m_in.More()) continue;  // at the end of the file now: decided on the next round
    }
    // Numbers, literals, comments, nesting or an error: the parser reads the card.
    if (!ValueLength(length)) return 0;
    const char* begin = m_in.buf.data() + m_in.pos;
    Json::Value card;
    std::string errors;
    try {
        if (!m_cardReader->parse(begin, begin + length, &card, &errors)) return 0;
    } catch (const std::exception&) {
        return 0;  // nested beyond the limit
    }
    if (static_cast<std::size_t>(card.getOffsetLimit()) != length || !card.isArray()) return 0;
    m_scratch.clear();
    m_ends.clear();
    const std::string_view text(begin, length);
    for (const Json::Value& v : card) {
        std::string_view value;
        if (!ScalarText(v, text, value)) {
            wrong = true;
            continue;
        }
        m_scratch.append(value);
        m_ends.push_back(m_scratch.size());
    }
    return 1;
}

}  // namespace

CJsonCardScanner::Result CJsonCardScanner::Scan(int fd, const CardSink& onCard,
                                                const ResetSink& onReset) {
    m_items.clear();
    m_cards.clear();
    if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) return kUnreadable;
    Input in(fd);
    if (in.Peek() < 0) return kUnreadable;  // empty, or unreadable from the start
    Scanner scanner(in, onCard, onReset);
    scanner.Walk();
    // What the walk kept is in the skeleton: the file's last block (a long text holds it all)
    // goes before the skeleton is parsed.
    std::string().swap(in.buf);
    if (in.Failed()) return kUnreadable;
    if (scanner.TooManyItems()) return kTooManyItems;
    if (scanner.CardFailed()) return kNotParsed;
    Json::Value root;
    const std::string& skeleton = scanner.Skeleton();
    if (!JsonParse(skeleton, root)) return kNotParsed;
    if (!root.isObject()) return kWrongShape;
    const Json::Value* items = root.find("items", "items" + 5);
    const Json::Value* cards = root.find("cards", "cards" + 5);
    if (!items || !items->isArray() || !cards || !cards->isArray()) return kWrongShape;
    for (const Json::Value& v : *items) {
        std::string_view text;
        if (!ScalarText(v, skeleton, text)) return kWrongShape;
        m_items.emplace_back(text);
    }
    int next = scanner.Delivered();
    Values values;
    for (const Json::Value& card : *cards) {
        const auto run = scanner.Runs().find(static_cast<std::size_t>(card.getOffsetStart()));
        if (run != scanner.Runs().end() && card.isArray() && card.empty()) {
            if (run->second.wrong) return kWrongShape;
            for (int i = 0; i < run->second.count; ++i) m_cards.push_back(run->second.first + i);
            continue;
        }
        // A card the walk left in the skeleton.
        if (!card.isArray()) return kWrongShape;
        values.clear();
        for (const Json::Value& v : card) {
            std::string_view text;
            if (!ScalarText(v, skeleton, text)) return kWrongShape;
            values.push_back(text);
        }
        onCard(values);
        m_cards.push_back(next++);
    }
    return kRead;
}
