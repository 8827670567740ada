#include "PreparedFind.h"

#include <algorithm>
#include <string>

#include "Codec932.h"
#include "JapaneseDate.h"
#include "Mbcs.h"
#include "NumberText.h"
#include "QueltData.h"
#include "TextFold.h"

namespace {

int CharLenAt(std::string_view s, std::size_t i) {
    return CharLen932(s.data() + i, static_cast<int>(s.size() - i));
}

// Whether the text holds the character (one or two bytes), looking only at character starts.
bool HasChar(std::string_view s, std::string_view ch) {
    for (std::size_t i = 0; i < s.size();) {
        const int n = CharLenAt(s, i);
        if (s.substr(i, static_cast<std::size_t>(n)) == ch) return true;
        i += static_cast<std::size_t>(n);
    }
    return false;
}

// The part before the first ':' and the part after it; the text holds one.
void SplitAtColon(std::string_view s, std::string_view& before, std::string_view& after) {
    const std::size_t at = s.find(':');  // ':' is never a trail byte
    before = s.substr(0, at);
    after = s.substr(at + 1);
}

// Days from 1 January of year 0 in the proleptic Gregorian calendar.
long long DayNumber(long long y, long long m, long long d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

// A year/month/day text as the slash-date reader takes it (two-digit years 70-99 in the 1900s,
// 0-38 in the 2000s), as a day number; a text that is no valid date counts as 30 December 1899.
long long SlashDateDays(const char* text) {
    int year = 0, month = 0, day = 0;
    ParseYmd(text, year, month, day);
    if (year >= 0 && year < 100) {
        if (year >= 70)
            year += 1900;
        else if (year <= 38)
            year += 2000;
    }
    if (!IsValidDate(year, month, day)) return DayNumber(1899, 12, 30);
    return DayNumber(year, month, day);
}

double TimeMinutes(std::string_view s) {
    std::string_view before, after;
    SplitAtColon(s, before, after);
    return static_cast<double>(AtoiC(before)) * 60.0 + static_cast<double>(AtoiC(after));
}

bool IsWordOperator(const CString& piece, UINT& op) {
    if (piece.CompareNoCase("or") == 0) {
        op = 0;
        return true;
    }
    if (piece.CompareNoCase("and") == 0) {
        op = 1;
        return true;
    }
    return false;
}

}  // namespace

void CPreparedFind::SplitWords(const CString& text, CStringArray& words, CUIntArray& operators) {
    words.RemoveAll();
    operators.RemoveAll();
    const std::string_view s = text.View();
    if (s.size() > 3 && s.front() == '"' && s.back() == '"') {
        words.Add(CString(s.substr(1, s.size() - 2)));
        operators.Add(0);
        return;
    }
    // The full-width blank counts as a blank; pieces are separated by runs of blanks.
    static const CString kWideBlank = SJ("　");
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < s.size();) {
        const int n = CharLenAt(s, i);
        const std::string_view ch = s.substr(i, static_cast<std::size_t>(n));
        if (ch == " " || ch == kWideBlank.View()) {
            if (!pieces.back().empty()) pieces.emplace_back();
        } else {
            pieces.back() += ch;
        }
        i += static_cast<std::size_t>(n);
    }
    if (pieces.back().empty()) pieces.pop_back();

    bool pending = false;  // an operator follows the last word
    UINT pendingOp = 0;
    for (const std::string& p : pieces) {
        const CString piece(p);
        UINT op = 0;
        if (!words.IsEmpty() && !pending && IsWordOperator(piece, op)) {
            pending = true;
            pendingOp = op;
            continue;
        }
        words.Add(piece);
        operators.Add(words.GetSize() == 1 ? 0u : (pending ? pendingOp : 1u));
        pending = false;
    }
}

void CPreparedFind::Prepare(int type, const CString& text, int flags) {
    if (m_ready && type == m_type && flags == m_flags && text == m_text) return;
    m_ready = true;
    m_type = type;
    m_text = text;
    m_flags = flags;
    m_pattern.Assign(text.View(), flags);
    m_words.clear();
    m_operators.clear();
    m_cardScan = false;
    if (type == 0) {
        CStringArray words;
        CUIntArray ops;
        SplitWords(text, words, ops);
        for (int i = 0; i < words.GetSize(); ++i) {
            m_words.emplace_back(words[i].View(), flags);
            m_words.back().PrepareSearch();
            m_operators.push_back(ops[i]);
        }
        m_cardScan = std::all_of(m_words.begin(), m_words.end(),
                                 [](const CFoldedText& w) { return w.HasPairAnchor(); });
    } else if (type == 2 || type == 3 || type == 8) {
        m_pattern.PrepareSearch();
        m_cardScan = type != 8 && m_pattern.HasPairAnchor();
    }
    if (type >= 4 && type <= 7) {
        const std::string s = text.ToStdString();
        static const CString kMonthDayMark = SJ("##月#日");
        static const CString kYearMonthMark = SJ("####年##月");
        auto is = [&](const char* shape) { return MatchDigitLetterPattern(s.c_str(), shape); };
        if (is("##:##")) {
            m_shape = Shape::Time;
            m_w = TimeMinutes(s);
        } else if (is("####/##/##") || is("####/#/##") || is("####/##/#") || is("####/#/#")) {
            m_shape = Shape::Date;
            m_w = static_cast<double>(SlashDateDays(s.c_str()));
        } else if (is("##/##") || is("#/##") || is("##/#") || is("#/#") || is(kMonthDayMark)) {
            int month = 0, day = 0;
            ParseMonthDay(s.c_str(), month, day);
            m_shape = Shape::MonthDay;
            m_w = static_cast<double>(month) * 100.0 + day;
        } else if (is("####/##") || is(kYearMonthMark)) {
            int year = 0, month = 0;
            ParseYearMonth(s.c_str(), year, month);
            m_shape = Shape::YearMonth;
            m_w = static_cast<double>(year) * 100.0 + month;
        } else if (IsNumberText(s.c_str())) {
            m_shape = Shape::Number;
            m_w = ParseNumber(s.c_str());
        } else {
            m_shape = Shape::Text;
            m_w = 0;
        }
    }
}

bool CPreparedFind::Match(std::string_view value, int& start, int& end) const {
    int len = 0;
    switch (m_type) {
        case 0:
            return MatchWords(value, start, end);
        case 1:
            return CompareFolded(value.data(), m_text, m_flags) == 0;
        case 2:
            if (m_pattern.FindIn(value, len, 0) != 0) return false;
            start = 0;
            end = len;
            return true;
        case 3: {
            // A folded occurrence that ends where the value ends: the value's last folded
            // characters are the pattern's. The folded value is kept per thread, so that its
            // buffers serve value after value.
            thread_local CFoldedText folded;
            const int k = m_pattern.GetCount();
            folded.Assign(value, m_flags);
            const int n = folded.GetCount();
            if (k == 0 || n < k) return false;
            if (!std::equal(m_pattern.Codes().begin(), m_pattern.Codes().end(),
                            folded.Codes().begin() + (n - k)))
                return false;
            start = folded.OffsetOf(n - k);
            end = folded.OffsetOf(n);
            return true;
        }
        case 4:
        case 5:
        case 6:
        case 7:
            return MatchOrder(value);
        case 8:
            return m_pattern.FindIn(value, len, 0) < 0;
        case 9:
            return CompareFolded(value.data(), m_text, m_flags) != 0;
        default:
            return false;
    }
}

CPreparedFind::CardOutcome CPreparedFind::TestCard(const Quelt& card, const CUIntArray& items,
                                                   int mark) const {
    switch (mark) {
        case CQueltData::kMarkOnlyMarked:
            if (!card.IsMarked()) return CardOutcome::Passed;
            break;
        case CQueltData::kMarkOnlyUnmarked:
            if (card.IsMarked()) return CardOutcome::Passed;
            break;
        case CQueltData::kMarkMarkedMatch:
            if (card.IsMarked()) return CardOutcome::ByMark;
            break;
        case CQueltData::kMarkUnmarkedMatch:
            if (!card.IsMarked()) return CardOutcome::ByMark;
            break;
        default:
            break;
    }
    if (m_text.IsEmpty() && m_type != CQueltData::kFindEqual && m_type != CQueltData::kFindNotEqual)
        return CardOutcome::Passed;
    if (!MayMatchCard(card, items)) return CardOutcome::NoMatch;
    const std::uint64_t may = MayMatchValues(card);
    int start = 0, end = 0;
    for (int i = 0, count = items.GetSize(); i < count; ++i) {
        const int item = static_cast<int>(items[i]);
        if (item >= 0 && item < 64 && !((may >> item) & 1)) continue;
        const std::string_view value =
            item >= 0 && item < card.GetCount() ? card.ValueView(item) : std::string_view("");
        if (Match(value, start, end)) return CardOutcome::InItem;
    }
    return CardOutcome::NoMatch;
}

bool CPreparedFind::MayMatchCard(const Quelt& card, const CUIntArray& items) const {
    if (!m_cardScan) return true;
    // A card's values lie in its one block of text in the order of the items, so the stretch
    // from the lowest searched item's value to the end of the highest one's holds every searched
    // value; only those two values' places are read.
    const int values = card.GetCount();
    int first = values, last = -1;
    for (int i = 0, count = items.GetSize(); i < count; ++i) {
        const int item = static_cast<int>(items[i]);
        if (item < 0 || item >= values) continue;  // an empty value matches nothing
        first = std::min(first, item);
        last = std::max(last, item);
    }
    if (last < 0) return true;
    const char* low = card.GetValue(first);
    const char* high = card.GetValue(last) + card.GetValueLength(last);
    const std::string_view text(low, static_cast<std::size_t>(high - low));
    // A value matches only where one of the words (or the pattern) begins.
    if (m_type != 0) return m_pattern.MayOccurIn(text);
    return std::any_of(m_words.begin(), m_words.end(),
                       [&](const CFoldedText& w) { return w.MayOccurIn(text); });
}

std::uint64_t CPreparedFind::MayMatchValues(const Quelt& card) const {
    constexpr std::uint64_t kAll = ~std::uint64_t{0};
    const CFoldedText* pattern = m_type == 2                          ? &m_pattern
                                 : m_type == 0 && m_words.size() == 1 ? &m_words[0]
                                                                      : nullptr;
    const int values = card.GetCount();
    if (!pattern || !pattern->HasAnchors() || values == 0 || values > 64) return kAll;
    // The values lie one after another, each ended by a 0: a match lies within one value, and
    // begins where the bytes of its first character are.
    const char* base = card.GetValue(0);
    const char* last = card.GetValue(values - 1) + card.GetValueLength(values - 1);
    const std::string_view text(base, static_cast<std::size_t>(last - base));
    std::uint64_t may = 0;
    int value = 0;
    for (std::size_t at = pattern->NextAnchor(text, 0); at < text.size();) {
        while (value + 1 < values &&
               static_cast<std::size_t>(card.GetValue(value + 1) - base) <= at)
            ++value;
        may |= std::uint64_t{1} << value;
        if (value + 1 >= values) break;
        at = pattern->NextAnchor(text, static_cast<std::size_t>(card.GetValue(value + 1) - base));
    }
    return may;
}

bool CPreparedFind::MatchWords(std::string_view value, int& start, int& end) const {
    if (m_words.size() == 1) {
        // One word: the value matches where the word is found, and that is the stretch.
        int len = 0;
        const int at = m_words[0].FindIn(value, len, 0);
        if (at < 0) return false;
        start = at;
        end = at + len;
        return true;
    }
    // Left to right without precedence, from false. Every word is searched until one is found,
    // since the first found word gives the stretch; after that only words that can change the
    // result are searched.
    bool result = false;
    bool stretched = false;
    int s = -1, e = -1;
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        const bool isAnd = m_operators[i] == 1;
        if (stretched && (isAnd ? !result : result)) continue;
        int len = 0;
        const int at = m_words[i].FindIn(value, len, 0);
        const bool found = at >= 0;
        if (found && !stretched) {
            stretched = true;
            s = at;
            e = at + len;
        }
        result = isAnd ? (result && found) : (result || found);
    }
    if (result) {
        start = s;
        end = e;
    }
    return result;
}

bool CPreparedFind::ValueNumber(std::string_view value, double& v) const {
    // References to the converted texts: nothing is copied, so any thread may read them.
    static const CString& kMonth = SJ("月");
    static const CString& kDay = SJ("日");
    static const CString& kYear = SJ("年");
    switch (m_shape) {
        case Shape::Time:
            if (value.find(':') == std::string_view::npos) return false;
            v = TimeMinutes(value);
            return true;
        case Shape::Date:
            v = static_cast<double>(SlashDateDays(value.data()));
            return true;
        case Shape::MonthDay: {
            if (value.find('/') == std::string_view::npos &&
                !(HasChar(value, kMonth.View()) && HasChar(value, kDay.View())))
                return false;
            int month = 0, day = 0;
            ParseMonthDay(value.data(), month, day);
            v = static_cast<double>(month) * 100.0 + day;
            return true;
        }
        case Shape::YearMonth: {
            if (value.find('/') == std::string_view::npos &&
                !(HasChar(value, kYear.View()) && HasChar(value, kMonth.View())))
                return false;
            int year = 0, month = 0;
            ParseYearMonth(value.data(), year, month);
            v = static_cast<double>(year) * 100.0 + month;
            return true;
        }
        case Shape::Number:
            v = ParseNumber(value.data());
            return true;
        case Shape::Text:
            v = CompareFolded(value.data(), m_text, m_flags);
            return true;
    }
    return false;
}

bool CPreparedFind::MatchOrder(std::string_view value) const {
    double v = 0;
    if (!ValueNumber(value, v)) return false;
    const double d = v - m_w;
    switch (m_type) {
        case 4:
            return d > 0;
        case 5:
            return d < 0;
        case 6:
            return d >= 0;
        default:
            return d <= 0;
    }
}
