/*
 * Checks the value utilities of the card data against fixed cases and against simple reference
 * forms. The utilities cover replacing inside values (plain or by regular expression, counting
 * only or storing, on listed or on all displayed cards), whole-value replacement, item references,
 * collapsing doubled quotes, lists of distinct values, grouping numbers, preview file paths, the
 * template card and card layouts. Each test fills a fresh CQueltData through the CardFixture
 * helpers, may hide cards, calls one utility and reads the values back. Two tests run seeded
 * random inputs: one checks quote collapsing against CRegExpDriver, the other checks distinct
 * lists against NaiveDistinct.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "CardDataSupport.h"
#include "Mbcs.h"
#include "RegExpDriver.h"

namespace {

class ValueUtilitiesTest : public CardFixture {};

// The kanji U+7E8A in its NEC-selected form (it has a second form in the 0xFA rows).
const std::string kNecForm = "\xED\x40";

// One ReplaceInItem case: the value goes into the second card, flags is stored as the fold flags,
// and result is the value after a storing call.
struct ReplaceCase {
    std::string value;  // code page 932
    std::string search;
    std::string replacement;
    bool regExp;
    int flags;
    std::string result;
};

TEST_F(ValueUtilitiesTest, ReplaceInItem) {
    const ReplaceCase cases[] = {
        {"aaa", "aa", "b", false, 255, "ba"},
        {"xyz", "aa", "b", false, 255, "xyz"},
        {"Aa", "a", "b", false, 255, "Ab"},  // plain replace is exact
        {B("表\\表"), "\\", "/", false, 255,
         B("表/表")},  // only the backslash, not the trail bytes
        {B("表"), "\\", "/", false, 255, B("表")},
        {B("ポ|"), "|", "!", false, 255, B("ポ!")},
        {"abc", "", "x", false, 255, "abc"},
        {"a12b3", "(\\d+)", "[$1]", true, 255, "a[12]b[3]"},
        {kNecForm + "abc", "b", "X", true, 255, kNecForm + "aXc"},
        {"AbA", "a", "x", true, 255, "xbx"},  // the case rule follows the fold flags
        {"AbA", "a", "x", true, 0, "AbA"},
        {B("表\\"), "\\\\", "/", true, 0, B("表/")},
    };
    // Card 0 holds "keep" and is never listed, so any change to it would show that the list of
    // display indices was ignored.
    for (const ReplaceCase& c : cases) {
        CQueltData data;
        FillColumn(data, {"keep", "x"});
        data.WritableCardAt(1)->SetValue(0, c.value.c_str());
        data.m_foldFlags = c.flags;
        // Only one card is listed, so the expected count is 1 or 0: for "aaa" with "aa" to "b" the
        // result "ba" differs, giving 1; for "xyz" nothing is found, giving 0.
        const int changed = c.value != c.result ? 1 : 0;
        CUIntArray second;
        second.Add(1);
        SCOPED_TRACE(U(c.value) + " / " + c.search);
        // The last argument FALSE makes this call count without storing; the next check sees the
        // old value still in place.
        EXPECT_EQ(data.ReplaceInItem(0, c.search.c_str(), c.replacement.c_str(), c.regExp, &second,
                                     FALSE),
                  changed);
        EXPECT_EQ(data.CardAt(1)->ValueView(0), c.value);  // only counted
        EXPECT_EQ(data.ReplaceInItem(0, c.search.c_str(), c.replacement.c_str(), c.regExp, &second),
                  changed);
        EXPECT_EQ(data.CardAt(1)->ValueView(0), c.result);
        EXPECT_EQ(data.CardAt(0)->ValueView(0), "keep");  // not listed
    }
    // Every displayed card when no list is given; hidden cards are left alone.
    CQueltData data;
    // With no list, the call works on displayed cards only: hidden card 2 keeps "a" while "a" and
    // "ba" become "c" and "bc", a count of 2.
    FillColumn(data, {"a", "ba", "a"});
    HidePositions(data, {2});
    EXPECT_EQ(data.ReplaceInItem(0, "a", "c", FALSE, nullptr), 2);
    EXPECT_EQ(AllValues(data), (std::vector<std::string>{"c", "bc", "a"}));
}

TEST_F(ValueUtilitiesTest, ReplaceWithAFailingPatternStoresNothing) {
    CQueltData data;
    FillColumn(data, {"aa", std::string(30, 'a') + "b"});
    // The nested quantifier backtracks without end on thirty a's followed by b, so matching stops
    // at the limit. The call returns -1 and stores nothing, even though "aa" on the first card had
    // matched.
    EXPECT_EQ(data.ReplaceInItem(0, "(a+)+$", "x", TRUE, nullptr), -1);
    EXPECT_EQ(data.GetMatchStatus(), RegExpStatus::LimitReached);
    EXPECT_EQ(AllValues(data)[0], "aa");  // the first card's new value was not stored
    // An unbalanced parenthesis fails as a pattern before any card is matched, again giving -1.
    EXPECT_EQ(data.ReplaceInItem(0, "(", "x", TRUE, nullptr), -1);
    EXPECT_EQ(data.GetMatchStatus(), RegExpStatus::InvalidPattern);
    // A later good pattern clears the error that the earlier calls left.
    EXPECT_EQ(data.ReplaceInItem(0, "^a", "x", TRUE, nullptr), 2);
    EXPECT_FALSE(data.HasMatchError());
}

// Several items at once: the values of every item are made before the first is stored, and the
// caller hears of it once, only when something will change.
TEST_F(ValueUtilitiesTest, ReplaceInItemsCallsBeforeStoringOnlyWhenSomethingChanges) {
    CQueltData data;
    // The header holds items a, b and c, followed by two cards; items 0 and 2 are chosen below, so
    // item 1 serves as the control.
    ASSERT_TRUE(data.LoadFromText("a,b,c\nxa,ya,za\nxb,aa,zz\n", FALSE));
    CUIntArray items;
    items.Add(0);
    items.Add(2);
    int calls = 0;
    std::vector<std::string> seenWhenCalled;
    auto before = [&] {
        ++calls;
        seenWhenCalled = AllValues(data, 0);
        return TRUE;
    };
    EXPECT_EQ(data.ReplaceInItems(items, "q", "-", FALSE, nullptr, before), 0);
    EXPECT_EQ(calls, 0) << "nothing to change: not called";

    // Only the first card changes, in items 0 and 2 ("xa" to "x-" and "za" to "z-"), so the count
    // of 2 counts values, not cards.
    EXPECT_EQ(data.ReplaceInItems(items, "a", "-", FALSE, nullptr, before), 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenWhenCalled, (std::vector<std::string>{"xa", "xb"})) << "called before storing";
    EXPECT_EQ(AllValues(data, 0), (std::vector<std::string>{"x-", "xb"}));
    EXPECT_EQ(AllValues(data, 1), (std::vector<std::string>{"ya", "aa"})) << "not chosen";
    EXPECT_EQ(AllValues(data, 2), (std::vector<std::string>{"z-", "zz"}));

    // A limit hit in the last item: nothing of the first is stored, and no call.
    CQueltData limit;
    ASSERT_TRUE(limit.LoadFromText(("a,b\naa," + std::string(30, 'a') + "b\n").c_str(), FALSE));
    CUIntArray both;
    both.Add(0);
    both.Add(1);
    calls = 0;
    // The first item would match "aa", but the limit hit in item 1 stops the whole call before the
    // callback, so item 0 keeps "aa".
    EXPECT_EQ(limit.ReplaceInItems(both, "(a+)+$", "x", TRUE, nullptr, before), -1);
    EXPECT_EQ(limit.GetMatchStatus(), RegExpStatus::LimitReached);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(AllValues(limit, 0), std::vector<std::string>{"aa"});

    // FALSE from the call stores nothing.
    CQueltData refused;
    FillColumn(refused, {"a"});
    CUIntArray first;
    first.Add(0);
    // The count still reports the one value that would change, but a FALSE answer from the
    // callback stops the store.
    EXPECT_EQ(refused.ReplaceInItems(first, "a", "b", FALSE, nullptr, [] { return FALSE; }), 1);
    EXPECT_EQ(AllValues(refused), std::vector<std::string>{"a"});
}

TEST_F(ValueUtilitiesTest, ReplaceEqualValues) {
    CQueltData data;
    FillColumn(data, {"abc", "ABC", "abc", "abcd"});
    CUIntArray first;
    first.Add(0);
    // Only whole values equal byte for byte are counted: "ABC" and "abcd" do not count, so the two
    // "abc" cards give 2, and nothing is stored.
    EXPECT_EQ(data.ReplaceEqualValues(0, "abc", "x", nullptr, FALSE), 2);
    // Replacing a value with the same text changes nothing and counts 0.
    EXPECT_EQ(data.ReplaceEqualValues(0, "abc", "abc", nullptr), 0);
    EXPECT_EQ(data.ReplaceEqualValues(0, "abc", "x", &first), 1);
    // The list held display index 0, which is already "x", so only card 2 is left to change.
    EXPECT_EQ(data.ReplaceEqualValues(0, "abc", "x", nullptr), 1);
    EXPECT_EQ(AllValues(data), (std::vector<std::string>{"x", "ABC", "x", "abcd"}));
}

TEST_F(ValueUtilitiesTest, ExpandItemReferences) {
    CQueltData data;
    // The header holds two items that begin with 名前, the second one being 名前], and card 0 holds a
    // reference text of its own in item 1.
    FillData(data, {"名前,住所,名前]", "山田,%[名前],x"});
    struct Case {
        const char* text;
        const char* expanded;
    };
    const Case cases[] = {
        {"%[名前]様", "山田様"},     {"%[不明]様", "%[不明]様"},
        {"%[住所]", "%[名前]"},  // an inserted value is not expanded again
        {"%%[名前]%[", "%山田%["},   {"%[名前", "%[名前"},
        {"%[名前]]", "山田]"},  // the first item that fits
        {"表%[名前]表", "表山田表"},
    };
    // The second argument selects card 0 as the source of the expanded values; "%%" gives one "%",
    // and an unknown item or an unclosed bracket is left as written.
    for (const Case& c : cases) {
        EXPECT_EQ(U(data.ExpandItemReferences(CStringFromUtf8(c.text), 0).View()), c.expanded)
            << c.text;
    }
}

TEST_F(ValueUtilitiesTest, CollapseDoubledQuotes) {
    struct Case {
        const char* value;
        const char* collapsed;
    };
    // A run of quotes followed by any character becomes one quote and that character. For a""" the
    // run needs a character after it, so the last quote takes that place and the result is a"". A
    // quote at the very end is left alone.
    const Case cases[] = {
        {"a\"\"b", "a\"b"},
        {"a\"\"\"\"b", "a\"b"},
        {"a\"\"\"", "a\"\""},
        {"a\"", "a\""},
        {"\"a\"", "\"a\""},
        {"\"\"\"\"", "\"\""},
        {"a\"\"\nb\"\"\r\n", "a\"\"\nb\"\r\n"},  // a line feed is no character for the pattern
        {"\"\"表\"\"", "\"表\"\""},
        {"", ""},
    };
    CQueltData data;
    std::vector<std::string> values;
    for (const Case& c : cases) values.push_back(c.value);
    FillColumn(data, values);
    HidePositions(data, {0});
    // The return equals the number of cards, hidden card 0 included, although values such as a"
    // and the empty value stay as they were.
    EXPECT_EQ(data.CollapseDoubledQuotes(), static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(U(data.GetAllCard(static_cast<int>(i))->ValueView(0)), cases[i].collapsed)
            << cases[i].value;
    }
}

TEST_F(ValueUtilitiesTest, CollapseDoubledQuotesIsTheReplaceOfItsPattern) {
    // The regular expression ""*(.) replaced globally by "$1, on random texts of quotes, line
    // breaks, letters and two-byte characters (whole, and a lead byte without its trail byte).
    static const char* const kPieces[] = {"\"", "\"",       "\"",   "a",        "\n",
                                          "\r", "\x95\x5C", "\x95", "\xED\x40", "\xB1"};
    // A fixed seed repeats the same 500 texts on every run; quotes fill three of the ten pieces so
    // that runs of quotes come up often.
    std::mt19937 rng(3);
    CRegExpDriver re;
    re.SetPattern("\"\"*(.)");
    re.SetGlobal(TRUE);
    for (int round = 0; round < 500; ++round) {
        std::string value;
        const int n = static_cast<int>(rng() % 10);
        for (int k = 0; k < n; ++k) value += kPieces[rng() % 10];
        CQueltData data;
        ASSERT_TRUE(data.LoadFromText("v\n", FALSE));
        data.WritableCardAt(0)->SetValue(0, value.c_str());
        data.CollapseDoubledQuotes();
        const CString expected = re.Replace(CString(value), "\"$1");
        ASSERT_EQ(re.GetStatus(), RegExpStatus::Ok);
        EXPECT_EQ(data.CardAt(0)->ValueView(0), expected.View());
    }
}

// The mode decides the order of the list: 0 sorts it and drops repeats whatever the distinct flag
// says, 1 walks the cards from last to first, 2 walks them first to last, and 3 lists nothing.
// Empty values are never listed, and the "left over" entry shows that the output is cleared first.
TEST_F(ValueUtilitiesTest, CollectDistinctValues) {
    struct Case {
        std::vector<std::string> values;
        int mode;
        bool distinct;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {{"b", "A", "a", "c"}, 0, false, {"A", "b", "c"}},
        {{"x", "y", "x"}, 1, true, {"x", "y"}},
        {{"x", "y", "", "x"}, 2, false, {"x", "y", "x"}},
        {{"x", "y", "", "x"}, 1, false, {"x", "y", "x"}},
        {{"ab", "AB", "aB"}, 2, true, {"ab"}},
        {{"ａ", "Ａ", "a"}, 2, true, {"ａ", "Ａ", "a"}},  // only ASCII case is ignored
        {{"b", "ａ", "Ａ", "a"},
         0,
         false,
         {"a", "b", "ａ", "Ａ"}},  // ...while the order folds both
        {{"x"}, 3, false, {}},
    };
    for (const Case& c : cases) {
        CQueltData data;
        FillColumn(data, c.values);
        CStringArray out;
        out.Add("left over");
        data.CollectDistinctValues(0, out, c.mode, c.distinct);
        std::vector<std::string> listed;
        for (int i = 0; i < out.GetSize(); ++i) listed.push_back(U(out[i].View()));
        EXPECT_EQ(listed, c.listed) << c.mode;
    }
}

// Equal when ASCII letters are compared without case, character by character.
bool AsciiNoCaseEqual(std::string_view a, std::string_view b) {
    // The walk goes by CharLen932 so that a two-byte character is compared whole; a trail byte
    // that looks like an ASCII letter is never case-folded.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size();) {
        const int n = CharLen932(a.data() + i, static_cast<int>(a.size() - i));
        if (n == 2) {
            if (a.substr(i, 2) != b.substr(i, 2)) return false;
        } else if (std::toupper(static_cast<unsigned char>(a[i])) !=
                   std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
        i += static_cast<std::size_t>(n);
    }
    return true;
}

// The list built by inserting one value at a time, as a check of the hashed form.
std::vector<std::string> NaiveDistinct(const CQueltData& data, int mode, bool distinct) {
    std::vector<CString> list;
    const int n = data.DisplayCardCount();
    for (int k = 0; k < n; ++k) {
        // Mode 1 reads the displayed cards from last to first, so the list holds values in reverse
        // file order.
        const CString v(data.CardAt(mode == 1 ? n - 1 - k : k)->ValueView(0));
        if (v.IsEmpty()) continue;
        const bool seen = std::any_of(list.begin(), list.end(), [&](const CString& e) {
            return AsciiNoCaseEqual(e.View(), v.View());
        });
        // The first value seen among those equal without case is the one kept.
        if (seen && (mode == 0 || distinct)) continue;
        if (mode == 0) {
            // The value is put before the first entry that compares greater without case, so equal
            // entries keep the order they were seen in.
            auto at = std::find_if(list.begin(), list.end(),
                                   [&](const CString& e) { return e.CompareNoCase(v) > 0; });
            list.insert(at, v);
        } else {
            list.push_back(v);
        }
    }
    std::vector<std::string> out;
    for (const CString& v : list) out.push_back(v.ToStdString());
    return out;
}

TEST_F(ValueUtilitiesTest, DistinctValuesEqualTheInsertionList) {
    static const char* const kValues[] = {"a", "A", "b", "B",  "ab", "aB",
                                          "",  "c", "ｱ", "ア", "ａ", "Ａ"};
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> values;
        const int n = static_cast<int>(rng() % 12);
        for (int k = 0; k < n; ++k) values.push_back(kValues[rng() % 12]);
        CQueltData data;
        FillColumn(data, values);
        const int mode = static_cast<int>(rng() % 3);
        const bool distinct = rng() % 2;
        CStringArray out;
        data.CollectDistinctValues(0, out, mode, distinct);
        std::vector<std::string> got;
        for (int i = 0; i < out.GetSize(); ++i) got.push_back(out[i].ToStdString());
        EXPECT_EQ(got, NaiveDistinct(data, mode, distinct));
    }
}

TEST_F(ValueUtilitiesTest, InsertThousandsSeparators) {
    struct Case {
        const char* text;
        const char* grouped;
    };
    // Existing commas are dropped and the digits regrouped, so "12,34" becomes "1,234"; only the
    // integer digits are grouped. A letter or a space inside the digits, or full-width digits,
    // leave the text as given.
    const Case cases[] = {
        {"1234567.891", "1,234,567.891"},
        {"-1234", "-1,234"},
        {"12,34", "1,234"},
        {"12a4", "12a4"},
        {"\\1234", "\\1,234"},
        {"($1234567)", "($1,234,567)"},
        {"123", "123"},
        {"0.12345", "0.12345"},
        {"1 234", "1 234"},
        {"１２３４", "１２３４"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U(CQueltData::InsertThousandsSeparators(CStringFromUtf8(c.text)).View()),
                  c.grouped)
            << c.text;
    }
}

TEST_F(ValueUtilitiesTest, FormatNumber) {
    CQueltData data;
    data.m_calcComma = 0;
    // With m_calcComma at 0 there is no grouping; one third shows ten decimals.
    EXPECT_EQ(data.FormatNumber(1234567.5), "1234567.5");
    EXPECT_EQ(data.FormatNumber(1.0 / 3), "0.3333333333");
    data.m_calcComma = 1;
    EXPECT_EQ(data.FormatNumber(-1234567.5), "-1,234,567.5");
}

TEST_F(ValueUtilitiesTest, PreviewFiles) {
    struct Case {
        const char* value;
        const char* dir;
        const char* base;
        const char* path;
    };
    // A value that is absolute, a drive path or a share path is kept as written. Otherwise the
    // value is joined to the preview folder, or, when that folder is empty, to the base.
    // Backslashes become slashes, surrounding quotes are dropped and ".." parts are resolved,
    // unless they would go above the root, in which case the value is kept.
    const Case cases[] = {
        {"a.jpg", "/img", "", "/img/a.jpg"},
        {"a.jpg", "/img/", "/docs", "/img/a.jpg"},
        {"sub\\a.jpg", "/img", "", "/img/sub/a.jpg"},
        {"/b.jpg", "/img", "/docs", "/b.jpg"},
        {"D:\\b.jpg", "/img", "", "D:\\b.jpg"},
        {"\\\\server\\b.jpg", "", "/docs", "\\\\server\\b.jpg"},
        {"\"a.jpg\"", "/img", "", "/img/a.jpg"},
        {"a.jpg", "", "/docs/x", "/docs/x/a.jpg"},
        {"./a.jpg", "", "/docs/x/", "/docs/x/a.jpg"},
        {"../c/a.jpg", "", "/docs/x", "/docs/c/a.jpg"},
        {"..\\..\\a.jpg", "", "/docs/x", "/a.jpg"},
        {"../../../a.jpg", "", "/docs/x", "../../../a.jpg"},  // above the root
        {"a.jpg", "", "", "a.jpg"},
        {"表\\a.jpg", "/img", "", "/img/表/a.jpg"},
        {"ソ.jpg", "/img表", "", "/img表/ソ.jpg"},  // ソ and 表 end in the byte of '\'
        // A relative folder is in the card file's folder, never in the working folder.
        {"a.jpg", "img", "/docs", "/cards/img/a.jpg"},
        {"sub\\a.jpg", "img\\2024\\", "", "/cards/img/2024/sub/a.jpg"},
        {"a.jpg", "..\\pics", "", "/pics/a.jpg"},
        {"a.jpg", "./img", "", "/cards/img/a.jpg"},
    };
    for (const Case& c : cases) {
        CQueltData data;
        FillData(data, {"img,file", "x,y"});
        data.SetFilePath("/cards/x.csv");
        data.WritableCardAt(0)->SetValue(1, CStringFromUtf8(c.value));
        CItemProperty& prop = data.m_header.GetItemProperty(0);
        prop.m_previewItem = 1;
        prop.m_previewDir = CStringFromUtf8(c.dir);
        EXPECT_EQ(U(data.GetPreviewFilePath(0, 0, CStringFromUtf8(c.base)).View()), c.path)
            << c.value;
    }
    CQueltData data;
    FillData(data, {"img,file", "x,a.jpg"});
    // A preview item of -1 gives an empty path, and SetPreviewFileName returns -1.
    data.m_header.GetItemProperty(0).m_previewItem = -1;
    EXPECT_TRUE(data.GetPreviewFilePath(0, 0, "/docs").IsEmpty());
    EXPECT_EQ(data.SetPreviewFileName(0, 0, "b.jpg"), -1);
    // Item 2 lies past the two items, so the path is empty, yet SetPreviewFileName still returns
    // the item number 2.
    data.m_header.GetItemProperty(0).m_previewItem = 2;
    EXPECT_TRUE(data.GetPreviewFilePath(0, 0, "/docs").IsEmpty());
    EXPECT_EQ(data.SetPreviewFileName(0, 0, "b.jpg"), 2);
    data.m_header.GetItemProperty(0).m_previewItem = 1;
    EXPECT_EQ(data.SetPreviewFileName(0, 0, "b.jpg"), 1);
    EXPECT_EQ(data.CardAt(0)->ValueView(1), "b.jpg");
}

TEST_F(ValueUtilitiesTest, TemplateCardAndCardLayouts) {
    CQueltData data;
    FillData(data, {"a,b", "1,2", "3,4"});
    // The later call decides, so the template holds the values of card 0, and setting it also
    // turns on m_useTemplate.
    data.SetTemplateCard(1);
    data.SetTemplateCard(0);
    ASSERT_TRUE(data.m_property.m_templateCard);
    EXPECT_EQ(Values(*data.m_property.m_templateCard), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(data.m_property.m_useTemplate, 1);

    CFormSet* layout = new CFormSet;
    CItemProperty wide;
    wide.m_rect = CRect(1, 2, 30, 40);
    wide.m_calcString = "not a layout";
    layout->Add(wide);
    data.m_property.m_formSet.Add(layout);
    // Only one layout is present, so index 1 is refused.
    EXPECT_FALSE(data.ApplyFormSet(1));
    EXPECT_TRUE(data.ApplyFormSet(0));
    EXPECT_EQ(data.m_header.GetItemProperty(0).m_rect, CRect(1, 2, 30, 40));
    // Applying a layout takes the rectangle of each item but not its calculation text; item 1,
    // which is not in the layout, keeps an empty rectangle.
    EXPECT_TRUE(data.m_header.GetItemProperty(0).m_calcString.IsEmpty());
    EXPECT_EQ(data.m_header.GetItemProperty(1).m_rect, CRect());
}

}  // namespace
