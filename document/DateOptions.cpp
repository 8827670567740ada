/*
 * Keeps the date and time insertion format in the DateOpt profile section and turns a COleDateTime
 * into text with it. Load and Save handle the same thirteen values. FormatDate and FormatTime each
 * build a strftime-style pattern from the flags and pass it to COleDateTime::Format, and
 * ComposeText joins their results. An invalid time gives an empty string from both formatters.
 */
#include "DateOptions.h"

#include "Codec932.h"
#include "JapaneseDate.h"
#include "Mbcs.h"
#include "ProfileStore.h"

namespace {

constexpr const char* kSection = "DateOpt";

int ReadFlag(CProfileStore& profile, const char* name, int byDefault) {
    // Any nonzero stored value becomes 1, so after Load every flag is 0 or 1.
    return profile.GetProfileInt(kSection, name, byDefault) != 0 ? 1 : 0;
}

// The text without a lead byte left alone at its end, which would join what follows it.
CString WholeCharacters(const CString& text) {
    const char* p = text.GetString();
    const int n = text.GetLength();
    int i = 0;
    while (i < n) {
        const int len = CharLen932(p + i, n - i);
        // A lead byte measured as one byte long has no trail byte after it, so the text is cut
        // just before it.
        if (len == 1 && IsLeadByte932(p[i])) break;
        i += len;
    }
    return text.Left(i);
}

}  // namespace

void CDateOptions::Load() {
    CProfileStore& profile = GetProfileStore();
    m_strMark = profile.GetProfileString(kSection, "Mark", "/");
    m_nYear = ReadFlag(profile, "Year", 0);
    m_nMonth = ReadFlag(profile, "Month", 1);
    m_nDay = ReadFlag(profile, "Day", 1);
    m_nYear4 = ReadFlag(profile, "Year4", 0);
    m_nWeek = ReadFlag(profile, "Week", 1);
    m_nNengo = ReadFlag(profile, "Nengo", 0);
    m_nNengappi = ReadFlag(profile, "Nengappi", 0);
    m_nHour = ReadFlag(profile, "Hour", 0);
    m_nMinute = ReadFlag(profile, "Minute", 0);
    m_nTimeKanji = ReadFlag(profile, "TimeKanji", 0);
    m_nTime24 = ReadFlag(profile, "Time24", 1);
    // The value is read unsigned, so a negative stored value becomes large and falls back to 0,
    // like 3 or more does.
    const UINT ampm = profile.GetProfileInt(kSection, "TimeAMPM", 0);
    m_nTimeAMPM = ampm <= 2 ? static_cast<int>(ampm) : 0;
}

void CDateOptions::Save() const {
    CProfileStore& profile = GetProfileStore();
    profile.WriteProfileString(kSection, "Mark", m_strMark);
    const struct {
        const char* name;
        int value;
    } values[] = {{"Year", m_nYear},         {"Month", m_nMonth},   {"Day", m_nDay},
                  {"Year4", m_nYear4},       {"Week", m_nWeek},     {"Nengo", m_nNengo},
                  {"Nengappi", m_nNengappi}, {"Hour", m_nHour},     {"Minute", m_nMinute},
                  {"TimeKanji", m_nTimeKanji}, {"Time24", m_nTime24}, {"TimeAMPM", m_nTimeAMPM}};
    for (const auto& v : values) profile.WriteProfileInt(kSection, v.name, v.value);
}

CString CDateOptions::FormatDate(const COleDateTime& time) const {
    if (time.GetStatus() != COleDateTime::valid) return CString();
    // The separator is literal text in the format: every '%' doubled, so that it never starts a
    // conversion ('%' is never a trail byte).
    const CString mark = WholeCharacters(m_strMark);
    CString markInFormat = mark;
    markInFormat.Replace("%", "%%");
    CString format;
    // With Nengo on, the year stays out of the pattern, and the era and its year are put in front
    // after formatting.
    if (m_nYear && !m_nNengo) {
        format = m_nYear4 ? "%Y" : "%y";
        if (m_nNengappi) {
            format += SJ("年");
        } else if (m_nMonth || m_nDay) {
            // The separator follows the year only when a month or day comes after it: Year, Month
            // and Day with mark "/" give "%y/%m/%d", while Year alone gives "%y".
            format += markInFormat;
        }
    }
    if (m_nMonth) {
        format += "%m";
        if (m_nNengappi) {
            format += SJ("月");
        } else if (m_nDay) {
            format += markInFormat;
        }
    }
    if (m_nDay) {
        format += "%d";
        if (m_nNengappi) format += SJ("日");
    }
    CString text = time.Format(format);
    if (m_nWeek) {
        static const char* const kDays[7] = {"日", "月", "火", "水", "木", "金", "土"};
        // GetDayOfWeek gives 1 for Sunday through 7 for Saturday. Adding 6 modulo 7 maps 1 to
        // index 0 (日) and 7 to index 6 (土).
        text += "(" + CStringFromUtf8(kDays[(time.GetDayOfWeek() + 6) % 7]) + ")";
    }
    if (m_nYear && m_nNengo) {
        const int y = time.GetYear(), m = time.GetMonth(), d = time.GetDay();
        CString era;
        era.Format("%d", GetEraYear(y, m, d));
        // This text is built outside Format, so the mark goes in unescaped. The era year comes
        // first, then the formatted month, day and weekday.
        text = GetEraName(y, m, d) + era + (m_nNengappi ? SJ("年") : mark) + text;
    }
    return text;
}

CString CDateOptions::FormatTime(const COleDateTime& time) const {
    if (time.GetStatus() != COleDateTime::valid) return CString();
    CString format;
    if (m_nHour) {
        if (m_nTime24) {
            format = "%H";
        } else {
            const bool afternoon = time.GetHour() >= 12;
            // With TimeAMPM 0 the 12-hour clock has no marker. Otherwise the marker goes before
            // the hour, so 15:05 with AMPM 1 and the minute on gives "PM03:05".
            if (m_nTimeAMPM == 1) format = afternoon ? "PM" : "AM";
            if (m_nTimeAMPM == 2) format = afternoon ? SJ("午後") : SJ("午前");
            format += "%I";
        }
        if (m_nTimeKanji) {
            format += SJ("時");
        } else if (m_nMinute) {
            format += ":";
        }
    }
    if (m_nMinute) {
        format += "%M";
        if (m_nTimeKanji) format += SJ("分");
    }
    return time.Format(format);
}

CString CDateOptions::ComposeText(const COleDateTime& time) const {
    CString text = FormatDate(time);
    if (HasTime()) text += " " + FormatTime(time);
    return text;
}
