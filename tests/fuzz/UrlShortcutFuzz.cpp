// Internet shortcut files read as text: the URL key of section [InternetShortcut] in Shift_JIS
// or UTF-8.
//
// Input: the file.
#include "FuzzSupport.h"
#include "UrlShortcut.h"

namespace {

void FuzzUrlShortcut(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    CString url = "kept";
    if (!ReadUrlShortcutText(text, url)) FUZZ_CHECK(url == "kept", "a failed read changed the address");
    else FUZZ_CHECK(!url.IsEmpty(), "an empty address read");
}

void MakeUrlShortcutSeeds(std::vector<std::string>& seeds) {
    seeds.emplace_back("[InternetShortcut]\r\nURL=http://example.com/\r\nIconIndex=0\r\n");
    seeds.emplace_back("\xEF\xBB\xBF[InternetShortcut]\nURL=http://\xE4\xBE\x8B.jp/\n");
    seeds.emplace_back("[DEFAULT]\r\nBASEURL=http://x/\r\n[InternetShortcut]\r\nURL=http://\x97\xe1.jp/\r\n");
}

}  // namespace

QUELT_FUZZ_TARGET(url_shortcut, FuzzUrlShortcut, MakeUrlShortcutSeeds);
