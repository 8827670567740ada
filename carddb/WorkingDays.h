#pragma once
// Working days over the Japanese calendar, by date serial (CCalcEvaluator::DateSerial): a day is
// a working day when it is neither a Saturday nor a Sunday nor a holiday by IsHoliday
// (substitute days included). Counting over a range takes time in the number of years it
// spans, not days: the weekday holidays of each year are found once per process.
namespace working_days {

// 0 Sunday ... 6 Saturday.
int Weekday(int serial);
bool IsWorkingDay(int serial);
// Working days from 'first' to 'last', both included (0 when last < first).
long long Count(int first, int last);
// The date of a serial.
void ToDate(double serial, int& year, int& month, int& day);

}  // namespace working_days
