#pragma once
// Japanese calendar work on dates typed as text: valid dates, the parsers of date and time texts,
// the eras, the national holidays with their substitute days, and the normalised forms of date
// and time texts. Dates are three ints (year, month 1-12, day 1-31) or a COleDateTime.
#include "CString.h"
#include "OleDateTime.h"
#include "WinTypes.h"

// 1583 <= year <= 9998, 1 <= month <= 12 and 1 <= day <= the month's length.
bool IsValidDate(int year, int month, int day);
// The month's length (February with the Gregorian leap day); 0 for a month outside 1-12.
int GetDaysInMonth(int year, int month);

// The parsers read each part of the text as atoi does (leading blanks, digits up to the first
// other character, saturated at the 32-bit limits) and return 1 for a valid result, else 0.
// year/month/day into a date at midnight; a year from 0 to 99 is read as 19xx from 70 and as
// 20xx up to 38. The date is set only when the result is valid.
int ParseSlashDate(LPCTSTR text, COleDateTime& date);
// year/month/day into three ints, written in both cases.
int ParseYmd(LPCTSTR text, int& year, int& month, int& day);
// month/day, or month + "月" + day + "日"; valid when the day exists in a leap year.
int ParseMonthDay(LPCTSTR text, int& month, int& day);
// year/month, or year + "年" + month + "月".
int ParseYearMonth(LPCTSTR text, int& year, int& month);
// hour:minute; 0 when there is no ':', else 1 when 0-23 and 0-59.
int ParseHourMinute(LPCTSTR text, int& hour, int& minute);

// A national holiday, or a day between two national holidays, as the holiday law decides (no
// holiday before 20 July 1948); substitute days are not included.
bool IsNationalHoliday(int year, int month, int day);
// A national holiday or a substitute day; with 'sundays' non-zero every Sunday counts too.
bool IsHoliday(int year, int month, int day, BOOL sundays = FALSE);

// The year of the date's era (1 in the era's first year); 0 before 25 January 1868.
int GetEraYear(int year, int month, int day);
// The name of the date's era; "" before 25 January 1868.
CString GetEraName(int year, int month, int day);

// A date text in the form the mode selects: 0 "2019/05/01", 1 "2019年05月01日", 2 "令和 1年05月01日".
// Western and era forms (令和元年5月1日, R1.5.1, Ｈ３１．４．３０) are read; month-day texts are
// only padded (3月5日 gives 03月05日); any other text, and any other mode, comes back unchanged.
CString NormalizeDateText(LPCTSTR text, int mode);
// A time text as "hh:mm" or "hh:mm:ss" (時/分/秒, 午前/午後, AM/PM, "0930" and "093015" read).
// A text that is no time comes back unchanged.
CString NormalizeTimeText(LPCTSTR text);
