/*
 * Tells the weekday of a date serial, tells whether a serial is a working day, and counts the
 * working days over a range. Count takes the Monday-to-Friday days by whole weeks plus a
 * remainder. It then subtracts the weekday holidays of each year the range touches. Those come
 * from a per-thread cache that WeekdayHolidays fills once per year. ToDate and YearOf read the
 * date parts through CCalcEvaluator's serial functions.
 */
#include "WorkingDays.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "CalcEvaluator.h"
#include "JapaneseDate.h"
#include "NumberText.h"

namespace working_days {

namespace {

constexpr int kSunday2000 = 730487;  // 2 January 2000 was a Sunday

// The serials of the holidays of a year that fall on Monday to Friday, in order.
const std::vector<int>& WeekdayHolidays(int year) {
    // Each thread builds and keeps its own lists, so the map needs no lock; a year's list is built
    // on its first request and never dropped.
    static thread_local std::unordered_map<int, std::vector<int>> years;  // passes run on several threads
    auto it = years.find(year);
    if (it != years.end()) return it->second;
    // operator[] inserts the empty list before it is filled; references into an unordered_map
    // survive later inserts, so a returned list stays valid.
    std::vector<int>& list = years[year];
    if (year >= 1948) {  // no holiday before the holiday law of 1948
        for (int month = 1; month <= 12; ++month) {
            const int days = GetDaysInMonth(year, month);
            for (int day = 1; day <= days; ++day) {
                const int serial = CCalcEvaluator::DateSerial(year, month, day);
                const int w = Weekday(serial);
                // Holidays on a weekend are left out because Count has already taken Saturdays and
                // Sundays off and would otherwise drop them twice.
                if (w != 0 && w != 6 && IsHoliday(year, month, day, FALSE)) list.push_back(serial);
            }
        }
    }
    return list;
}

int YearOf(int serial) {
    double s = serial;
    return CCalcEvaluator::YearFromSerial(s);
}

}  // namespace

int Weekday(int serial) {
    // % keeps the sign of its left side, so a serial before the Sunday gives a negative rest:
    // 730486 gives -1, which becomes 6, Saturday.
    const long long d = (static_cast<long long>(serial) - kSunday2000) % 7;
    return static_cast<int>(d < 0 ? d + 7 : d);
}

bool IsWorkingDay(int serial) {
    const int w = Weekday(serial);
    if (w == 0 || w == 6) return false;
    int year = 0, month = 0, day = 0;
    ToDate(serial, year, month, day);
    return !IsHoliday(year, month, day, TRUE);
}

long long Count(int first, int last) {
    if (last < first) return 0;
    const long long days = static_cast<long long>(last) - first + 1;
    // Whole weeks hold five weekdays each; the leftover days are checked from first's weekday. For
    // ten days from a Friday: 5, then Friday, Saturday and Sunday add 1, giving 6.
    long long count = days / 7 * 5;
    const int start = Weekday(first);
    for (long long k = 0; k < days % 7; ++k) {
        const int w = static_cast<int>((start + k) % 7);
        if (w != 0 && w != 6) ++count;
    }
    const int lastYear = YearOf(last);
    for (int year = YearOf(first); year <= lastYear; ++year) {
        const std::vector<int>& holidays = WeekdayHolidays(year);
        // Each year's sorted list gives its holidays inside [first, last] as the distance between
        // the two bounds.
        count -= std::upper_bound(holidays.begin(), holidays.end(), last) -
                 std::lower_bound(holidays.begin(), holidays.end(), first);
    }
    return count;
}

void ToDate(double serial, int& year, int& month, int& day) {
    double y = serial;
    // The calls are given copies of the serial; the day is read from m after MonthFromSerial has
    // run on it.
    year = CCalcEvaluator::YearFromSerial(y);
    double m = serial;
    month = CCalcEvaluator::MonthFromSerial(m);
    day = DoubleToInt32(m);
}

}  // namespace working_days
