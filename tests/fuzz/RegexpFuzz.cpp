// The regular-expression object, its code page 932 driver, and find conditions of every match
// type over a few cards.
//
// Input: a flags byte (bit 0 ignore case, bit 1 global, bits 2-5 the match type of the find
// condition, bits 6-7 its mark), the pattern, a 0 byte, the text, a 0 byte, the replacement.
// Promises: nothing escapes, a failed pattern says so, the same call gives the same answer.
#include "FuzzCards.h"
#include "RegExp.h"
#include "RegExpDriver.h"

namespace {

void FuzzRegExp(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const unsigned flags = in.Byte();
    const std::string_view pattern = in.Part();
    const std::string_view text = in.Part();
    const std::string_view replacement = in.Part();

    RegExp re;
    re.SetPattern(pattern);
    re.SetIgnoreCase(flags & 1);
    re.SetGlobal(flags & 2);
    const bool first = re.Test(text);
    FUZZ_CHECK(first == re.Test(text), "Test twice");
    FUZZ_CHECK(!first || !re.Failed(), "a match reported with a failure");
    std::string out;
    (void)re.Replace(text, replacement, out);

    CRegExpDriver driver;
    driver.SetPattern(CString(pattern));
    driver.SetIgnoreCase(flags & 1);
    driver.SetGlobal(flags & 2 ? TRUE : FALSE);
    const BOOL matched = driver.Test(CString(text));
    FUZZ_CHECK(matched == driver.Test(CString(text)), "driver Test twice");
    const CString replaced = driver.Replace(CString(text), CString(replacement));
    if (driver.GetStatus() != RegExpStatus::Ok) {
        FUZZ_CHECK(replaced == CString(text), "a failed replace changed the text");
        FUZZ_CHECK(!driver.GetErrorText().IsEmpty(), "a failure without a message");
    }

    // A find condition over cards holding the text.
    CQueltData data;
    std::string clip = "a,b\n";
    for (int i = 0; i < 3; ++i) {
        std::string value(text.substr(0, text.find_first_of(std::string_view("\0\r\n,\"", 5))));
        clip += value + "," + std::to_string(i) + "\n";
    }
    if (!data.LoadFromText(CString(clip), FALSE)) return;
    const int type = static_cast<int>((flags >> 2) & 15) % 11;
    data.SetFindCondition(static_cast<int>(flags >> 6) % 3 - 1, type, CString(pattern), 0);
    const int found = data.FindNext(0, TRUE);
    FUZZ_CHECK(found == data.FindNext(0, TRUE), "find twice");
    (void)data.FindPrevious(data.DisplayCardCount() - 1);
    quelt_fuzz::CheckConsistent(data, "after find");
}

// Hand-made inputs covering the main paths.
void MakeRegexpSeeds(std::vector<std::string>& seeds) {
    seeds.emplace_back("\x03" "a+b\x00xaab\x00<$&>", sizeof "\x03" "a+b\x00xaab\x00<$&>" - 1);
    seeds.emplace_back("\x00(\\\\d+)-(\\\\d+)\x00" "12-34\x00$2/$1", sizeof "\x00(\\\\d+)-(\\\\d+)\x00" "12-34\x00$2/$1" - 1);
    seeds.emplace_back("\x29^\xe3\x81\x82.*$\x00\x82\xa0\x82\xa2\x00", sizeof "\x29^\xe3\x81\x82.*$\x00\x82\xa0\x82\xa2\x00" - 1);
    seeds.emplace_back("\x01[\x00\x81\x5c]\x00\x81\x5c\x5c\x00x", sizeof "\x01[\x00\x81\x5c]\x00\x81\x5c\x5c\x00x" - 1);
    seeds.emplace_back("\x08" "abc\x00xabcx\x00", sizeof "\x08" "abc\x00xabcx\x00" - 1);
}

}  // namespace

QUELT_FUZZ_TARGET(regexp, FuzzRegExp, MakeRegexpSeeds);
