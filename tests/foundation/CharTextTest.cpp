#include <gtest/gtest.h>

#include "CharText.h"
#include "Codec932.h"
#include "TextSupport.h"

namespace {

TEST(CharText, IsLeadByteAt) {
    const CString text = S("a表\\");  // 'a', 0x95 0x5C, '\'
    EXPECT_EQ(IsLeadByteAt(text, 0), 0);
    EXPECT_EQ(IsLeadByteAt(text, 1), 1);
    EXPECT_EQ(IsLeadByteAt(text, 2), 0);  // the trail byte 0x5C
    EXPECT_EQ(IsLeadByteAt(text, 3), 0);
    EXPECT_EQ(IsLeadByteAt(text, 4), -1);
    EXPECT_EQ(IsLeadByteAt(text, -1), -1);
    EXPECT_EQ(IsLeadByteAt("", 0), -1);
    // Read from the start: in 0x81 0x81 0x81 the second byte is a trail byte, the third a lead
    // byte at the end of the text, which stands alone.
    EXPECT_EQ(IsLeadByteAt("\x81\x81\x81", 1), 0);
    EXPECT_EQ(IsLeadByteAt("\x81\x81\x81", 2), 0);
}

TEST(CharText, GetLastChar) {
    const struct {
        CString text;
        CString last;
    } cases[] = {
        {"", ""},
        {"a", "a"},
        {"ab", "b"},
        {S("あ"), S("あ")},
        {S("aあ"), S("あ")},
        {S("表\\"), "\\"},               // the last two bytes 0x5C 0x5C are no character
        {CString("\x81\x81\x81"), "\x81"},  // a lone lead byte at the end
        {CString("\x81\x81\x81\x81"), "\x81\x81"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetLastChar(c.text), c.last) << c.text.GetString();
}

TEST(CharText, IsMailAddress) {
    const struct {
        const char* text;
        bool mail;
    } cases[] = {
        {"abc@example.jp", true},     {"a.b@example", false},       {"a b@example.jp", false},
        {"", false},                  {"abc", false},               {"a+b_c!#$%&'*/=?^{|}~@x.y", true},
        {"a@b@c.d", false},           {"a@b_c.d", false},           {"a@ex-ample.co.jp", true},
        {"日本@example.jp", false},   {"a\\b@x.y", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsMailAddress(S(c.text)), c.mail) << c.text;
}

}  // namespace
