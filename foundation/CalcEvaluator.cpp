/*
 * Computes the value of an arithmetic expression. Evaluate removes top-level commas, scans the
 * text by character length and turns it into a postfix queue of Tokens that point into the copy.
 * It then runs that queue on a stack of doubles. Function names go to CallFunction, which takes
 * its argument count from the catalogue and then looks for a builtin with the same name and count.
 * The date functions count days from year 0 with YearsBefore, so DateSerial, YearFromSerial and
 * MonthFromSerial share one numbering.
 */
#include "CharText.h"
#include "CalcEvaluator.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "CalcFunction.h"
#include "Clock.h"
#include "Mbcs.h"
#include "NumberText.h"
#include "TextWidth.h"

namespace {

constexpr double kPi = 3.1415926535;
// A longer number or name makes Evaluate return kMissingOperand, and makes CallFunction fail.
constexpr std::size_t kMaxTokenLength = 255;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A token is a run of bytes of the comma-free copy of the expression.
struct Token {
    std::uint32_t pos;
    std::uint32_t len;
};

// Parentheses and comma at -1 are never popped by an operator. Names at 65535 are always popped
// before an operator is pushed. Equal levels pop, so operators group left to right, even '^':
// 2^3^2 is (2^3)^2 = 64.
int Level(char c) {
    switch (c) {
        case '(':
        case ')':
        case ',':
            return -1;
        case '+':
        case '-':
        case '=':
        case '<':
        case '>':
            return 1;
        case '*':
        case '/':
        case '%':
            return 2;
        case '^':
            return 3;
        default:
            return 65535;  // a function name
    }
}

// Days of the years before 'year' counted from year 0, for any year (negative ones too).
std::int64_t YearsBefore(std::int64_t y) {
    // Rounds down toward negative infinity, for example floorDiv(-1, 4) = -1 rather than 0.
    auto floorDiv = [](std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    // Counts year 0 as a leap year. YearsBefore(0) = 0, YearsBefore(1) = 366 and YearsBefore(2) =
    // 731.
    return 365 * y + floorDiv(y - 1, 4) - floorDiv(y - 1, 100) + floorDiv(y - 1, 400) + 1;
}

const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const int kDaysBeforeMonth[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// month must be 1 to 12.
int MonthLength(int month, bool leap) { return kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0); }

int Saturate(std::int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

// The evaluator's own functions, by the catalogue name and argument count.
enum class Fn {
    Now, NowYear, NowMonth, NowDay,
    Sqr, Log, Ln, Sin, Cos, Tan, Asin, Acos, Atan, Sinh, Cosh, Tanh, Int, Exp, Abs,
    Year, Month, Day, Hour, Minute, Second,
    Max, Min, Round, RoundUp, RoundDown,
    If, DateSerial, TimeSerial,
};

struct Builtin {
    std::string_view name;  // upper case, as the catalogue stores it
    int argCount;
    Fn fn;
};

constexpr Builtin kBuiltins[] = {
    {"NOW", 0, Fn::Now}, {"NOWYEAR", 0, Fn::NowYear}, {"NOWMONTH", 0, Fn::NowMonth}, {"NOWDAY", 0, Fn::NowDay},
    {"SQR", 1, Fn::Sqr}, {"LOG", 1, Fn::Log}, {"LN", 1, Fn::Ln}, {"SIN", 1, Fn::Sin}, {"COS", 1, Fn::Cos},
    {"TAN", 1, Fn::Tan}, {"ASIN", 1, Fn::Asin}, {"ACOS", 1, Fn::Acos}, {"ATAN", 1, Fn::Atan},
    {"SINH", 1, Fn::Sinh}, {"COSH", 1, Fn::Cosh}, {"TANH", 1, Fn::Tanh}, {"INT", 1, Fn::Int},
    {"EXP", 1, Fn::Exp}, {"ABS", 1, Fn::Abs}, {"YEAR", 1, Fn::Year}, {"MONTH", 1, Fn::Month},
    {"DAY", 1, Fn::Day}, {"HOUR", 1, Fn::Hour}, {"MINUTE", 1, Fn::Minute}, {"SECOND", 1, Fn::Second},
    {"MAX", 2, Fn::Max}, {"MIN", 2, Fn::Min}, {"ROUND", 2, Fn::Round}, {"ROUNDUP", 2, Fn::RoundUp},
    {"ROUNDDOWN", 2, Fn::RoundDown}, {"IF", 3, Fn::If}, {"DATESERIAL", 3, Fn::DateSerial},
    {"TIMESERIAL", 3, Fn::TimeSerial},
};

std::tm Today() {
    const std::time_t now = platform_clock::Now();
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

}  // namespace

// The Gregorian rule, applied to every year.
bool CCalcEvaluator::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Day 1 of year y is YearsBefore(y) + 1. Years of 0 or less all start at 0, a month below 1 adds
// nothing, and a day beyond its month runs on into the next. Example: (2001, 14, 1) adds the days
// of 2001 and becomes month 2 of 2002 with leap year 2.
int CCalcEvaluator::DateSerial(int year, int month, int day) {
    std::int64_t days = year > 0 ? YearsBefore(year) : 0;
    if (month > 12) {
        // Whole years first: month 13 adds the year itself, later months the years after it.
        const std::int64_t years = (static_cast<std::int64_t>(month) - 1) / 12;
        days += YearsBefore(year + years) - YearsBefore(year);
        month = (month - 1) % 12 + 1;
        year = static_cast<int>((year + years) % 400);  // only its leap rule is needed below
    }
    if (month >= 1) days += kDaysBeforeMonth[month - 1] + (month > 2 && IsLeapYear(year) ? 1 : 0);
    return Saturate(days + day);
}

// Returns the year and leaves in serial the 1-based day within that year. Example: 367 gives k =
// 366 and the estimate y = 1 (146097 days per 400 years), which needs no correction, so the result
// is year 1 with serial 1. 366 gives year 0 with serial 366.
int CCalcEvaluator::YearFromSerial(double& serial) {
    if (!(serial > 0)) {  // 0, negative and NaN
        serial += 365;
        return -1;
    }
    const std::int64_t lastYearStart = YearsBefore(INT32_MAX);
    if (serial > static_cast<double>(lastYearStart)) {
        // The last year of the 32-bit range, or beyond it: the year saturates and the count
        // keeps the rest.
        serial -= static_cast<double>(lastYearStart);
        return INT32_MAX;
    }
    // The year is the last one whose first day comes before the count.
    const std::int64_t k = static_cast<std::int64_t>(std::ceil(serial)) - 1;
    std::int64_t y = k * 400 / 146097;
    while (YearsBefore(y + 1) <= k) ++y;
    while (y > 0 && YearsBefore(y) > k) --y;
    serial -= static_cast<double>(YearsBefore(y));
    return static_cast<int>(y);
}

// Example for a leap year, day 60: 31 + 29 is not below 60, so the month is 2 and the serial is
// 29. In other years 31 + 28 < 60 gives month 3 with serial 1. Days past December stay in month
// 12.
int CCalcEvaluator::MonthFromSerial(double& serial) {
    const int year = YearFromSerial(serial);
    if (!(serial > 0)) {
        serial += 31;
        return 0;
    }
    const bool leap = IsLeapYear(year);
    int month = 1;
    double before = 0;
    while (month < 12 && before + MonthLength(month, leap) < serial) {
        before += MonthLength(month, leap);
        ++month;
    }
    serial -= before;
    return month;
}

// Commas at depth 0 or less are dropped, while commas inside parentheses stay as argument
// separators. For example "1,000+MAX(1,2)" becomes "1000+MAX(1,2)".
std::string CCalcEvaluator::RemoveTopLevelCommas(std::string_view text) {
    std::string copy;
    copy.reserve(text.size());
    int depth = 0;
    for (const char c : text) {
        if (c == '(') ++depth;
        else if (c == ')') --depth;
        else if (c == ',' && depth <= 0) continue;
        copy += c;
    }
    return copy;
}

// Null is read as empty. Trailing blanks go first, then trailing '=' signs, so "1+2==  " becomes
// "1+2".
CString CCalcEvaluator::NormalizeExpression(LPCTSTR text) {
    CString s = ToHalfWidthStr(CString(text ? text : ""));
    s.TrimRight();
    s.TrimRight('=');
    return s;
}

int CCalcEvaluator::ComparePrecedence(char a, char b) { return Level(a) - Level(b); }

// Returns 0 when the name is too long, when the catalogue does not know it, when fewer values than
// its argument count are stacked, or when no builtin matches. In the last case its arguments have
// already been popped.
int CCalcEvaluator::CallFunction(std::string_view name, std::vector<double>& values, double& result) {
    char upper[kMaxTokenLength + 1];
    if (name.size() > kMaxTokenLength) return 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c;
    }
    upper[name.size()] = 0;
    const std::string_view key(upper, name.size());

    const int count = GetCalcFunctionArray().GetArgCount(upper);
    if (count < 0 || static_cast<std::size_t>(count) > values.size()) return 0;
    double a[3] = {0, 0, 0};
    const std::size_t first = values.size() - static_cast<std::size_t>(count);
    // The arguments keep their written order, a[0] being the first.
    for (int i = 0; i < count && i < 3; ++i) a[i] = values[first + static_cast<std::size_t>(i)];
    values.resize(first);

    const Builtin* builtin = nullptr;
    for (const Builtin& b : kBuiltins) {
        if (b.argCount == count && b.name == key) {
            builtin = &b;
            break;
        }
    }
    if (!builtin) return 0;

    const double x = a[0];
    switch (builtin->fn) {
        case Fn::Now: {
            const std::tm t = Today();
            result = DateSerial(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
            break;
        }
        case Fn::NowYear: result = Today().tm_year + 1900; break;
        case Fn::NowMonth: result = Today().tm_mon + 1; break;
        case Fn::NowDay: result = Today().tm_mday; break;
        case Fn::Sqr: result = std::sqrt(x); break;
        case Fn::Log: result = std::log10(x); break;
        case Fn::Ln: result = std::log(x); break;
        case Fn::Sin: result = std::sin(x); break;
        case Fn::Cos: result = std::cos(x); break;
        case Fn::Tan: result = std::tan(x); break;
        case Fn::Asin: result = std::asin(x); break;
        case Fn::Acos: result = std::acos(x); break;
        case Fn::Atan: result = std::atan(x); break;
        case Fn::Sinh: result = std::sinh(x); break;
        case Fn::Cosh: result = std::cosh(x); break;
        case Fn::Tanh: result = std::tanh(x); break;
        case Fn::Int: result = std::floor(x); break;
        case Fn::Exp: result = std::exp(x); break;
        case Fn::Abs: {
            // The magnitude of the 32-bit conversion of x. INT32_MIN gives INT32_MAX because its
            // negation does not fit.
            const int t = DoubleToInt32(x);
            result = t == INT32_MIN ? INT32_MAX : (t < 0 ? -t : t);
            break;
        }
        case Fn::Year: {
            double s = x;
            result = YearFromSerial(s);
            break;
        }
        case Fn::Month: {
            double s = x;
            result = MonthFromSerial(s);
            break;
        }
        case Fn::Day: {
            double s = x;
            MonthFromSerial(s);
            result = s;
            break;
        }
        // x is read as a count of seconds: 3725 gives hour 1, minute 2, second 5. Hours are not
        // taken modulo 24.
        case Fn::Hour: result = DoubleToInt32(x) / 3600; break;
        case Fn::Minute: result = DoubleToInt32(x) / 60 % 60; break;
        case Fn::Second: result = DoubleToInt32(x) % 60; break;
        case Fn::Max: result = a[0] > a[1] ? a[0] : a[1]; break;
        case Fn::Min: result = a[0] >= a[1] ? a[1] : a[0]; break;
        case Fn::Round: {
            // ROUND(1.25, 1) gives floor(13.0) / 10 = 1.3. A negative count rounds to tens and
            // hundreds: ROUND(1234, -2) gives 1200.
            const double p = std::pow(10.0, a[1]);
            result = std::floor(a[0] * p + 0.5) / p;
            break;
        }
        case Fn::RoundUp: {
            const double p = std::pow(10.0, a[1]);
            result = std::ceil(a[0] * p) / p;
            break;
        }
        case Fn::RoundDown: {
            const double p = std::pow(10.0, a[1]);
            result = DoubleToInt32(a[0] * p) / p;
            break;
        }
        // All three arguments have already been evaluated, and any nonzero condition picks the
        // second.
        case Fn::If: result = a[0] != 0 ? a[1] : a[2]; break;
        case Fn::DateSerial:
            result = DateSerial(DoubleToInt32(a[0]), DoubleToInt32(a[1]), DoubleToInt32(a[2]));
            break;
        // A count of seconds, the same count that HOUR, MINUTE and SECOND read.
        case Fn::TimeSerial: result = a[0] * 3600 + a[1] * 60 + a[2]; break;
    }
    return 1;
}

// result is written only when kSuccess is returned. Each failure returns its own code.
int CCalcEvaluator::Evaluate(LPCTSTR text, double& result) const {
    if (!text || !*text) return kEmpty;
    const std::string copy = RemoveTopLevelCommas(text);
    const char* s = copy.data();
    const std::size_t len = copy.size();

    std::vector<Token> queue;
    std::vector<Token> stack;
    queue.reserve(len + 1);
    stack.reserve(len / 2 + 1);
    Token number{0, 0};
    Token name{0, 0};
    auto first = [&](const Token& t) { return s[t.pos]; };
    auto isOpen = [&](const Token& t) { return t.len == 1 && s[t.pos] == '('; };
    auto moveTop = [&] {
        queue.push_back(stack.back());
        stack.pop_back();
    };

    // Conversion to postfix order.
    for (std::size_t i = 0; i < len;) {
        // A character of two bytes becomes a number token of its own.
        const int n = CharLen932(s + i, static_cast<int>(len - i));
        const char c = s[i];
        const bool single = n == 1;
        if (number.len && !(single && (IsAsciiDigit(c) || c == '.'))) {
            if (number.len > kMaxTokenLength) return kMissingOperand;
            queue.push_back(number);
            number.len = 0;
        }
        if (name.len && !(single && IsLetter(c))) {
            if (name.len > kMaxTokenLength) return kMissingOperand;
            // A finished name goes onto the operator stack, so that it follows its arguments into
            // the queue.
            stack.push_back(name);
            name.len = 0;
        }
        const Token self{static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(n)};
        bool binary = false;
        if (!single) {
            number = self;  // a two-byte character is one unit of the number text, never a letter
        } else if (c == ')') {
            // Operators go to the queue until the matching '('. A name left under it follows, so
            // "MAX(1,2)" queues 1 2 MAX.
            if (stack.empty()) return kUnmatchedClose;
            while (!isOpen(stack.back())) {
                moveTop();
                if (stack.empty()) return kUnmatchedClose;
            }
            stack.pop_back();
            if (!stack.empty() && IsLetter(first(stack.back()))) moveTop();
        } else if (c == ',') {
            while (!stack.empty() && !isOpen(stack.back())) moveTop();
        } else if (c == '-') {
            // '-' is a sign at the start or after anything but a digit or ')'. In "2*-3" the '-'
            // begins the number "-3".
            const bool sign = i == 0 || !(IsAsciiDigit(s[i - 1]) || s[i - 1] == ')');
            if (sign) number = self;
            else binary = true;
        } else if (c == '+' || c == '*' || c == '/' || c == '^' || c == '%' || c == '=' || c == '<' || c == '>') {
            binary = true;
        } else if (c == '(') {
            stack.push_back(self);
        } else if (IsLetter(c)) {
            if (name.len == 0) name.pos = self.pos;
            ++name.len;
        } else {
            if (number.len == 0) number.pos = self.pos;
            ++number.len;
        }
        if (binary) {
            while (!stack.empty() && ComparePrecedence(c, first(stack.back())) <= 0) moveTop();
            stack.push_back(self);
        }
        i += static_cast<std::size_t>(n);
    }
    // A name still open at the end goes straight to the queue, as in "2*pi".
    if (number.len) {
        if (number.len > kMaxTokenLength) return kMissingOperand;
        queue.push_back(number);
    }
    if (name.len) {
        if (name.len > kMaxTokenLength) return kMissingOperand;
        queue.push_back(name);
    }
    while (!stack.empty()) moveTop();

    // Evaluation of the postfix queue.
    std::vector<double> values;
    values.reserve(queue.size());
    for (const Token& t : queue) {
        const std::string_view token(s + t.pos, t.len);
        const char c = token[0];
        // A lone "-" counts as an operator, and a longer token starting with "-" counts as a
        // number.
        if (t.len && (IsAsciiDigit(c) || c == '.' || (c == '-' && t.len > 1))) {
            values.push_back(AtofC(token));
        } else if (token == "pi" || token == "PI") {
            values.push_back(kPi);
        } else if (IsLetter(c)) {
            double value = 0;
            if (!CallFunction(token, values, value)) return kBadFunction;
            values.push_back(value);
        } else {
            // Every binary operator needs two values already stacked.
            if (values.empty()) return kMissingOperand;
            const double right = values.back();
            values.pop_back();
            if (values.empty()) return kMissingOperand;
            const double left = values.back();
            values.pop_back();
            switch (c) {
                case '+': values.push_back(left + right); break;
                case '-': values.push_back(left - right); break;
                case '*': values.push_back(left * right); break;
                case '/':
                    if (right == 0) return kDivisionByZero;
                    values.push_back(left / right);
                    break;
                case '%': {
                    // l % -1 is always 0, so it is pushed directly and INT32_MIN % -1 is never
                    // computed.
                    const int l = DoubleToInt32(left);
                    const int r = DoubleToInt32(right);
                    if (r == 0) return kDivisionByZero;
                    values.push_back(r == -1 ? 0 : l % r);
                    break;
                }
                case '^': values.push_back(std::pow(left, right)); break;
                case '=': values.push_back(left == right ? 1 : 0); break;
                case '<': values.push_back(left < right ? 1 : 0); break;
                case '>': values.push_back(left > right ? 1 : 0); break;
                default: break;  // "(" or a token of other characters: both operands are dropped
            }
        }
    }
    // The top value is the result, and any values left below it are ignored.
    if (values.empty()) return kMissingOperand;
    result = values.back();
    return kSuccess;
}
