// The version check (CVersionInfo) over the maker's version file, through the fake HTTP file.
//
// Input: a flags byte (bit 0: the exchange fails; bit 1: the server answers with status 404;
// bits 2-3: the server setting: an address, none, an address with a final '/', an address that
// does not parse), a byte that moves the program file's time (in steps of 30 days around
// 2019/10/16 12:00), then the body of the version file.
//
// Promises: without a server nothing is asked; a download that fails or is refused finds no line; a
// body of ASCII text (no ESC or SO, which mark JIS) is the text less its CRs; the product line is
// the first line that begins with "QUELT,", its fields are the texts between its commas; a release
// date is taken exactly when the date rule takes it, with the same year, month and day; the check
// is newer exactly when the program file is older than the release day, and a failed check says so.
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "FuzzHttp.h"
#include "FuzzSupport.h"
#include "ProfileStore.h"
#include "VersionInfo.h"

namespace {

// The decimal value at the start of a text, 0 when it does not begin with digits (held at
// 100000, beyond any year the rule takes).
int LeadingNumber(const std::string& text) {
    int value = 0;
    for (std::size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), 100000);
    return value;
}

// The date rule: year, month and day the values at the start of the texts around the first and
// the last '/' (two different ones), 2000 < year, a real day of the month. The rule's upper year
// 2036 is the old 32-bit clock's; this program takes the years to 9999.
void CheckReleaseDate(const std::string& field) {
    CTime date;
    const BOOL taken = CVersionInfo::ParseReleaseDate(CString(field), date);
    std::size_t first = quelt_fuzz::FindChar932(field, '/'), last = first;
    for (std::size_t at = first; at != std::string::npos; at = quelt_fuzz::FindChar932(field, '/', at + 1)) last = at;
    if (first == std::string::npos || first == last) {
        FUZZ_CHECK(!taken, "a date without two '/' taken: " + field);
        return;
    }
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int y = LeadingNumber(field.substr(0, first)), m = LeadingNumber(field.substr(first + 1, last - first - 1)),
              d = LeadingNumber(field.substr(last + 1));
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const bool valid = y > 2000 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 &&
                       d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
    FUZZ_CHECK(taken == valid, std::string(taken ? "taken" : "refused") + " against the date rule: " + field);
    if (taken)
        FUZZ_CHECK(date.GetYear() == y && date.GetMonth() == m && date.GetDay() == d && date.GetHour() == 0 &&
                       date.GetMinute() == 0,
                   "the date taken is another day: " + field);
}

void FuzzVersionFile(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const unsigned flags = in.Byte();
    const int shift = static_cast<int>(in.Byte()) - 128;
    const std::string body(in.Rest());
    static const char* const kServers[] = {"https://www.example.com", "", "https://www.example.com/ ", "https://www.exa mple.com"};
    GetProfileStore().WriteProfileString("System", "VersionServer", kServers[(flags >> 2) & 3]);
    quelt_fuzz::SetHttpReplies({{(flags & 1) != 0, (flags & 2) ? 404u : 200u, body}});
    // The program file, written at a known time.
    ::mkdir((quelt_fuzz::WorkFolder() + "/program").c_str(), 0700);
    const std::string program = quelt_fuzz::WriteWorkFile("program/quelt", "");
    const std::time_t programTime = std::time_t{1571194800} + std::time_t{shift} * 30 * 86400;
    const utimbuf times{programTime, programTime};
    FUZZ_CHECK(::utime(program.c_str(), &times) == 0, "the program file's time");

    CVersionInfo info;
    const BOOL found = info.FindProductLine("QUELT");
    const auto& exchanges = quelt_fuzz::HttpExchanges();
    const unsigned server = (flags >> 2) & 3;
    if (server == 1 || server == 3) {
        FUZZ_CHECK(!found && exchanges.empty(), "a version file asked for without a usable server");
        FUZZ_CHECK((quelt_fuzz::Host().questions > 0) == (server == 3), "an address that does not parse is told");
        return;
    }
    FUZZ_CHECK(exchanges.size() == 1 && !exchanges[0].post &&
                   exchanges[0].url == "https://www.example.com:443/soft/verup.txt",
               "the version file asked for at " + (exchanges.empty() ? std::string("nothing") : exchanges[0].url));
    if (flags & 3) {
        FUZZ_CHECK(!found && info.GetText().IsEmpty(), "a failed download found a line");
        return;
    }
    const std::string text = info.GetText().ToStdString();
    // ESC and SO mark a JIS text (SO opens a run of half-width kana).
    const bool ascii = body.find_first_of(std::string("\0\x1b\x0e", 3)) == std::string::npos &&
                       std::all_of(body.begin(), body.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        std::string expected = body;
        std::erase(expected, '\r');
        FUZZ_CHECK(text == expected, "an ASCII version file read as other text");
    }
    FUZZ_CHECK(text.find_first_of(std::string("\r\0", 2)) == std::string::npos, "a CR or zero byte in the text");
    // The product line: the first line beginning with the word and a comma.
    std::string line;
    bool has = false;
    for (std::size_t start = 0; start <= text.size() && !has;) {
        std::size_t end = quelt_fuzz::FindChar932(text, '\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, 6, "QUELT,") == 0) {
            line = text.substr(start, end - start);
            has = true;
        }
        start = end + 1;
    }
    FUZZ_CHECK(found == has, "the product line found, or not, as the lines say");
    if (!found) return;
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t comma = quelt_fuzz::FindChar932(line, ',', start);
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    for (int n = 0; n < 5; ++n)
        FUZZ_CHECK(info.GetField(n).ToStdString() == (n < static_cast<int>(fields.size()) ? fields[n] : ""),
                   "field " + std::to_string(n));
    CheckReleaseDate(fields.size() > 2 ? fields[2] : "");

    // The check itself, against the program file's time.
    CTime release;
    const bool dated = info.GetReleaseDate(release);
    const int askedBefore = quelt_fuzz::Host().questions;
    quelt_fuzz::SetHttpReplies({{false, 200, body}});
    const CVersionInfo::Result result = CVersionInfo().CheckForNewVersion("QUELT");
    if (!dated) {
        FUZZ_CHECK(result == CVersionInfo::kFailed && quelt_fuzz::Host().questions > askedBefore,
                   "a version file without a release date is a failed check, told");
        return;
    }
    FUZZ_CHECK(result == (programTime < release.GetTime() ? CVersionInfo::kNewer : CVersionInfo::kNotNewer),
               "newer, or not, as the program file's time and the release day say");
}

// The Part's examples, worked out by hand.
void MakeVersionFileSeeds(std::vector<std::string>& seeds) {
    using quelt_fuzz::Literal;
    seeds.push_back(Literal("\x00\x80") + "QUELTX,9.9,2030/1/1,other\r\nQUELT,2.0,2019/10/17,fixes\r\n");
    seeds.push_back(Literal("\x00\x81") + "QUELT,2.0,2019/10/17,fixes");
    seeds.push_back(Literal("\x00\x80") + "QUELT,2.0,2000/1/1,old\nQUELT,3.0,2037/1/1,later\n");
    seeds.push_back(Literal("\x00\x80") + "QUELT,2.0,2019/13/1,x\n");
    seeds.push_back(Literal("\x00\x80") + "QUELT,2.0,2019/10,x\n");
    seeds.push_back(Literal("\x00\x80") + "QUELT,2.1,2020/2/30,a day that is none\n");
    seeds.push_back(Literal("\x00\x80") + "other,1\nQUELT,\x82\xa0,2021/04/01,\x90\x56\x82\xb5\x82\xa2\n");
    seeds.push_back(Literal("\x02\x80") + "Not Found");
    seeds.push_back(Literal("\x01\x80"));
    seeds.push_back(Literal("\x04\x80") + "QUELT,2.0,2019/10/17,fixes\n");
    seeds.push_back(Literal("\x0c\x80") + "QUELT,2.0,2019/10/17,fixes\n");
    seeds.push_back(Literal("\x08\x80") + "QUELT,2.0,2019/10/17,fixes\n");
}

}  // namespace

QUELT_FUZZ_TARGET(version_file, FuzzVersionFile, MakeVersionFileSeeds);
