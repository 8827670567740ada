/*
 * Keeps a date as a signed count of local seconds from 1970 and converts between that count and
 * Gregorian fields with era-based day arithmetic. SetDateTime checks the fields before storing
 * them; arithmetic goes through SetSeconds, which marks the value invalid when it leaves the years
 * 100 to 9999. The getters and Format split the count again on each call, flooring so that times
 * before 1970 fall on the right day.
 */
#include "OleDateTime.h"

#include <cmath>
#include <ctime>

#include "Clock.h"
#include "TimeFormat.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1 January 1970 of a proleptic Gregorian date (month 1-12).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // Counts January and February in the year before, so each year runs from March to February and
    // a leap day is its last day.
    y -= m <= 2;
    // An era is 400 years, 146097 days; subtracting 399 first makes the division floor for
    // negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Day of the year counted from 1 March: 1 March gives 0, 1 January gives 306.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count from 1 March of year 0 to 1970; for example 1970-01-01 gives era 4
    // and doe 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // mp counts months from March, so mp 10 and 11 are January and February of the following year.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int y, int m) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[m - 1] + (m == 2 && IsLeap(y) ? 1 : 0);
}

// The valid range runs from midnight on 1 January 100 to 23:59:59 on 31 December 9999.
const std::int64_t kMinSeconds = DaysFromCivil(100, 1, 1) * kSecondsPerDay;
const std::int64_t kMaxSeconds = (DaysFromCivil(9999, 12, 31) + 1) * kSecondsPerDay - 1;

}  // namespace

// 1899-12-30 lies 25569 days before 1970, so the count starts negative.
COleDateTime::COleDateTime() : m_seconds(DaysFromCivil(1899, 12, 30) * kSecondsPerDay) {}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime COleDateTime::GetCurrentTime() {
    const std::time_t now = platform_clock::Now();
    std::tm t{};
    localtime_r(&now, &t);
    // localtime_r can give second 60 for a leap second, which SetDateTime would refuse, so it is
    // clamped to 59.
    return COleDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                        t.tm_sec > 59 ? 59 : t.tm_sec);
}

int COleDateTime::SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    // On failure m_seconds is left as it was and only the status changes; for example 29 February
    // 2023 fails, since DaysIn gives 28.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        m_status = invalid;
        return 1;
    }
    m_seconds = DaysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
    m_status = valid;
    return 0;
}

COleDateTime::Fields COleDateTime::Split() const {
    std::int64_t days = m_seconds / kSecondsPerDay;
    std::int64_t rest = m_seconds % kSecondsPerDay;
    // Integer division truncates toward zero, and this floors instead: -1 becomes day -1 at
    // 23:59:59, 31 December 1969.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    Fields f{};
    CivilFromDays(days, f.year, f.month, f.day);
    f.hour = static_cast<int>(rest / 3600);
    f.minute = static_cast<int>(rest / 60 % 60);
    f.second = static_cast<int>(rest % 60);
    return f;
}

int COleDateTime::GetYear() const { return m_status == valid ? Split().year : -1; }
int COleDateTime::GetMonth() const { return m_status == valid ? Split().month : -1; }
int COleDateTime::GetDay() const { return m_status == valid ? Split().day : -1; }
int COleDateTime::GetHour() const { return m_status == valid ? Split().hour : -1; }
int COleDateTime::GetMinute() const { return m_status == valid ? Split().minute : -1; }
int COleDateTime::GetSecond() const { return m_status == valid ? Split().second : -1; }

int COleDateTime::GetDayOfWeek() const {
    if (m_status != valid) return -1;
    std::int64_t days = m_seconds / kSecondsPerDay;
    if (m_seconds % kSecondsPerDay < 0) --days;
    // 1 January 1970 was a Thursday (5).
    const std::int64_t w = (days % 7 + 7 + 4) % 7;
    return static_cast<int>(w) + 1;
}

void COleDateTime::SetSeconds(double seconds) {
    // Written negated so that NaN also fails and makes the value invalid; otherwise a valid value
    // keeps its status.
    if (!(seconds >= static_cast<double>(kMinSeconds) && seconds <= static_cast<double>(kMaxSeconds))) {
        m_status = invalid;
        return;
    }
    m_seconds = static_cast<std::int64_t>(std::llround(seconds));
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
    COleDateTime r(*this);
    r += span;
    return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const { return *this + (-span); }

COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& span) {
    if (m_status == valid) SetSeconds(static_cast<double>(m_seconds) + span.GetTotalSeconds());
    return *this;
}

COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& span) { return *this += -span; }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const {
    return COleDateTimeSpan(static_cast<double>(m_seconds - other.m_seconds) / kSecondsPerDay);
}

CString COleDateTime::Format(LPCTSTR format) const {
    if (m_status != valid || !format) return CString();
    const Fields f = Split();
    std::tm t{};
    t.tm_year = f.year - 1900;
    t.tm_mon = f.month - 1;
    t.tm_mday = f.day;
    t.tm_hour = f.hour;
    t.tm_min = f.minute;
    t.tm_sec = f.second;
    t.tm_wday = GetDayOfWeek() - 1;
    // The day of the year counts from 0: 1 March 2024 gives 60.
    t.tm_yday = static_cast<int>(DaysFromCivil(f.year, f.month, f.day) - DaysFromCivil(f.year, 1, 1));
    t.tm_isdst = -1;
    return FormatTime932(format, t);
}
