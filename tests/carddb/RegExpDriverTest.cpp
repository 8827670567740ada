#include <gtest/gtest.h>

#include <string>

#include "Codec932.h"
#include "RegExpDriver.h"
#include "TextSupport.h"

namespace {

// The kanji U+7E8A in its NEC-selected form and in its IBM form.
const std::string kNecLead = "\xED\x40";
const std::string kIbmForm = "\xFA\x5C";

struct DriverReplaceCase {
    CString pattern;
    CString source;
    CString replacement;
    CString result;
};

TEST(RegExpDriver, ReplaceKeepsTheBytesItDoesNotReplace) {
    const DriverReplaceCase cases[] = {
        // Both forms of the kanji outside the match stay as they were.
        {"b", CString(kNecLead + "abc" + kIbmForm), "X", CString(kNecLead + "aXc" + kIbmForm)},
        // ...also when copied by a group, by $& or by the text around the match, and when they
        // stand in the replacement.
        {"(.)b", CString("a" + kNecLead + "b"), "[$1]", CString("a[" + kNecLead + "]")},
        {"b", CString(kNecLead + "b" + kIbmForm), "<$`|$&|$'>",
         CString(kNecLead + "<" + kNecLead + "|b|" + kIbmForm + ">" + kIbmForm)},
        {"b", "abc", CString(kNecLead), CString("a" + kNecLead + "c")},
        // The pattern's kanji matches either form.
        {CString(kIbmForm), CString("x" + kNecLead + "y" + kIbmForm), "-", "x-y-"},
        // A trail byte that is a backslash belongs to its kanji (表 is 0x95 0x5C).
        {"\\\\", S("表\\表"), "/", S("表/表")},
        {S("表"), S("表\\"), "x", "x\\"},
        // One character is one code page 932 character, whatever its byte length.
        {"^(.)(.)(.)$", S("表ｱa"), "$3$2$1", S("aｱ表")},
        {"x*", S("表あ"), "-", S("-表-あ-")},
        {S("ｱ+"), S("xｱｱy"), "-", "x-y"},
        // Bytes the codec cannot read are kept as they are.
        {"a", "a\x95", "b", "b\x95"},
        {"a", "\x85\x40" "a", "b", "\x85\x40" "b"},
        // Runs of doubled quotes collapse before a character.
        {"\"\"*(.)", S("表\"\"b"), "\"$1", S("表\"b")},
        {"\"\"*(.)", S("a\"\"\"\"b"), "\"$1", S("a\"b")},
        {"\"\"*(.)", S("a\"\"\""), "\"$1", S("a\"\"")},
        // Groups in the replacement.
        {"(\\d+)", "a12b3", "[$1]", "a[12]b[3]"},
        {S("(東京)(都)"), S("東京都"), "$2$1$$", S("都東京$")},
        {"z", S("変わらない"), "y", S("変わらない")},
        {"", "", "x", "x"},
    };
    CRegExpDriver re;
    re.SetGlobal(TRUE);
    for (const DriverReplaceCase& c : cases) {
        re.SetPattern(c.pattern);
        const CString result = re.Replace(c.source, c.replacement);
        EXPECT_EQ(re.GetStatus(), RegExpStatus::Ok);
        EXPECT_EQ(result.ToStdString(), c.result.ToStdString())
            << CStringToUtf8(c.pattern) << " / " << CStringToUtf8(c.source);
    }
}

TEST(RegExpDriver, TestWithSettingsThatPersist) {
    CRegExpDriver re;
    re.SetPattern(S("^ＡＢ.Ｄ$"));
    re.SetGlobal(TRUE);
    EXPECT_TRUE(re.Test(S("ＡＢ表Ｄ")));
    EXPECT_FALSE(re.Test(S("ａｂ表ｄ")));
    re.SetIgnoreCase(TRUE);
    EXPECT_TRUE(re.Test(S("ａｂ表ｄ")));
    EXPECT_TRUE(re.Test(S("ａＢｃｄ")));  // the pattern and the case rule stay set
    EXPECT_FALSE(re.Test(S("ＡＢ\nＤ")));
    EXPECT_FALSE(re.Test("ABCD"));
    re.SetPattern("\\d");
    EXPECT_FALSE(re.Test(S("１")));
    EXPECT_TRUE(re.Test(S("表1")));
}

TEST(RegExpDriver, ErrorsLeaveTheTextAlone) {
    CRegExpDriver re;
    re.SetGlobal(TRUE);
    re.SetPattern(S("表("));
    EXPECT_FALSE(re.Test(S("表")));
    EXPECT_EQ(re.GetStatus(), RegExpStatus::InvalidPattern);
    EXPECT_FALSE(re.GetErrorText().IsEmpty());
    const CString source = S("表(");
    EXPECT_EQ(re.Replace(source, "x"), source);
    EXPECT_EQ(re.GetStatus(), RegExpStatus::InvalidPattern);

    re.SetPattern("(a+)+$");
    const CString runaway(std::string(30, 'a') + "b");
    EXPECT_FALSE(re.Test(runaway));
    EXPECT_EQ(re.GetStatus(), RegExpStatus::LimitReached);
    EXPECT_EQ(re.Replace(runaway, "x"), runaway);
    EXPECT_EQ(re.GetStatus(), RegExpStatus::LimitReached);
    EXPECT_FALSE(re.GetErrorText().IsEmpty());

    re.SetPattern("a");
    EXPECT_TRUE(re.Test(runaway));
    EXPECT_EQ(re.GetStatus(), RegExpStatus::Ok);
    EXPECT_TRUE(re.GetErrorText().IsEmpty());
}

}  // namespace
