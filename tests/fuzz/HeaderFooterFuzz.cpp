// The header and footer texts of a print setting as printed on a page (FormatHeaderFooter).
//
// Input: two bytes of the page number, four bytes of the time (seconds from 2000), then the text.
//
// Promises: the text comes out as the rules give it: every "&p" (from the left, a character at a
// time) becomes the page number, then each "%" conversion of the C runtime's strftime, with the
// Windows "#" flag, is filled in from the local time: the numbers as the C library writes them
// ("#" without their leading zeros), %c and %x as the date (the long Japanese form with "#"),
// the Japanese day and month names, "%%" a percent sign; a "%" before any other character gives
// nothing, and so does one at the very end. Nothing is cut.
#include <ctime>

#include "Codec932.h"
#include "FuzzSupport.h"
#include "HeaderFooterFormat.h"
#include "Mbcs.h"

namespace {

// A number of the C library's strftime, without leading zeros when asked.
std::string CNumber(const char* conversion, const std::tm& t, bool bare) {
    char buffer[32];
    std::strftime(buffer, sizeof buffer, conversion, &t);
    std::string s = buffer;
    if (bare) {
        const std::size_t first = s.find_first_not_of('0');
        s = first == std::string::npos ? "0" : s.substr(first);
    }
    return s;
}

std::string Expected(const std::string& format, const std::tm& t);

std::string Conversion(char c, bool alt, const std::tm& t) {
    static const char* const kDays[] = {"日", "月", "火", "水", "木", "金", "土"};
    switch (c) {
    case 'a': return CStringFromUtf8(kDays[t.tm_wday]).ToStdString();
    case 'A': return CStringFromUtf8(std::string(kDays[t.tm_wday]) + "曜日").ToStdString();
    case 'b': return std::to_string(t.tm_mon + 1);
    case 'B': return CStringFromUtf8(std::to_string(t.tm_mon + 1) + "月").ToStdString();
    case 'c': return Expected(alt ? SJ("%Y年%#m月%#d日 %H:%M:%S").ToStdString() : "%Y/%m/%d %H:%M:%S", t);
    case 'x': return Expected(alt ? SJ("%Y年%#m月%#d日").ToStdString() : "%Y/%m/%d", t);
    case 'X': return Expected("%H:%M:%S", t);
    case 'p': return CStringFromUtf8(t.tm_hour < 12 ? "午前" : "午後").ToStdString();
    case 'z':
    case 'Z': return t.tm_zone ? t.tm_zone : "";
    case '%': return "%";
    case 'd': case 'H': case 'I': case 'j': case 'm': case 'M': case 'S': case 'U': case 'w':
    case 'W': case 'y': case 'Y': {
        const char conversion[] = {'%', c, '\0'};
        return CNumber(conversion, t, alt);
    }
    default: return std::string();
    }
}

std::string Expected(const std::string& format, const std::tm& t) {
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        ++i;
        const bool alt = i < format.size() && format[i] == '#';
        if (alt) ++i;
        if (i >= format.size()) break;
        const char c = format[i];
        i += static_cast<std::size_t>(CharLen932(format.data() + i, static_cast<int>(format.size() - i)));
        out += Conversion(c, alt, t);
    }
    return out;
}

void FuzzHeaderFooter(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const int page = static_cast<int>(in.Byte() | (in.Byte() << 8));
    std::uint32_t seconds = 0;
    for (int i = 0; i < 4; ++i) seconds = seconds << 8 | in.Byte();
    const std::time_t now = std::time_t{946684800} + seconds % (std::time_t{100} * 366 * 86400);
    const std::string_view rest = in.Rest();
    const std::string text(rest.substr(0, rest.find('\0')));

    std::string withPage;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "&p") == 0) {
            withPage += std::to_string(page);
            i += 2;
            continue;
        }
        const std::size_t n = static_cast<std::size_t>(CharLen932(text.data() + i, static_cast<int>(text.size() - i)));
        withPage.append(text, i, n);
        i += n;
    }
    std::tm local{};
    FUZZ_CHECK(::localtime_r(&now, &local) != nullptr, "the local time");
    const std::string expected = Expected(withPage, local);
    const std::string printed = FormatHeaderFooter(CString(text), page, CTime(now)).ToStdString();
    FUZZ_CHECK(printed == expected, "printed\n" + quelt_fuzz::Hex(printed) + "\nby the rules\n" + quelt_fuzz::Hex(expected));
}

// The Part's examples and the conversions, worked out by hand.
void MakeHeaderFooterSeeds(std::vector<std::string>& seeds) {
    using quelt_fuzz::Literal;
    const std::string noon = Literal("\x0c\x00\x25\x39\x44\x30");  // page 12; 2019/10/16 03:00 UTC
    for (const char* text : {"&p", "%Y/%m/%d", "%%", "Page &p of %#d %B %A %p %I:%M", "%#c | %#x | %c | %x | %X",
                             "%j %U %W %w %y %z", "100% sure %", "%#", "%q%\x82\xa0&&pp", "\x81&p \x81%d"})
        seeds.push_back(noon + text);
}

}  // namespace

QUELT_FUZZ_TARGET(header_footer, FuzzHeaderFooter, MakeHeaderFooterSeeds);
