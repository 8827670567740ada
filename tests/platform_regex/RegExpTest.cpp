#include <gtest/gtest.h>

#include <string>

#include "RegExp.h"

namespace {

struct TestCase {
    const char* pattern;
    bool ignoreCase;
    const char* text;
    bool matches;
};

TEST(RegExp, Dialect) {
    const TestCase cases[] = {
        // '.' takes CR but not LF.
        {"a.b", false, "a\rb", true},
        {"a.b", false, "a\nb", false},
        // '^' and '$' only at the ends of the whole text, never at a line break.
        {"^b", false, "a\nb", false},
        {"a$", false, "a\nb", false},
        {"a$", false, "a\n", false},
        {"b$", false, "a\nb", true},
        {"^a\\r$", false, "a\r", true},
        // ASCII classes.
        {"\\d", false, "7", true},
        {"\\d", false, "７", false},
        {"\\w", false, "_", true},
        {"\\w", false, "あé", false},
        {"\\s", false, "\t", true},
        {"\\s", false, "　", false},
        {"\\bb", false, "あb", true},
        {"\\Bb", false, "ab", true},
        // Character escapes; \u without four hex digits is the letter u.
        {"\\x41\\x2a", false, "A*", true},
        {"\\u3042\\u0041", false, "あA", true},
        {"^\\u12$", false, "u12", true},
        // Look-ahead and back-references (an unset group's reference matches empty).
        {"foo(?=bar)", false, "foobar", true},
        {"foo(?!bar)", false, "foobar", false},
        {"(\\w+) \\1", false, "to to", true},
        {"(\\w+) \\1", false, "to do", false},
        {"^(?:(x)|y)\\1z$", false, "yz", true},
        // Ignore-case folds ASCII and full-width Latin letters, but not width.
        {"abc", false, "ABC", false},
        {"abc", true, "xABCx", true},
        {"ａｂｃ", false, "ＡＢＣ", false},
        {"ａｂｃ", true, "ＡＢＣ", true},
        {"[ａ-ｚ]+", true, "ＱＵＥＬＴ", true},
        {"a", true, "ａ", false},
        // A quote left open and an extended-mode comment run to the pattern's end.
        {"a\\Q.(b", false, "xa.(b", true},
        {"a\\Q.(b", false, "xac(b", false},
        {"(?x) a b  # note", false, "ab", true},
        // Kanji and kana match themselves; the empty pattern matches everything.
        {"東京.*大阪", false, "東京と大阪", true},
        {"", false, "", true},
    };
    RegExp re;
    for (const TestCase& c : cases) {
        re.SetPattern(c.pattern);
        re.SetIgnoreCase(c.ignoreCase);
        EXPECT_EQ(re.Test(c.text), c.matches) << c.pattern << " / " << c.text;
        EXPECT_EQ(re.Status(), RegExpStatus::Ok) << c.pattern << ": " << re.ErrorText();
    }
}

struct ReplaceCase {
    const char* pattern;
    bool global;
    const char* text;
    const char* replacement;
    const char* result;
};

TEST(RegExp, Replace) {
    const ReplaceCase cases[] = {
        {"(\\d+)", true, "a12b3", "[$1]", "a[12]b[3]"},
        {"(\\d+)", false, "a12b3", "[$1]", "a[12]b3"},
        {"z", true, "abc", "-", "abc"},
        // Replacement groups.
        {"(a)(b)", true, "xaby", "$2$1", "xbay"},
        {"(a)(b)", true, "xaby", "<$&>", "x<ab>y"},
        {"(a)(b)", true, "xaby", "<$`|$'>", "x<x|y>y"},
        {"(a)(b)", true, "xaby", "$$1", "x$1y"},
        {"(a)(b)", true, "xaby", "$0$3$", "x$0$3$y"},
        {"(a)(b)", true, "xaby", "$x\\1\\", "x$x\\1\\y"},
        {"(a)(b)", true, "xaby", "$01$10", "xaa0y"},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", true, "abcdefghij", "$10$9", "ji"},
        {"(x)?b", true, "b", "[$1]", "[]"},
        // Lazy and greedy.
        {"<.+?>", true, "<a><b>", "X", "XX"},
        {"<.+>", true, "<a><b>", "X", "X"},
        // An empty match: the next search starts one character further.
        {"x*", true, "abc", "-", "-a-b-c-"},
        {"x*", false, "abc", "-", "-abc"},
        {"x*", true, "あい", "-", "-あ-い-"},
        {"\\b", true, "ab cd", "|", "|ab| |cd|"},
        {"a*", true, "baac", "-", "-b--c-"},
        {"$", true, "ab", "!", "ab!"},
        // Runs of doubled quotes collapse to one before a character.
        {"\"\"*(.)", true, "a\"\"b", "\"$1", "a\"b"},
        {"\"\"*(.)", true, "a\"\"\"\"b", "\"$1", "a\"b"},
        {"\"\"*(.)", true, "a\"\"\"", "\"$1", "a\"\""},
        {"\"\"*(.)", true, "a\"", "\"$1", "a\""},
    };
    RegExp re;
    for (const ReplaceCase& c : cases) {
        re.SetPattern(c.pattern);
        re.SetGlobal(c.global);
        std::string out;
        EXPECT_TRUE(re.Replace(c.text, c.replacement, out)) << re.ErrorText();
        EXPECT_EQ(out, c.result) << c.pattern << " / " << c.text << " / " << c.replacement;
    }
}

TEST(RegExp, InvalidPatternIsAnErrorResult) {
    RegExp re;
    re.SetPattern("ab(c");
    EXPECT_FALSE(re.Test("abc"));
    EXPECT_EQ(re.Status(), RegExpStatus::InvalidPattern);
    EXPECT_NE(re.ErrorText().find("5"), std::string::npos) << re.ErrorText();
    std::string out = "kept";
    EXPECT_FALSE(re.Replace("abc", "x", out));
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(re.Status(), RegExpStatus::InvalidPattern);

    re.SetPattern("b");
    EXPECT_TRUE(re.Test("abc"));
    EXPECT_EQ(re.Status(), RegExpStatus::Ok);
    EXPECT_TRUE(re.ErrorText().empty());

    for (const char* bad : {"a{2,1}", "[b-a]", "(?<=a+)b", "\\C", "*", "a\xFF"}) {
        re.SetPattern(bad);
        EXPECT_FALSE(re.Test("ab")) << bad;
        EXPECT_EQ(re.Status(), RegExpStatus::InvalidPattern) << bad;
    }
}

// Every kind of pattern a user can mistype is refused with a reason in Japanese, after the
// place (in characters, from 1) where the library found the fault: past the end of the pattern
// for what is missing there, else after the last character it read.
TEST(RegExp, ARejectedPatternIsToldInJapaneseAtItsPlace) {
    const std::string deep = std::string(300, '(') + std::string(300, ')');
    const struct {
        std::string pattern;
        const char* told;
    } cases[] = {
        {"ab(c", "（5文字目）: 「(」を閉じる「)」がありません"},
        {"あい(う", "（5文字目）: 「(」を閉じる「)」がありません"},  // characters, not bytes
        {"a)b", "（2文字目）: 「)」に対応する「(」がありません"},
        {"[abc", "（5文字目）: 「[」を閉じる「]」がありません"},
        {"[b-a]", "（4文字目）: 「[ ]」の範囲が、後の文字から書かれています"},
        {"[\\d-z]", "（4文字目）: 「[ ]」の範囲の指定が正しくありません"},
        {"[\\B]", "（3文字目）: 「[ ]」の中では使えない「\\」の指定があります"},
        {"a{2,1}", "（6文字目）: 「{ }」の回数が、大きい数から書かれています"},
        {"a{99999}", "（8文字目）: 「{ }」の回数が大きすぎます"},
        {"*a", "（1文字目）: 繰り返し（* + ? { }）の前に、繰り返すものがありません"},
        {"a\\", "（3文字目）: 最後の「\\」の後に文字がありません"},
        {"\\i", "（2文字目）: 「\\」の後の文字が使えません"},
        {"\\L", "（3文字目）: 「\\」の後の文字が使えません"},
        {"\\C", "（3文字目）: 「\\C」は使えません"},
        {"(?z)", "（3文字目）: 「(?」の後の文字が使えません"},
        {"(?#abc", "（7文字目）: 「(?#」の注釈を閉じる「)」がありません"},
        {"(?(1a)b)", "（5文字目）: 条件付きのグループ「(?(」の書き方が正しくありません"},
        {"\\2(a)", "（2文字目）: 参照しているグループがありません"},
        {"(?<=a+)b", "（1文字目）: 後読み「(?<=」「(?<!」の中は、長さの決まったものでなければなりません"},
        {"(?<1>a)", "（4文字目）: グループの名前の書き方が正しくありません"},
        {"(?<n>a)(?<n>b)", "（13文字目）: 同じ名前のグループが二つあります"},
        {"[:alpha:]", "（1文字目）: 「[:名前:]」は「[ ]」の中でだけ使えます"},
        {"[[:word2:]]", "（4文字目）: 「[:名前:]」の名前が正しくありません"},
        {"\\p{Nope}", "（9文字目）: 「\\p」「\\P」の文字の種類の指定が正しくありません"},
        {"(*NOPE)", "（7文字目）: 「(*」で始まる指定が正しくありません"},
        {deep, "（252文字目）: 括弧の入れ子が深すぎます"},
        {"a\xFF", "（2文字目）: 正しくない文字があります"},
        {"(?C256)", "（7文字目）: この書き方は使えません"},  // a reason the table does not name
    };
    RegExp re;
    for (const auto& c : cases) {
        re.SetPattern(c.pattern);
        EXPECT_FALSE(re.Test("abc"));
        EXPECT_EQ(re.Status(), RegExpStatus::InvalidPattern) << c.pattern;
        EXPECT_EQ(re.ErrorText(), std::string("正規表現が正しくありません") + c.told) << c.pattern;
    }
}

// A match given up is told in Japanese too: the limit it met, or a text the matcher refuses.
TEST(RegExp, AMatchGivenUpIsToldInJapanese) {
    std::string longText;
    for (int i = 0; i < 10000; ++i) longText += std::string(16, 'a') + "b";
    const struct {
        const char* pattern;
        std::string text;
        const char* told;
    } cases[] = {
        {"(a+)+$", std::string(30, 'a') + "b",
         "正規表現の照合が複雑すぎるため、途中で打ち切りました: 後戻りの回数が上限を超えました"},
        {"(a+)+$", longText, "正規表現の照合が複雑すぎるため、途中で打ち切りました: 時間がかかりすぎます"},
        {"a", "a\xFF", "正規表現で照合できませんでした: 検索する文字列に正しくない文字があります"},
    };
    RegExp re;
    for (const auto& c : cases) {
        re.SetPattern(c.pattern);
        EXPECT_FALSE(re.Test(c.text));
        EXPECT_EQ(re.ErrorText(), c.told) << c.pattern;
    }
}

TEST(RegExp, RunawayBacktrackingHitsTheLimit) {
    RegExp re;
    re.SetPattern("(a+)+$");
    re.SetGlobal(true);
    const std::string text = std::string(30, 'a') + "b";
    EXPECT_FALSE(re.Test(text));
    EXPECT_EQ(re.Status(), RegExpStatus::LimitReached);
    EXPECT_FALSE(re.ErrorText().empty());
    std::string out = "kept";
    EXPECT_FALSE(re.Replace(text, "x", out));
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(re.Status(), RegExpStatus::LimitReached);
    // The same pattern on a text it can settle is fine.
    EXPECT_TRUE(re.Test("aaaa"));
    EXPECT_EQ(re.Status(), RegExpStatus::Ok);
}

TEST(RegExp, LongTextsMatchInFull) {
    RegExp re;
    re.SetGlobal(true);
    std::string text(5000, 'x');
    text.replace(4000, 3, "ab1");
    re.SetPattern("(?<=a)b(\\d)$");
    EXPECT_FALSE(re.Test(text));
    re.SetPattern("(?<=a)b(\\d)");
    EXPECT_TRUE(re.Test(text));
    std::string out;
    EXPECT_TRUE(re.Replace(text + "ab2", "<$1>", out));
    EXPECT_EQ(out, std::string(4000, 'x') + "a<1>" + std::string(997, 'x') + "a<2>");
}

TEST(RegExp, LongRunawayTextsStopWithTheLimitError) {
    // Each start position stays under the match limit, but there are thousands of them.
    std::string text;
    for (int i = 0; i < 10000; ++i) text += std::string(16, 'a') + "b";
    RegExp re;
    re.SetPattern("(a+)+$");
    EXPECT_FALSE(re.Test(text));
    EXPECT_EQ(re.Status(), RegExpStatus::LimitReached);
    // Every match is found after much backtracking.
    re.SetPattern("(a+)+c|b");
    re.SetGlobal(true);
    std::string out = "kept";
    EXPECT_FALSE(re.Replace(text, "x", out));
    EXPECT_EQ(re.Status(), RegExpStatus::LimitReached);
    EXPECT_EQ(out, "kept");
}

TEST(RegExp, InvalidUtf8TextIsAnErrorResult) {
    RegExp re;
    re.SetPattern("a");
    EXPECT_FALSE(re.Test("a\xFF"));
    EXPECT_EQ(re.Status(), RegExpStatus::MatchError);
}

TEST(RegExp, SettingsPersist) {
    RegExp re;
    re.SetPattern("A");
    re.SetIgnoreCase(true);
    re.SetGlobal(true);
    EXPECT_TRUE(re.Test("a"));
    std::string out;
    EXPECT_TRUE(re.Replace("aA", "b", out));
    EXPECT_EQ(out, "bb");
    re.SetIgnoreCase(false);  // recompiles
    EXPECT_FALSE(re.Test("a"));
    EXPECT_EQ(re.Pattern(), "A");
    EXPECT_TRUE(re.Global());
}

}  // namespace
