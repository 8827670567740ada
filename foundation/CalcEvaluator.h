#pragma once
// CCalcEvaluator: one line of arithmetic text to a double. It knows + - * / ^ %, the comparisons
// = < >, parentheses, the constant pi and the functions of the calculation catalogue that it
// computes itself; it also carries the date-serial arithmetic (day 1 = 1 January of year 0).
// It keeps no state between calls.
#include <string>
#include <string_view>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CCalcEvaluator {
public:
    // Result codes of Evaluate.
    enum {
        kSuccess = 1,
        kEmpty = 0,
        kMissingOperand = -1,   // an operator without two values, no value at the end, a token too long
        kUnmatchedClose = -2,   // a ")" without its "("
        kBadFunction = -3,      // an unknown function, or fewer values than its arguments
        kDivisionByZero = -4,
    };

    // Evaluates the text; writes 'result' only when the code is kSuccess.
    int Evaluate(LPCTSTR text, double& result) const;

    // The text in half-width, without trailing blanks, then without trailing '=' characters.
    static CString NormalizeExpression(LPCTSTR text);

    // The day count of a date (day 1 = 1 January of year 0, Gregorian rules all the way back,
    // year 0 a leap year). Month 13 adds the whole year, a month below 1 adds nothing, the day is
    // added as it is (day 0 is the last day of the month before). Years at or below 0 add no
    // years. Months beyond 13 carry into the following years. The result saturates at the
    // 32-bit limits.
    static int DateSerial(int year, int month, int day);
    // The year of a day count; the count is left as the day of that year (1 = 1 January),
    // fractions of a day kept. A count of 0 or less gives year -1 and gains 365.
    static int YearFromSerial(double& serial);
    // The month of a day count (YearFromSerial first); the count is left as the day of the month.
    // A count left at 0 or less by YearFromSerial gives month 0 and gains 31.
    static int MonthFromSerial(double& serial);
    static bool IsLeapYear(int year);

private:
    static std::string RemoveTopLevelCommas(std::string_view text);
    static int ComparePrecedence(char a, char b);
    static int CallFunction(std::string_view name, std::vector<double>& values, double& result);
};
