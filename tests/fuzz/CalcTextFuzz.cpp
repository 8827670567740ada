// The evaluator and the readers of numbers, dates, times and escapes.
//
// Input: a selector byte, then the text. Promise: the same text gives the same answer twice.
#include <cmath>
#include <cstring>
#include <ctime>

#include "CalcEvaluator.h"
#include "Escaping.h"
#include "FuzzSupport.h"
#include "JapaneseDate.h"
#include "NumberText.h"
#include "OleDateTime.h"
#include "TimeFormat.h"

namespace {

// NaN never equals itself, so two NaNs are accepted explicitly; with ==, 0.0 and -0.0 also count
// as the same.
bool SameNumber(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

void FuzzCalcText(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const unsigned selector = in.Byte();
    const std::string_view rest = in.Rest();
    // The text stops at the first NUL; when there is none, find gives npos and the whole rest is
    // kept.
    const CString text(rest.substr(0, rest.find('\0')));
    // Selectors 0 to 4 choose a reader, and 5 and 6 both go to the time formatter.
    switch (selector % 7) {
    case 0: {
        CCalcEvaluator evaluator;
        double first = 0, second = 0;
        const int r1 = evaluator.Evaluate(text, first);
        const int r2 = evaluator.Evaluate(text, second);
        // The numbers are compared only on success, since a failed evaluation leaves them
        // unspecified.
        FUZZ_CHECK(r1 == r2 && (r1 != CCalcEvaluator::kSuccess || SameNumber(first, second)),
                   "two evaluations differ");
        // The normalized text is evaluated only to exercise that path, and its result is not
        // checked.
        const CString normal = CCalcEvaluator::NormalizeExpression(text);
        double third = 0;
        (void)evaluator.Evaluate(normal, third);
        break;
    }
    case 1: {
        const double a = ParseNumber(text);
        FUZZ_CHECK(SameNumber(a, ParseNumber(text)), "ParseNumber twice");
        break;
    }
    case 2: {
        for (int mode = 0; mode <= 2; ++mode) {
            const CString d = NormalizeDateText(text, mode);
            FUZZ_CHECK(d == NormalizeDateText(text, mode), "NormalizeDateText twice");
        }
        break;
    }
    // These results are discarded; the calls only have to return.
    case 3: {
        (void)NormalizeTimeText(text);
        COleDateTime date;
        (void)ParseSlashDate(text, date);
        break;
    }
    case 4:
        (void)UnescapeBackslashes(text);
        break;
    // The time fields come from the selector and need not agree with one another. Selector 5, for
    // example, gives tm_year 25, month 5, day 6, hour 5, weekday 5 and year-day 5.
    default: {
        std::tm tm{};
        tm.tm_year = static_cast<int>(selector) + 20;
        tm.tm_mon = static_cast<int>(selector % 12);
        tm.tm_mday = 1 + static_cast<int>(selector % 28);
        tm.tm_hour = static_cast<int>(selector % 24);
        tm.tm_wday = static_cast<int>(selector % 7);
        tm.tm_yday = static_cast<int>(selector % 365);
        (void)FormatTime932(text, tm);
        break;
    }
    }
}

// Hand-made inputs covering the main paths.
void MakeCalcTextSeeds(std::vector<std::string>& seeds) {
    // The length is taken from sizeof so the leading selector byte, which is NUL here, is kept
    // instead of ending the string.
    seeds.emplace_back("\x00(1+2)*3/4-SUM(1,2,3)", sizeof "\x00(1+2)*3/4-SUM(1,2,3)" - 1);
    seeds.emplace_back("\x00INT(10/3)+ABS(-2)^2", sizeof "\x00INT(10/3)+ABS(-2)^2" - 1);
    seeds.emplace_back("\x01" "1,234.5e3", sizeof "\x01" "1,234.5e3" - 1);
    seeds.emplace_back("\x02\x95\xbd\x90\xac" "31\x94\x4e" "12\x8c\x8e" "31\x93\xfa", sizeof "\x02\x95\xbd\x90\xac" "31\x94\x4e" "12\x8c\x8e" "31\x93\xfa" - 1);
    seeds.emplace_back("\x02" "2024/2/29", sizeof "\x02" "2024/2/29" - 1);
    seeds.emplace_back("\x03" "12:34:56", sizeof "\x03" "12:34:56" - 1);
    seeds.emplace_back("\x04" "a\\\\tb\\\\nc\\\\x41", sizeof "\x04" "a\\\\tb\\\\nc\\\\x41" - 1);
    // Selector 5 reaches the default branch, where this text serves as the format.
    seeds.emplace_back("\x05%Y/%m/%d %H:%M:%S %a %j %%", sizeof "\x05%Y/%m/%d %H:%M:%S %a %j %%" - 1);
}

}  // namespace

// Registers the target with its seeds under the name calc_text.
QUELT_FUZZ_TARGET(calc_text, FuzzCalcText, MakeCalcTextSeeds);
