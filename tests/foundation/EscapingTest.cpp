#include <gtest/gtest.h>

#include <string>

#include "Codec932.h"
#include "Escaping.h"
#include "Scramble.h"
#include "TextSupport.h"

namespace {

TEST(Escaping, UrlEncodeBuf) {
    CString out = "old content";
    UrlEncodeBuf("a b-c", out);
    EXPECT_EQ(out, "a%20b%2Dc");
    UrlEncodeBuf(S("あ"), out);  // 0x82 0xA0
    EXPECT_EQ(out, "%82%A0");
    UrlEncodeBuf("", out);
    EXPECT_EQ(out, "");
    const std::string big(100000, '/');
    UrlEncodeBuf(big.c_str(), out);
    EXPECT_EQ(out.GetLength(), 300000);
}

TEST(Escaping, EscapeXmlEntities) {
    EXPECT_EQ(EscapeXmlEntities("a&lt;b"), "a&amp;lt;b");
    EXPECT_EQ(EscapeXmlEntities("<a href=\"x\">'&'</a>"),
              "&lt;a href=&quot;x&quot;&gt;&apos;&amp;&apos;&lt;/a&gt;");
    EXPECT_EQ(EscapeXmlEntities(S("表")), S("表"));
}

TEST(Escaping, UnescapeBackslashes) {
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"\\b", ""},
        {"a\\\\nb", "a\\nb"},  // an escaped backslash, then n: no line break
        {"a\\nb", "a\r\nb"},
        {"\\t\\s", "\t "},
        {"\\\\\\n", "\\\r\n"},
        {"\\x\\", "\\x\\"},
        {"\\b\\b", "\\b\\b"},
        {"表\\n", "表\r\n"},  // 表 ends in 0x5C, which is no backslash
        {"表n", "表n"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(UnescapeBackslashes(S(c.text)), S(c.result)) << c.text;
    // Every byte value present leaves no free placeholder byte: the result is the same.
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    all = "\\\\n" + all;
    const CString result = UnescapeBackslashes(all.c_str());
    EXPECT_EQ(result.Left(2), "\\n");
}

TEST(Scramble, RoundTripsAndHidesTheText) {
    const int key[] = {3, 14, 15, 92, 65, 35, 89, 79};
    const CString texts[] = {"", "a", "password", S("パスワード表"), CString(std::string(600, 'x'))};
    for (const CString& text : texts) {
        const CString hex = ScrambleToHex(text, key, 8);
        EXPECT_EQ(hex.GetLength(), text.GetLength() * 4);
        for (const char c : hex.View()) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << hex;
        EXPECT_EQ(UnscrambleFromHex(hex, key, 8), text);
        if (!text.IsEmpty()) {
            EXPECT_EQ(hex.Find(text), -1);
        }
    }
    // Every byte value at every position round-trips, with keys of any size.
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const int bigKey[] = {-300, 1000, 7};
    EXPECT_EQ(UnscrambleFromHex(ScrambleToHex(all.c_str(), bigKey, 3), bigKey, 3), all.c_str());
    // Another key gives another text; no key at all still round-trips.
    const int other[] = {1, 2, 3};
    EXPECT_NE(ScrambleToHex("secret", key, 8), ScrambleToHex("secret", other, 3));
    EXPECT_EQ(UnscrambleFromHex(ScrambleToHex("secret", nullptr, 0), nullptr, 0), "secret");
}

TEST(Scramble, ByteLayout) {
    // One byte 'A' (0x41) with key 1 at position 0: n = 0x42, n XOR c = 0x03, written "4203"; the
    // halves are exchanged to "0342". No letters, so the permutation leaves it alone.
    const int key[] = {1};
    EXPECT_EQ(ScrambleToHex("A", key, 1), "0342");
    // Malformed input gives some text and no crash.
    EXPECT_EQ(UnscrambleFromHex("XYZ", key, 1).GetLength(), 0);
    EXPECT_EQ(UnscrambleFromHex("ZZZZZ", key, 1).GetLength(), 1);
}

}  // namespace
