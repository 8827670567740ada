// Internet shortcut files read as text: the URL key of section [InternetShortcut], in Shift_JIS
// or UTF-8, with CR LF or LF line ends.
#include "UrlShortcut.h"

#include <gtest/gtest.h>

#include "Codec932.h"
#include "TempDir.h"

namespace {

TEST(UrlShortcutTest, ReadsTheUrlKeyOfItsSection) {
    struct Case {
        const char* what;
        const char* text;
        bool found;
        const char* url;  // UTF-8
    } cases[] = {
        {"CR LF", "[InternetShortcut]\r\nURL=http://example.com/a\r\n", true, "http://example.com/a"},
        {"key case and blanks", "[internetshortcut]\nurl = http://x/\n", true, "http://x/"},
        {"UTF-8", "\xEF\xBB\xBF[InternetShortcut]\nURL=http://例え.jp/\n", true, "http://例え.jp/"},
        {"UTF-8 without mark", "[InternetShortcut]\nURL=http://例え.jp/\n", true, "http://例え.jp/"},
        {"Shift_JIS", "[InternetShortcut]\nURL=http://\x97\xe1.jp/\n", true, "http://例.jp/"},
        {"URL in another section", "[Other]\nURL=http://no/\n[InternetShortcut]\nIconIndex=0\n", false, ""},
        {"no URL key", "[InternetShortcut]\nIconFile=x\n", false, ""},
        {"empty URL", "[InternetShortcut]\nURL=\n", false, ""},
        {"empty file", "", false, ""},
    };
    // url starts as "kept" so each case also checks that a failed read leaves it untouched. An
    // empty URL value counts as not found.
    for (const Case& c : cases) {
        CString url = "kept";
        EXPECT_EQ(ReadUrlShortcutText(c.text, url) != FALSE, c.found) << c.what;
        // The result is converted to UTF-8 for the comparison, so Shift_JIS and UTF-8 input must
        // yield the same text.
        EXPECT_EQ(CStringToUtf8(url), c.found ? c.url : "kept") << c.what;
    }
}

class UrlShortcutFileTest : public TempDirTest {};

TEST_F(UrlShortcutFileTest, AMissingFileOrFolderLeavesTheAddress) {
    Put(dir + "/a.url", "[InternetShortcut]\r\nURL=http://a/\r\n");
    CString url = "kept";
    // A missing file and a path that names a folder both fail without touching url. The later
    // success shows that the same variable is still written on a match.
    EXPECT_FALSE(ReadUrlShortcutFile(CString((dir + "/missing.url").c_str()), url));
    EXPECT_FALSE(ReadUrlShortcutFile(CString(dir.c_str()), url));
    EXPECT_EQ(url, "kept");
    EXPECT_TRUE(ReadUrlShortcutFile(CString((dir + "/a.url").c_str()), url));
    EXPECT_EQ(url, "http://a/");
}

}  // namespace
