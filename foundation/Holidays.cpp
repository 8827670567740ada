// The Japanese national holidays as the holiday law has them, with the days between two holidays
// and the substitute days.
#include <climits>
#include <cstdint>

#include "JapaneseDate.h"

namespace {

struct Ymd {
    int y, m, d;
};

long long Key(int y, int m, int d) { return static_cast<long long>(y) * 10000 + m * 100 + d; }
long long Key(const Ymd& a) { return Key(a.y, a.m, a.d); }

// 0 Sunday ... 6 Saturday, for any year of the Gregorian calendar extended backwards.
int Weekday(int year, int month, int day) {
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
    // Day 0 (1 January 1970) was a Thursday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

bool IsMonday(int y, int m, int d) { return Weekday(y, m, d) == 1; }

Ymd NextDay(Ymd a) {
    if (++a.d > GetDaysInMonth(a.y, a.m)) {
        a.d = 1;
        if (++a.m > 12) {
            a.m = 1;
            ++a.y;
        }
    }
    return a;
}

Ymd PreviousDay(Ymd a) {
    if (--a.d < 1) {
        if (--a.m < 1) {
            a.m = 12;
            --a.y;
        }
        a.d = GetDaysInMonth(a.y, a.m);
    }
    return a;
}

std::int64_t EquinoxDay(std::int64_t y, std::int64_t constant) {
    return (y * 242194 - ((y - 1980) >> 2) * 1000000 - constant) / 1000000;
}

// The days the law names, and the days made holidays by laws of their own (no days between
// holidays, no substitute days).
bool IsNamedHoliday(int y, int m, int d) {
    if (Key(y, m, d) < Key(1948, 7, 20)) return false;
    static const long long kOneOff[] = {
        19590410, 19890224, 19901112, 19930609, 20190501, 20191022,
        20200723, 20200724, 20200810, 20210722, 20210723, 20210808,
    };
    for (const long long k : kOneOff) {
        if (Key(y, m, d) == k) return true;
    }
    const bool olympics = y == 2020 || y == 2021;
    const int week = (d - 1) / 7;  // 1: the second Monday, 2: the third
    switch (m) {
        case 1:
            return (d == 1 && y >= 1949) || (d == 15 && y >= 1949 && y <= 1999) ||
                   (y >= 2000 && week == 1 && IsMonday(y, m, d));
        case 2:
            return (d == 11 && y >= 1967) || (d == 23 && y >= 2020);
        case 3:
            return y >= 1949 && d == EquinoxDay(y, 458701020);
        case 4:
            return d == 29 && y >= 1949;
        case 5:
            return ((d == 3 || d == 5) && y >= 1949) || (d == 4 && y >= 2007);
        case 7:
            return (d == 20 && y >= 1996 && y <= 2002) ||
                   (y >= 2003 && !olympics && week == 2 && IsMonday(y, m, d));
        case 8:
            return d == 11 && y >= 2016 && !olympics;
        case 9:
            return (d == 15 && y >= 1966 && y <= 2002) || (y >= 2003 && week == 2 && IsMonday(y, m, d)) ||
                   d == EquinoxDay(y, 456295320);
        case 10:
            return (d == 10 && y >= 1966 && y <= 1999) ||
                   (y >= 2000 && !olympics && week == 1 && IsMonday(y, m, d));
        case 11:
            return d == 3 || d == 23;
        case 12:
            return d == 23 && y >= 1989 && y <= 2018;
        default:
            return false;
    }
}

bool IsNamedHoliday(const Ymd& a) { return IsNamedHoliday(a.y, a.m, a.d); }

// A substitute day for a named holiday on a Sunday: from 12 April 1973 the Monday after it; from
// 2007 the first following day that is no named holiday.
bool IsSubstituteDay(const Ymd& date) {
    if (IsNamedHoliday(date)) return false;
    Ymd p = PreviousDay(date);
    for (int k = 0; k < 7 && IsNamedHoliday(p); ++k) {
        if (Weekday(p.y, p.m, p.d) == 0) {
            if (Key(p) < Key(1973, 4, 12)) return false;
            if (Key(p) < Key(2007, 1, 1)) return k == 0;
            return true;
        }
        p = PreviousDay(p);
    }
    return false;
}

}  // namespace

namespace {

// A date that can hold a holiday: valid, and (since the law began in 1948) from 1948 on; the
// last year of the int range is left out so the day after stays representable.
bool CanBeHoliday(int year, int month, int day) {
    return year >= 1948 && year < INT_MAX && month >= 1 && month <= 12 && day >= 1 &&
           day <= GetDaysInMonth(year, month);
}

}  // namespace

bool IsNationalHoliday(int year, int month, int day) {
    if (!CanBeHoliday(year, month, day)) return false;
    const Ymd date{year, month, day};
    if (IsNamedHoliday(date)) return true;
    // A day between two named holidays, from 1986; before 2007 not on a Sunday or a substitute day.
    if (year < 1986 || !IsNamedHoliday(PreviousDay(date)) || !IsNamedHoliday(NextDay(date))) return false;
    if (year < 2007 && (Weekday(year, month, day) == 0 || IsSubstituteDay(date))) return false;
    return true;
}

bool IsHoliday(int year, int month, int day, BOOL sundays) {
    if (month < 1 || month > 12 || day < 1 || day > GetDaysInMonth(year, month)) return false;
    if (sundays && Weekday(year, month, day) == 0) return true;
    if (!CanBeHoliday(year, month, day)) return false;
    return IsNationalHoliday(year, month, day) || IsSubstituteDay(Ymd{year, month, day});
}
