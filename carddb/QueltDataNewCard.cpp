// New cards and the items' automatic initial values.
#include <climits>
#include <cstring>
#include <string>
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

}  // namespace

CString CQueltData::GetInitialValue(int displayIndex, int item) {
    const CString text(item >= 0 && item < GetItemCount()
                           ? m_header.GetItemProperty(item).m_defaultStr
                           : CString());
    CString value = text;
    const int shown = DisplayCardCount();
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
            value = GetItemValue(source, item, FALSE, FALSE);
        }
    } else if (StartsWithKeyword(text, "First()")) {
        if (shown > 0) value = GetItemValue(0, item, FALSE, FALSE);
    } else if (StartsWithKeyword(text, "AutoNumber()")) {
        long long largest = 0;
        bool any = false;
        for (const Quelt* card : m_all) {
            const long long v = item < card->GetCount() ? LeadingInteger(card->GetValue(item)) : 0;
            if (!any || v > largest) largest = v;
            any = true;
        }
        value.Format("%lld", any ? largest + 1 : 1LL);
    }
    value.Replace("\\n", "\r\n");
    return value;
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

void CQueltData::FillCard(Quelt& card, const std::string_view* values, const BYTE* flags,
                          int count) {
    if (flags) {
        card.Rebuild(values, flags, count);
        return;
    }
    const std::vector<BYTE> quoted(static_cast<std::size_t>(count > 0 ? count : 0), 1);
    card.Rebuild(values, quoted.data(), count);
}
