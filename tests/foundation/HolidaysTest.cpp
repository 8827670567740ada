#include <gtest/gtest.h>

#include <climits>

#include "JapaneseDate.h"

namespace {

struct HolidayCase {
    int y, m, d;
    bool national;  // IsNationalHoliday
    bool holiday;   // IsHoliday without Sundays
    bool sunday;    // the date is a Sunday (IsHoliday with Sundays is then true)
};

const HolidayCase kHolidayCases[] = {
    // The Olympic years moved the Monday holidays and Mountain Day.
    {2021, 7, 22, true, true, false},
    {2021, 7, 23, true, true, false},
    {2021, 8, 8, true, true, true},
    {2021, 8, 9, false, true, false},  // the substitute for Sunday 8 August
    {2021, 7, 19, false, false, false},
    {2021, 8, 11, false, false, false},
    {2021, 10, 11, false, false, false},
    {2020, 7, 20, false, false, false},
    {2020, 7, 23, true, true, false},
    {2020, 7, 24, true, true, false},
    {2020, 8, 10, true, true, false},
    {2020, 8, 11, false, false, false},
    {2020, 10, 12, false, false, false},
    // Days made holidays by laws of their own.
    {1959, 4, 10, true, true, false},
    {1989, 2, 24, true, true, false},
    {1990, 11, 12, true, true, false},
    {1993, 6, 9, true, true, false},
    {2019, 5, 1, true, true, false},
    {2019, 10, 22, true, true, false},
    // Before the law, and before a holiday began.
    {1948, 1, 1, false, false, false},
    {1948, 5, 5, false, false, false},
    {1948, 9, 23, true, true, false},  // the autumn equinox of the law's first year
    {1948, 11, 3, true, true, false},
    {1966, 2, 11, false, false, false},
    {1967, 2, 11, true, true, false},
    // Substitute days: from 12 April 1973 the Monday after, from 2007 the next free day.
    {1973, 2, 12, false, false, false},
    {1973, 4, 30, false, true, false},
    {2019, 5, 6, false, true, false},
    {2007, 5, 6, false, false, true},
    {2008, 5, 6, false, true, false},
    {2020, 2, 24, false, true, false},
    {2024, 9, 22, true, true, true},  // the autumn equinox on a Sunday
    {2024, 9, 23, false, true, false},
    // Days between two holidays: from 1986, before 2007 not on a Sunday or a substitute day.
    {1985, 5, 4, false, false, false},
    {1986, 5, 4, false, false, true},
    {1987, 5, 4, false, true, false},  // a substitute day, not a day between holidays
    {1988, 5, 4, true, true, false},
    {1997, 5, 4, false, false, true},
    {2006, 5, 4, true, true, false},
    {2007, 5, 4, true, true, false},
    {2009, 9, 22, true, true, false},
    {2015, 9, 22, true, true, false},
    {2026, 9, 22, true, true, false},
    {2019, 4, 30, true, true, false},
    {2019, 5, 2, true, true, false},
    // Equinoxes.
    {2023, 3, 21, true, true, false},
    {2023, 3, 20, false, false, false},
    {2024, 3, 20, true, true, false},
    {2025, 3, 20, true, true, false},
    {2020, 9, 22, true, true, false},
    {2023, 9, 23, true, true, false},
    {2025, 9, 23, true, true, false},
    // Fixed days and Monday holidays.
    {1999, 1, 15, true, true, false},
    {1999, 10, 10, true, true, true},
    {2000, 1, 10, true, true, false},
    {2000, 1, 15, false, false, false},
    {2009, 9, 21, true, true, false},
    {2002, 9, 15, true, true, true},
    {2003, 9, 15, true, true, false},  // the third Monday
    {1996, 7, 20, true, true, false},
    {2003, 7, 21, true, true, false},
    {2016, 8, 11, true, true, false},
    {2015, 8, 11, false, false, false},
    {2018, 12, 23, true, true, true},
    {2018, 12, 24, false, true, false},
    {2019, 12, 23, false, false, false},
    {2019, 2, 23, false, false, false},
    {2020, 2, 23, true, true, true},
    {2021, 7, 18, false, false, true},
};

TEST(Holidays, CasesTable) {
    for (const HolidayCase& c : kHolidayCases) {
        EXPECT_EQ(IsNationalHoliday(c.y, c.m, c.d), c.national) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(IsHoliday(c.y, c.m, c.d), c.holiday) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(IsHoliday(c.y, c.m, c.d, TRUE), c.holiday || c.sunday) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(Holidays, AnyDateIsSafe) {
    const int years[] = {INT_MIN, -1, 0, 1947, 9999, 100000, INT_MAX - 1, INT_MAX};
    for (const int y : years) {
        for (const int m : {0, 1, 12, 13}) {
            for (const int d : {0, 1, 31, 32}) {
                IsNationalHoliday(y, m, d);
                IsHoliday(y, m, d, TRUE);
            }
        }
    }
    EXPECT_FALSE(IsHoliday(2021, 2, 30));
    EXPECT_FALSE(IsNationalHoliday(2021, 13, 1));
    EXPECT_TRUE(IsNationalHoliday(INT_MAX - 1, 1, 1));
}

}  // namespace
