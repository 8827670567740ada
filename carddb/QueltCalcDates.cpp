// The date and time functions of formulas.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "CalcEvaluator.h"
#include "CalcSession.h"
#include "Codec932.h"
#include "FormulaText.h"
#include "JapaneseDate.h"
#include "NumberText.h"
#include "QueltCalc.h"
#include "WorkingDays.h"

namespace {

CString StrCall(const CString& text) { return "STR(" + text + ")"; }

// The year is unpadded and the month and day take two digits, so 2024, 3, 5 gives "2024/03/05".
// The year is long long because DATEADD can move it past the range of int.
CString DateText(long long year, int month, int day) {
    CString s;
    s.Format("%lld/%02d/%02d", year, month, day);
    return s;
}

// Splits at the commas outside parentheses and trims each argument, so that an argument such as "
// 2024/01/31 " still reads as a date.
std::vector<std::string> Trimmed(const CString& text) {
    CStringArray pieces;
    CQueltCalc::SplitArguments(text, pieces);
    std::vector<std::string> args;
    for (const CString& p : pieces) args.emplace_back(formula_text::Trim(p.View()));
    return args;
}

// The unit arguments are compared lowercased, quotes included, so "D" and "d" choose the same
// unit.
std::string Lower(std::string s) { return formula_text::FoldAsciiCase(s); }

// Whole years from one date to another: one less when the later month and day come first.
int WholeYears(int y1, int m1, int d1, int y2, int m2, int d2) {
    // Example: from 2000/05/10 to 2024/05/09 the month and day come before May 10, so 24 - 1 gives
    // 23.
    return y2 - y1 - ((m2 < m1 || (m2 == m1 && d2 < d1)) ? 1 : 0);
}

// The serials of the first and last days that ReadDate accepts; WORKDAY searches no later than
// kLastSerial.
const int kFirstSerial = CCalcEvaluator::DateSerial(1583, 1, 1);
const int kLastSerial = CCalcEvaluator::DateSerial(9998, 12, 31);

// The holiday arguments that read as dates and would otherwise be working days, each once.
std::vector<int> ExtraHolidays(const std::vector<std::string>& args, std::size_t from) {
    // Only dates that working_days counts as working days are kept, so a holiday that is already a
    // day off is not subtracted twice. Sorting and removing duplicates let CountWithExtra count
    // the holidays in a range with two binary searches.
    std::vector<int> days;
    for (std::size_t i = from; i < args.size(); ++i) {
        int y = 0, m = 0, d = 0;
        if (!CQueltCalc::ReadDate(args[i], y, m, d)) continue;
        const int serial = CCalcEvaluator::DateSerial(y, m, d);
        if (working_days::IsWorkingDay(serial)) days.push_back(serial);
    }
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

long long CountWithExtra(int first, int last, const std::vector<int>& extra) {
    // The working days from first to last, both ends included, less the extra holidays x with
    // first <= x <= last; upper_bound(last) minus lower_bound(first) counts exactly those.
    if (last < first) return 0;
    return working_days::Count(first, last) -
           (std::upper_bound(extra.begin(), extra.end(), last) - std::lower_bound(extra.begin(), extra.end(), first));
}

// A number argument: evaluated and truncated, 0 when it does not evaluate.
int EvaluatedInt(const std::string& text) {
    double value = 0;
    // The argument may be an expression, so it is evaluated and then truncated. A NOW in it makes
    // a recorded result depend on today's date.
    if (CCalcSession::IsRecording() && formula_text::FindNoCase(text, "NOW") != formula_text::npos) {
        CCalcSession::NoteToday();
    }
    return CCalcEvaluator().Evaluate(text.c_str(), value) == CCalcEvaluator::kSuccess ? DoubleToInt32(value) : 0;
}

}  // namespace

bool CQueltCalc::ReadDate(std::string_view text, int& year, int& month, int& day) {
    // The text is normalised first, and it counts as a date only when ParseYmd returns 1.
    const CString normal = NormalizeDateText(CString(text), 0);
    return ParseYmd(normal, year, month, day) == 1;
}

CString CQueltCalc::FuncDATEADD(const CString& text) {
    const std::vector<std::string> args = Trimmed(text);
    // A wrong argument count replaces the call by nothing. An unreadable date or an unknown unit
    // gives an empty text result instead.
    if (args.size() != 3) return CString();
    const std::string unit = Lower(args[0]);
    const long long n = EvaluatedInt(args[1]);
    int y = 0, m = 0, d = 0;
    if (!ReadDate(args[2], y, m, d)) return StrCall("");
    if (unit == "\"d\"") {
        int ry = 0, rm = 0, rd = 0;
        // Days are added on the serial and turned back into a date, so month and year boundaries
        // are crossed correctly.
        working_days::ToDate(static_cast<double>(CCalcEvaluator::DateSerial(y, m, d)) + static_cast<double>(n), ry, rm, rd);
        return StrCall(DateText(ry, rm, rd));
    }
    long long year = y;
    int month = m;
    if (unit == "\"yyyy\"") {
        year += n;
    } else if (unit == "\"m\"") {
        // The months are counted from year 0, and negative totals are floored. Example: 2024/01
        // plus 1 gives 24289, which is year 2024 and month 2. A total of -1 gives year -1 and
        // month 12.
        const long long months = year * 12 + (m - 1) + n;
        year = months >= 0 ? months / 12 : -((-months + 11) / 12);
        month = static_cast<int>(months - year * 12) + 1;
    } else {
        return StrCall("");
    }
    // The day stays when the month has it; otherwise the month's last day.
    const int length = GetDaysInMonth(static_cast<int>(((year % 400) + 400) % 400 + 2000), month);
    return StrCall(DateText(year, month, std::min(d, length)));
}

CString CQueltCalc::FuncYEARS(const CString& text) {
    // With a single argument the second date is today. With two, the two dates are read in order.
    static const CString error = SJ("日付変換エラー");
    std::string_view s = text.View();
    int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
    if (formula_text::Find(s, ",") == formula_text::npos) {
        // A referenced calculated item comes in parentheses.
        if (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
        if (!ReadDate(formula_text::Trim(s), y1, m1, d1)) return error;
        // Today is noted before it is read, so a cached result depends on the date. TodayKey is
        // read as yyyymmdd: 20240315 gives 2024, 3 and 15.
        CCalcSession::NoteToday();
        const int today = CCalcSession::TodayKey();
        y2 = today / 10000;
        m2 = today / 100 % 100;
        d2 = today % 100;
    } else {
        const std::vector<std::string> args = Trimmed(text);
        if (args.size() != 2) return CString();
        if (!ReadDate(args[0], y1, m1, d1) || !ReadDate(args[1], y2, m2, d2)) return error;
    }
    CString r;
    r.Format("%d", WholeYears(y1, m1, d1, y2, m2, d2));
    return r;
}

CString CQueltCalc::FuncNETWORKDAYS(const CString& text) {
    const std::vector<std::string> args = Trimmed(text);
    if (args.size() < 2) return CString();
    int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
    if (!ReadDate(args[0], y1, m1, d1) || !ReadDate(args[1], y2, m2, d2)) return CString();
    int first = CCalcEvaluator::DateSerial(y1, m1, d1);
    int last = CCalcEvaluator::DateSerial(y2, m2, d2);
    // The swap makes the order of the two dates irrelevant. Both ends are counted, and any
    // arguments from the third on are extra holidays.
    if (last < first) std::swap(first, last);
    CString r;
    r.Format("%lld", CountWithExtra(first, last, ExtraHolidays(args, 2)));
    return r;
}

CString CQueltCalc::FuncDATEDIFF(const CString& text) {
    const std::vector<std::string> args = Trimmed(text);
    if (args.size() != 3) return CString();
    int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
    if (!ReadDate(args[1], y1, m1, d1) || !ReadDate(args[2], y2, m2, d2)) return CString();
    const std::string unit = Lower(args[0]);
    int result = 0;
    if (unit == "\"yyyy\"") {
        result = WholeYears(y1, m1, d1, y2, m2, d2);
    } else if (unit == "\"m\"" || unit == "\"mm\"") {
        // A month counts only once its day is reached. Example: 2024/01/31 to 2024/03/30 gives 2 -
        // 1, which is 1. For "mm", % keeps the sign, so -14 gives -2.
        result = (y2 - y1) * 12 + (m2 - m1) - (d2 < d1 ? 1 : 0);
        if (unit == "\"mm\"") result %= 12;
    } else if (unit == "\"d\"") {
        // The difference of the serials, which is negative when the second date is the earlier
        // one.
        result = CCalcEvaluator::DateSerial(y2, m2, d2) - CCalcEvaluator::DateSerial(y1, m1, d1);
    } else {
        return CString();
    }
    CString r;
    r.Format("%d", result);
    return r;
}

CString CQueltCalc::FuncDATESTR(const CString& text) {
    double serial = 0;
    // Inner calls are already replaced, so the argument is plain arithmetic on a serial, such as a
    // DAYS result plus 7.
    if (Evaluate(text.ToStdString(), serial) != CCalcEvaluator::kSuccess) return CString();
    int y = 0, m = 0, d = 0;
    working_days::ToDate(serial, y, m, d);
    return StrCall(DateText(y, m, d));
}

CString CQueltCalc::FuncYOUBI(const CString& text) {
    // The weekday names, indexed by the 0..6 result of working_days::Weekday.
    static const CString kDays[7] = {SJ("日"), SJ("月"), SJ("火"), SJ("水"), SJ("木"), SJ("金"), SJ("土")};
    int y = 0, m = 0, d = 0;
    if (!ReadDate(text.View(), y, m, d)) return CString();
    return StrCall(kDays[working_days::Weekday(CCalcEvaluator::DateSerial(y, m, d))]);
}

CString CQueltCalc::FuncWORKDAY(const CString& text) {
    const std::vector<std::string> args = Trimmed(text);
    if (args.size() < 2) return CString();
    int y = 0, m = 0, d = 0;
    if (!ReadDate(args[0], y, m, d)) return StrCall("");
    const long long n = EvaluatedInt(args[1]);
    const int start = CCalcEvaluator::DateSerial(y, m, d);
    // A count of zero or less returns the start date itself, whether or not it is a working day.
    if (n <= 0) return StrCall(DateText(y, m, d));
    // The n-th working day after the start: the first day by which n working days have passed.
    const std::vector<int> extra = ExtraHolidays(args, 2);
    // When fewer than n working days remain up to kLastSerial, the result is an empty text.
    if (CountWithExtra(start + 1, kLastSerial, extra) < n) return StrCall("");
    int low = start + 1;
    int high = kLastSerial;
    // The count of working days from start+1 to mid never falls as mid grows. The binary search
    // therefore finds the smallest day on which the count reaches n, and that day is itself a
    // working day.
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (CountWithExtra(start + 1, mid, extra) >= n) high = mid;
        else low = mid + 1;
    }
    int ry = 0, rm = 0, rd = 0;
    working_days::ToDate(low, ry, rm, rd);
    return StrCall(DateText(ry, rm, rd));
}

// ---- Times -----------------------------------------------------------------------------------------

long long CQueltCalc::TimeSeconds(std::string_view text) {
    // Every ':' separates, so the parts are read from the right: seconds, minutes, hours.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Stepping by CharAt means the trailing byte of a two-byte character is never taken for ':'.
    // Examples: "1:02:03" gives 3723 and "90" gives 90. Four or more parts give 0.
    for (std::size_t i = 0; i < text.size(); i += formula_text::CharAt(text, i)) {
        if (text[i] == ':') {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    switch (parts.size()) {
        case 1: return AtoiC(parts[0]);
        case 2: return static_cast<long long>(AtoiC(parts[0])) * 60 + AtoiC(parts[1]);
        case 3:
            return static_cast<long long>(AtoiC(parts[0])) * 3600 + static_cast<long long>(AtoiC(parts[1])) * 60 +
                   AtoiC(parts[2]);
        default: return 0;
    }
}

std::string CQueltCalc::TimeText(long long seconds) {
    CString s;
    // Example: 3723 gives "1:02:03" and 3720 gives "1:02". Hours do not wrap at 24, so 90000 gives
    // "25:00".
    if (seconds % 60 == 0) {
        s.Format("%lld:%02lld", seconds / 3600, seconds % 3600 / 60);
    } else {
        s.Format("%lld:%02lld:%02lld", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    }
    return s.ToStdString();
}

CString CQueltCalc::FuncTIME(const CString& text) {
    CString r;
    // The seconds are a plain number, so formula arithmetic can add times. TIMESTR turns the total
    // back into text.
    r.Format("%lld", TimeSeconds(text.View()));
    return r;
}

CString CQueltCalc::FuncTIMESTR(const CString& text) {
    double value = 0;
    if (Evaluate(text.ToStdString(), value) != CCalcEvaluator::kSuccess) return CString();
    // The evaluated seconds are truncated to a 32-bit int before formatting.
    return StrCall(CString(TimeText(DoubleToInt32(value))));
}
