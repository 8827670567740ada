#pragma once
// COleDateTime: a local date and time to the second, for the years 100 to 9999 of the Gregorian
// calendar. Setting a date out of range, or moving out of it, makes the value invalid; the
// getters of an invalid value return -1.
#include <cstdint>

#include "CString.h"
#include "OleDateTimeSpan.h"
#include "WinTypes.h"

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1 };

    // 30 December 1899, midnight, as the class library starts its dates.
    COleDateTime();
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    // Now, in local time, from the program's clock.
    static COleDateTime GetCurrentTime();

    // Both return 0 on success; a date or time out of range gives 1 and an invalid value.
    int SetDate(int year, int month, int day);
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);

    DateTimeStatus GetStatus() const { return m_status; }
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // 1 Sunday, 2 Monday, ..., 7 Saturday.
    int GetDayOfWeek() const;

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span);
    COleDateTime& operator-=(const COleDateTimeSpan& span);
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    bool operator==(const COleDateTime& o) const { return m_status == o.m_status && m_seconds == o.m_seconds; }
    bool operator!=(const COleDateTime& o) const { return !(*this == o); }
    bool operator<(const COleDateTime& o) const { return m_seconds < o.m_seconds; }
    bool operator>(const COleDateTime& o) const { return m_seconds > o.m_seconds; }
    bool operator<=(const COleDateTime& o) const { return m_seconds <= o.m_seconds; }
    bool operator>=(const COleDateTime& o) const { return m_seconds >= o.m_seconds; }

    // The value written by the C runtime's strftime rules, as FormatTime932 writes them (the
    // Japanese names of the program's locale). An invalid value gives an empty text.
    CString Format(LPCTSTR format) const;

private:
    struct Fields {
        int year, month, day, hour, minute, second;
    };
    Fields Split() const;
    void SetSeconds(double seconds);

    std::int64_t m_seconds = 0;  // seconds since 1 January 1970, local time
    DateTimeStatus m_status = valid;
};
