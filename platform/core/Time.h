#pragma once
// CTime: a moment as seconds since the epoch, read and built in the process's local time zone
// (the program sets "JST-9" at start, see SetProcessTimeZone).
#include <ctime>

#include "CString.h"
#include "TimeSpan.h"
#include "WinTypes.h"

class CTime {
public:
    constexpr CTime() noexcept = default;
    constexpr CTime(std::time_t time) noexcept : m_time(time) {}  // NOLINT: implicit
    // A local time. Values out of range carry over as mktime does them (month 13 is January of
    // the next year); nDST < 0 lets the time zone decide summer time. A time that cannot be
    // represented gives -1.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);

    // Now, from the program's clock (which tests can set).
    static CTime GetCurrentTime();

    std::time_t GetTime() const noexcept { return m_time; }
    int GetYear() const;
    int GetMonth() const;  // 1-12
    int GetDay() const;    // 1-31
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday ... 7 = Saturday

    // The local time formatted as the C runtime's strftime does (see TimeFormat.h); empty when
    // the time cannot be converted.
    CString Format(LPCTSTR pFormat) const;

    CTimeSpan operator-(CTime other) const noexcept { return CTimeSpan(m_time - other.m_time); }
    CTime operator+(CTimeSpan span) const noexcept { return CTime(m_time + span.GetTimeSpan()); }
    CTime operator-(CTimeSpan span) const noexcept { return CTime(m_time - span.GetTimeSpan()); }
    CTime& operator+=(CTimeSpan span) noexcept {
        m_time += span.GetTimeSpan();
        return *this;
    }
    CTime& operator-=(CTimeSpan span) noexcept {
        m_time -= span.GetTimeSpan();
        return *this;
    }
    friend auto operator<=>(const CTime& a, const CTime& b) noexcept = default;

private:
    // The local broken-down time; false when the time cannot be converted.
    bool Local(std::tm& out) const;

    std::time_t m_time = 0;
};
