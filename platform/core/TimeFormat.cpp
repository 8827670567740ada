/*
 * Expands strftime-style conversions into a byte string by hand. Expand walks the format and
 * copies literal bytes. It turns each conversion into digits from AppendNumber, a Japanese name
 * from the table Names builds, or a nested expansion of a fixed format for %c, %x and %X.
 * FormatTime932 is the entry point. The Japanese texts are converted from UTF-8 literals on first
 * use and kept for the life of the process.
 */
#include "TimeFormat.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Codec932.h"
#include "Mbcs.h"

namespace {

struct JapaneseNames {
    CString dayShort[7];
    CString dayLong[7];
    CString monthShort[12];
    CString monthLong[12];
    CString am;
    CString pm;
};

const JapaneseNames& Names() {
    // A function-local static, so the table is built on the first call only, and the language
    // makes that first build happen once even with concurrent callers.
    static const JapaneseNames names = [] {
        static const char* const kDays[7] = {"日", "月", "火", "水", "木", "金", "土"};
        JapaneseNames n;
        for (int i = 0; i < 7; ++i) {
            n.dayShort[i] = CStringFromUtf8(kDays[i]);
            n.dayLong[i] = CStringFromUtf8(std::string(kDays[i]) + "曜日");
        }
        for (int i = 0; i < 12; ++i) {
            const std::string number = std::to_string(i + 1);
            n.monthShort[i] = CString(number);
            n.monthLong[i] = CStringFromUtf8(number + "月");
        }
        n.am = CStringFromUtf8("午前");
        n.pm = CStringFromUtf8("午後");
        return n;
    }();
    return names;
}

// A number with at least 'width' digits, or with no leading zeros under the "#" flag.
void AppendNumber(std::string& out, long long value, int width, bool noZeros) {
    char buf[32];
    // The '*' takes the width as an argument: 5 with width 2 gives "05", and under the "#" flag
    // the width drops to 1, giving "5".
    std::snprintf(buf, sizeof buf, "%0*lld", noZeros ? 1 : width, value);
    out += buf;
}

// Weeks start on firstWeekday (0 Sunday, 1 Monday), and days before the first such day fall in
// week 0. With 1 January a Wednesday (tm_wday 3, tm_yday 0) and firstWeekday 0, (0 + 7 - 3) / 7 =
// 0; on Sunday 5 January (tm_yday 4), (4 + 7 - 0) / 7 = 1.
int WeekOfYear(const std::tm& t, int firstWeekday) {
    const int daysSinceWeekStart = (t.tm_wday - firstWeekday + 7) % 7;
    return (t.tm_yday + 7 - daysSinceWeekStart) / 7;
}

const char* ZoneName(const std::tm& t) {
    // tm_zone, as localtime_r fills it, comes first; tzname, set by tzset, is the fallback, and no
    // name at all gives an empty text.
    if (t.tm_zone && *t.tm_zone) return t.tm_zone;
    const char* name = tzname[t.tm_isdst > 0 ? 1 : 0];
    return name ? name : "";
}

template <class Array>
const CString& Pick(const Array& names, int index) {
    static const CString none;
    // The count comes from the array's type, so an index outside the table, such as a stray
    // tm_wday, yields the empty text instead of reading past the end.
    const int count = static_cast<int>(sizeof(names) / sizeof(names[0]));
    return index >= 0 && index < count ? names[index] : none;
}

void Expand(std::string& out, const char* f, std::size_t n, const std::tm& t);

void ExpandFormat(std::string& out, const CString& format, const std::tm& t) {
    Expand(out, format.GetString(), static_cast<std::size_t>(format.GetLength()), t);
}

void Expand(std::string& out, const char* f, std::size_t n, const std::tm& t) {
    const JapaneseNames& names = Names();
    std::size_t i = 0;
    while (i < n) {
        if (f[i] != '%') {
            // '%' is never a trail byte, so literal text can be copied byte by byte.
            out += f[i++];
            continue;
        }
        ++i;
        bool alt = false;
        if (i < n && f[i] == '#') {
            alt = true;
            ++i;
        }
        // A format ending in "%" or "%#" stops here and adds nothing.
        if (i >= n) break;
        const char c = f[i];
        // The whole character after '%' is skipped, so an unknown double-byte character is dropped
        // entire instead of its trail byte being copied as literal text.
        i += static_cast<std::size_t>(CharLen932(f + i, static_cast<int>(n - i)));
        // Midnight and noon show as 12: hour 0 gives 12, hour 13 gives 1.
        const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
        switch (c) {
            case 'a':
                out += Pick(names.dayShort, t.tm_wday).View();
                break;
            case 'A':
                out += Pick(names.dayLong, t.tm_wday).View();
                break;
            case 'b':
                out += Pick(names.monthShort, t.tm_mon).View();
                break;
            case 'B':
                out += Pick(names.monthLong, t.tm_mon).View();
                break;
            case 'c':
                // The fixed formats are expanded against the same time; they contain no %c or %x,
                // so the recursion goes one level deep.
                ExpandFormat(out, alt ? SJ("%Y年%#m月%#d日 %H:%M:%S") : SJ("%Y/%m/%d %H:%M:%S"), t);
                break;
            case 'x':
                ExpandFormat(out, alt ? SJ("%Y年%#m月%#d日") : SJ("%Y/%m/%d"), t);
                break;
            case 'X':
                ExpandFormat(out, SJ("%H:%M:%S"), t);
                break;
            case 'd':
                AppendNumber(out, t.tm_mday, 2, alt);
                break;
            case 'H':
                AppendNumber(out, t.tm_hour, 2, alt);
                break;
            case 'I':
                AppendNumber(out, hour12, 2, alt);
                break;
            case 'j':
                AppendNumber(out, t.tm_yday + 1, 3, alt);
                break;
            case 'm':
                AppendNumber(out, t.tm_mon + 1, 2, alt);
                break;
            case 'M':
                AppendNumber(out, t.tm_min, 2, alt);
                break;
            case 'p':
                out += (t.tm_hour < 12 ? names.am : names.pm).View();
                break;
            case 'S':
                AppendNumber(out, t.tm_sec, 2, alt);
                break;
            case 'U':
                AppendNumber(out, WeekOfYear(t, 0), 2, alt);
                break;
            case 'w':
                AppendNumber(out, t.tm_wday, 1, alt);
                break;
            case 'W':
                AppendNumber(out, WeekOfYear(t, 1), 2, alt);
                break;
            case 'y':
                // The double modulo keeps the result in 0-99 for years before year 0: year -5
                // gives -5 % 100 = -5, then (-5 + 100) % 100 = 95.
                AppendNumber(out, ((t.tm_year + 1900) % 100 + 100) % 100, 2, alt);
                break;
            case 'Y':
                // Adding 1900LL widens before the sum, so a tm_year near the int limit cannot
                // overflow.
                AppendNumber(out, t.tm_year + 1900LL, 4, alt);
                break;
            case 'z':
            case 'Z':
                out += ZoneName(t);
                break;
            case '%':
                out += '%';
                break;
            default:
                break;  // no conversion: gives nothing
        }
    }
}

}  // namespace

CString FormatTime932(LPCTSTR format, const std::tm& time) {
    // A null format gives an empty text; otherwise the format runs up to its terminating zero.
    if (!format) return CString();
    std::string out;
    const std::string_view f(format);
    Expand(out, f.data(), f.size(), time);
    return CString(out);
}

// tzset makes the runtime read TZ again, so later mktime and localtime_r calls use the new zone.
void SetProcessTimeZone() {
    ::setenv("TZ", "JST-9", 1);
    ::tzset();
}
