/*
 * Implements CTime over the C runtime. The constructor turns local parts into seconds with mktime.
 * Every getter and Format convert back through Local, which calls localtime_r in the process's
 * time zone. Each getter converts anew, so reading several parts costs one conversion per part.
 */
#include "Time.h"

#include "Clock.h"
#include "TimeFormat.h"

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
    std::tm t{};
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMin;
    t.tm_sec = nSec;
    t.tm_isdst = nDST;
    m_time = std::mktime(&t);
}

CTime CTime::GetCurrentTime() { return CTime(platform_clock::Now()); }

bool CTime::Local(std::tm& out) const { return ::localtime_r(&m_time, &out) != nullptr; }

// Each part of the local time is 0 when the time cannot be converted.
int CTime::GetYear() const {
    std::tm t{};
    return Local(t) ? t.tm_year + 1900 : 0;
}
int CTime::GetMonth() const {
    std::tm t{};
    return Local(t) ? t.tm_mon + 1 : 0;
}
int CTime::GetDay() const {
    std::tm t{};
    return Local(t) ? t.tm_mday : 0;
}
int CTime::GetHour() const {
    std::tm t{};
    return Local(t) ? t.tm_hour : 0;
}
int CTime::GetMinute() const {
    std::tm t{};
    return Local(t) ? t.tm_min : 0;
}
int CTime::GetSecond() const {
    std::tm t{};
    return Local(t) ? t.tm_sec : 0;
}
int CTime::GetDayOfWeek() const {
    std::tm t{};
    // tm_wday counts Sunday as 0, so adding 1 gives 1 for Sunday and 7 for Saturday.
    return Local(t) ? t.tm_wday + 1 : 0;
}

CString CTime::Format(LPCTSTR pFormat) const {
    std::tm t{};
    if (!Local(t)) return CString();
    return FormatTime932(pFormat, t);
}
