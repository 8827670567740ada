// New cards and the items' automatic initial values.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Codec932.h"
#include "QueltData.h"
#include "TextFold.h"
#include "Time.h"

namespace {

// Whether the text begins with the keyword, the case of letters ignored.
bool StartsWithKeyword(const CString& text, const char* keyword) {
    const int n = static_cast<int>(std::strlen(keyword));
    if (text.GetLength() < n) return false;
    return CompareFolded(text.Left(n), keyword, FOLD_CASE) == 0;
}

// The integer at the start of a value as atoi reads it (blanks, a sign, digits), kept in 64
// bits and saturated far beyond the 32-bit range.
long long LeadingInteger(const char* p) {
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        if (v < (LLONG_MAX - 9) / 10) v = v * 10 + (*p - '0');
        ++p;
    }
    return negative ? -v : v;
}

// The date and time of now in the format; %e stands for the weekday as one kanji.
CString FormatToday(CString format) {
    static const char* const kWeekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
    const CString marker = "&&ee&&";
    format.Replace("%e", marker);
    const CTime now = CTime::GetCurrentTime();
    CString text = now.Format(format);
    const int weekday = now.GetDayOfWeek();
    if (weekday >= 1 && weekday <= 7) text.Replace(marker, CStringFromUtf8(kWeekdays[weekday - 1]));
    return text;
}

// The largest leading integer of an item over cards, as AutoNumber() counts on from it.
struct AutoNumberCount {
    bool any = false;
    long long largest = 0;
    void Add(const char* value) {
        const long long v = LeadingInteger(value);
        if (!any || v > largest) largest = v;
        any = true;
    }
    long long Next() const { return any ? largest + 1 : 1; }
};

// The initial value an item's DefaultStr gives a card to be placed at the display index among
// shown displayed cards: valueAt(i) reads the item's value on displayed card i, nextNumber()
// gives AutoNumber()'s number.
template <class ValueAt, class NextNumber>
CString ComposeInitialValue(const CString& text, int displayIndex, int shown, ValueAt valueAt,
                            NextNumber nextNumber) {
    CString value = text;
    if (StartsWithKeyword(text, "Today(")) {
        CString format = "%Y/%m/%d";
        const int open = text.Find('(');
        const int close = text.ReverseFind(')');
        if (close > open && close - open > 1) format = text.Mid(open + 1, close - open - 1);
        value = FormatToday(format);
    } else if (StartsWithKeyword(text, "Before()")) {
        if (shown > 0) {
            int source = displayIndex - 1;
            if (displayIndex < 0 || displayIndex > shown) source = shown - 1;
            if (displayIndex == 0) source = 0;
            value = valueAt(source);
        }
    } else if (StartsWithKeyword(text, "First()")) {
        if (shown > 0) value = valueAt(0);
    } else if (StartsWithKeyword(text, "AutoNumber()")) {
        value.Format("%lld", nextNumber());
    }
    value.Replace("\\n", "\r\n");
    return value;
}

}  // namespace

CString CQueltData::GetInitialValue(int displayIndex, int item) {
    const CString text(item >= 0 && item < GetItemCount()
                           ? m_header.GetItemProperty(item).m_defaultStr
                           : CString());
    return ComposeInitialValue(
        text, displayIndex, DisplayCardCount(),
        [&](int source) { return GetItemValue(source, item, FALSE, FALSE); },
        [&] {
            AutoNumberCount count;
            for (const Quelt* card : m_all) count.Add(item < card->GetCount() ? card->GetValue(item) : "");
            return count.Next();
        });
}

void CQueltData::NewCard(int displayIndex) {
    const int count = GetItemCount();
    const Quelt* templateCard =
        m_property.m_useTemplate == 1 ? m_property.m_templateCard.get() : nullptr;
    std::vector<CString> texts(static_cast<std::size_t>(count));
    std::vector<std::string_view> values(static_cast<std::size_t>(count));
    std::vector<BYTE> flags(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        if (templateCard && n < templateCard->GetCount()) {
            texts[n] = templateCard->GetValue(n);
        } else {
            texts[n] = GetInitialValue(displayIndex, n);
        }
        values[n] = texts[n].View();
        flags[n] = static_cast<BYTE>(m_header.GetQuoteFlag(n) ? 1 : 0);
    }
    Quelt card;
    FillCard(card, values.data(), flags.data(), count);
    if (displayIndex == -1) {
        AppendCard(card);
    } else {
        AddCardBefore(displayIndex, card);
    }
}

void CQueltData::NewCards(int displayIndex, int count) {
    if (count <= 0) return;
    // The first card goes one by one: the lists are then as the next calls find them.
    const int shownBefore = DisplayCardCount();
    NewCard(displayIndex);
    if (count == 1) return;
    // Where each call would read a value the new cards change (a computed item's Before() or
    // First(), or a place past the end that moves with each card), the cards go one by one.
    const Quelt* templateCard =
        m_property.m_useTemplate == 1 ? m_property.m_templateCard.get() : nullptr;
    bool oneByOne = displayIndex > shownBefore;
    for (int n = 0; n < GetItemCount() && !oneByOne; ++n) {
        if (templateCard && n < templateCard->GetCount()) continue;
        const CItemProperty& prop = std::as_const(m_header).GetItemProperty(n);
        oneByOne = prop.IsComputed() && (StartsWithKeyword(prop.m_defaultStr, "Before()") ||
                                         StartsWithKeyword(prop.m_defaultStr, "First()"));
    }
    if (oneByOne) {
        for (int k = 1; k < count; ++k) NewCard(displayIndex);
        return;
    }
    std::vector<Quelt> cards;
    MakeNewCardValues(displayIndex, count - 1, cards);
    if (displayIndex == -1) {
        // The first card left the display list in file order: each appended card joins it.
        for (const Quelt& card : cards) {
            Quelt* copy = new Quelt(card);
            AdoptCard(copy);
            m_display.push_back(copy);
        }
        NoteChanged();
        return;
    }
    // Each call puts its card before the one made before it.
    std::reverse(cards.begin(), cards.end());
    AddCardsBefore(displayIndex, cards);
}

void CQueltData::MakeNewCardValues(int displayIndex, int count, std::vector<Quelt>& cards) {
    const int items = GetItemCount();
    const int shown = DisplayCardCount();
    const Quelt* templateCard =
        m_property.m_useTemplate == 1 ? m_property.m_templateCard.get() : nullptr;
    // AutoNumber() counts over every card once; the new cards then count on.
    std::vector<AutoNumberCount> numbers(static_cast<std::size_t>(items));
    for (int n = 0; n < items; ++n) {
        if (templateCard && n < templateCard->GetCount()) continue;
        if (!StartsWithKeyword(std::as_const(m_header).GetItemProperty(n).m_defaultStr, "AutoNumber()")) continue;
        for (const Quelt* card : m_all) numbers[n].Add(n < card->GetCount() ? card->GetValue(n) : "");
    }
    cards.resize(static_cast<std::size_t>(count));
    std::vector<std::vector<CString>> texts(static_cast<std::size_t>(count));
    std::vector<std::string_view> values(static_cast<std::size_t>(items));
    std::vector<BYTE> flags(static_cast<std::size_t>(items));
    for (int n = 0; n < items; ++n) flags[n] = static_cast<BYTE>(m_header.GetQuoteFlag(n) ? 1 : 0);
    for (int j = 0; j < count; ++j) {
        // The displayed cards as the j-th call finds them: appended cards follow the shown ones,
        // inserted ones stand at the place, the latest first.
        auto valueAt = [&](int i, int n) -> CString {
            const int made = j;
            int fresh = -1;
            if (displayIndex == -1) {
                if (i >= shown) fresh = i - shown;
            } else if (i >= displayIndex && i < displayIndex + made) {
                fresh = made - 1 - (i - displayIndex);
            } else if (i >= displayIndex + made) {
                i -= made;
            }
            if (fresh >= 0) return texts[static_cast<std::size_t>(fresh)][static_cast<std::size_t>(n)];
            return GetItemValue(i, n, FALSE, FALSE);
        };
        std::vector<CString>& row = texts[static_cast<std::size_t>(j)];
        row.resize(static_cast<std::size_t>(items));
        for (int n = 0; n < items; ++n) {
            if (templateCard && n < templateCard->GetCount()) {
                row[n] = templateCard->GetValue(n);
            } else {
                const CString text(std::as_const(m_header).GetItemProperty(n).m_defaultStr);
                row[n] = ComposeInitialValue(
                    text, displayIndex, shown + j, [&](int source) { return valueAt(source, n); },
                    [&] { return numbers[n].Next(); });
                if (StartsWithKeyword(text, "AutoNumber()")) numbers[n].Add(row[n]);
            }
            values[n] = row[n].View();
        }
        FillCard(cards[static_cast<std::size_t>(j)], values.data(), flags.data(), items);
    }
}

void CQueltData::FillCard(Quelt& card, const std::string_view* values, const BYTE* flags,
                          int count) {
    if (flags) {
        card.Rebuild(values, flags, count);
        return;
    }
    const std::vector<BYTE> quoted(static_cast<std::size_t>(count > 0 ? count : 0), 1);
    card.Rebuild(values, quoted.data(), count);
}
