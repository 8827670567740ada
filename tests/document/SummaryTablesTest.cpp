// Aggregation and cross tabulation compared with tables worked out by hand, their key lengths
// and item limits, and both compared on random files with the linear search over card data that
// finds each key with the "equal" find and grows the result item by item.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "../platform_core/ProfileFixture.h"
#include "Aggregation.h"
#include "CrossTabulation.h"
#include "FoldedKeyIndex.h"
#include "NumberText.h"
#include "SumDlg.h"
#include "SummarySupport.h"
#include "TextFold.h"

namespace {

// Each helper loads the comma text into a fresh source, builds into a fresh result and returns the
// result as a header-first table, so a case's settings never reach the next case through shared
// card data.
class Summaries : public ProfileFixture {
protected:
    // The return value of Build is not checked here, unlike in Cross, so a refused aggregation
    // shows up only as a table that differs from the expected one.
    TextTable Aggregate(const std::string& cards, const CAggregation& how) {
        CQueltData source;
        LoadCards(source, cards);
        CQueltData result;
        how.Build(source, result);
        return TableOf(result);
    }
    // Besides the table, every cross result is expected to be built and to carry m_fixed set to 1.
    TextTable Cross(const std::string& cards, const CCrossTabulation& how) {
        CQueltData source;
        LoadCards(source, cards);
        CQueltData result;
        EXPECT_TRUE(how.Build(source, result));
        EXPECT_EQ(result.m_property.m_fixed, 1);
        return TableOf(result);
    }
};

// Ratios are off and no value items are set, so the expected result has just the key and the 件数
// count column.
CAggregation CountBy(int key, int length) {
    CAggregation a;
    a.m_keyItem = key;
    a.m_keyLength = length;
    a.m_ratios = false;
    return a;
}

// These cases show where reading differs from plain atoi: empty text gives -1, which means no cut.
// Text with no digits gives 0, leading spaces are skipped, and a number too large for an int is
// held at 2147483647.
TEST(SummaryKeys, KeyLengthsAreReadAsAtoiReadsThem) {
    const struct {
        const char* typed;
        int length;
    } cases[] = {{"", -1}, {"-1", -1}, {"2", 2}, {"0", 0}, {"abc", 0}, {"  3", 3}, {"-5", -5},
                 {"99999999999", 2147483647}};
    for (const auto& c : cases) EXPECT_EQ(CFoldedKeyIndex::ReadKeyLength(c.typed), c.length) << c.typed;
}

// Only -1 keeps the whole key, while 0 and other negatives give an empty key. In these cases a
// full-width kana counts as two units and a half-width kana as one, so "aあ" cut at 2 drops the
// kana instead of splitting it.
TEST(SummaryKeys, AKeyIsCutWithoutSplittingACharacter) {
    const struct {
        const char* key;
        int length;
        const char* cut;
    } cases[] = {{"AB1", 2, "AB"},   {"AB1", -1, "AB1"}, {"AB1", 0, ""},      {"AB1", -7, ""},
                 {"AB1", 9, "AB1"},  {"あいう", 3, "あ"}, {"あいう", 4, "あい"}, {"aあ", 2, "a"},
                 {"ｱｲｳ", 2, "ｱｲ"}};
    for (const auto& c : cases) {
        const CString key = S(c.key);
        EXPECT_EQ(U(CString(CFoldedKeyIndex::CutKey(key.View(), c.length))), c.cut) << c.key << " " << c.length;
    }
}

// Find returns the index of the key the text folds to and sets added only when that key is new.
// Under FOLD_ALL the three kana forms share index 0 and the two letter forms index 1, while the
// index with no flags gives each text its own index 0 to 4.
TEST(SummaryKeys, KeysEqualUnderTheFoldFlagsAreOneKey) {
    CFoldedKeyIndex all(FOLD_ALL);
    CFoldedKeyIndex none(0);
    const char* const keys[] = {"ｶﾞｯｺｳ", "がっこう", "ガツコウ", "abc", "ＡＢＣ"};
    const int folded[] = {0, 0, 0, 1, 1};  // two keys under every flag, five without folding
    for (int i = 0; i < 5; ++i) {
        const CString k = S(keys[i]);
        bool added = false;
        EXPECT_EQ(all.Find(k.View(), added), folded[i]) << keys[i];
        EXPECT_EQ(added, i == 0 || i == 3);
        EXPECT_EQ(none.Find(k.View(), added), i);
    }
    EXPECT_EQ(all.GetCount(), 2);
    EXPECT_LT(all.Compare(1, 0), 0);  // letters before kana
    EXPECT_GT(none.Compare(0, 3), 0);
}

// ---- Aggregation -------------------------------------------------------------------------------

TEST_F(Summaries, KeyLengthsCutTheKeys) {
    // "2" groups AB1 and AB2 under AB, "0" and "abc" both read as 0 and put all three cards under
    // the empty key, and "" and "-1" both read as -1 and keep the keys whole.
    const std::string cards = "code\nAB1\nAB2\nCD1\n";
    const struct {
        const char* typed;
        TextTable rows;
    } cases[] = {
        {"2", {{"code", "件数"}, {"AB", "2"}, {"CD", "1"}}},
        {"0", {{"code", "件数"}, {"", "3"}}},
        {"abc", {{"code", "件数"}, {"", "3"}}},
        {"", {{"code", "件数"}, {"AB1", "1"}, {"AB2", "1"}, {"CD1", "1"}}},
        {"-1", {{"code", "件数"}, {"AB1", "1"}, {"AB2", "1"}, {"CD1", "1"}}},
    };
    // Each typed length passes through ReadKeyLength, as a typed entry would. In the check below,
    // a cut at 5 would split う in あいう (six units), so the key stays あい and joins あいえ, while あか
    // (four units) stays whole.
    for (const auto& c : cases)
        EXPECT_EQ(Aggregate(cards, CountBy(0, CFoldedKeyIndex::ReadKeyLength(c.typed))), c.rows) << c.typed;
    // A cut that would split a character keeps it whole or leaves it out.
    EXPECT_EQ(Aggregate("k\nあいう\nあいえ\nあか\n", CountBy(0, 5)),
              (TextTable{{"k", "件数"}, {"あい", "2"}, {"あか", "1"}}));
}

// Under the default fold abc, ＡＢＣ and Abc make one row of count 3 shown as abc, and ｶﾞ and ガ make
// one row of 2; the larger count comes first.
TEST_F(Summaries, KeysDifferingInCaseOrWidthAreOneRowShowingTheFirstForm) {
    const std::string cards = "k\nabc\nＡＢＣ\nAbc\nｶﾞ\nガ\n";
    EXPECT_EQ(Aggregate(cards, CountBy(0, -1)), (TextTable{{"k", "件数"}, {"abc", "3"}, {"ｶﾞ", "2"}}));
    // Without folding (System\Compare 0) every form is a key of its own.
    Store().WriteProfileInt("System", "Compare", 0);
    // Six rows means the header plus the five cards, each its own key.
    EXPECT_EQ(Aggregate(cards, CountBy(0, -1)).size(), 6u);
}

// Worked figures for x: count 2 of 4 is 50.0%, p sum 1+2=3 of a p total of 13 is 23.1% with
// average 3/2=1.50, and q sum 40 of 61 is 65.6%.
TEST_F(Summaries, ColumnsOfRatiosAndAveragesFollowTheirSourceColumns) {
    const std::string cards = "k,p,q\nx,1,10\ny,5,20\nx,2,30\nz,5,1\n";
    CAggregation a;
    a.m_valueItems = {1, 2};
    a.m_averages = true;
    // Sorted by the count's ratio (item 2); y and z stay in the order first met.
    EXPECT_EQ(Aggregate(cards, a),
              (TextTable{{"k", "件数", "件数割合", "p", "p割合", "p平均", "q", "q割合", "q平均"},
                         {"x", "2", "50.0%", "3", "23.1%", "1.50", "40", "65.6%", "20.00"},
                         {"y", "1", "25.0%", "5", "38.5%", "5.00", "20", "32.8%", "20.00"},
                         {"z", "1", "25.0%", "5", "38.5%", "5.00", "1", "1.6%", "1.00"}}));
    // Without ratios item 2 is the first sum.
    a.m_ratios = false;
    // Sorting by p sums puts y (5) and z (5) before x (3), with y and z in the order they were
    // first met.
    EXPECT_EQ(Aggregate(cards, a), (TextTable{{"k", "件数", "p", "p平均", "q", "q平均"},
                                              {"y", "1", "5", "5.00", "20", "20.00"},
                                              {"z", "1", "5", "5.00", "1", "1.00"},
                                              {"x", "2", "3", "1.50", "40", "20.00"}}));
    a.m_ratios = true;
    a.m_averages = false;
    // Seven items: key, count, count ratio, then a sum and a ratio for each of p and q, the number
    // ResultItemCount reports.
    EXPECT_EQ(Aggregate(cards, a)[0], (std::vector<std::string>{"k", "件数", "件数割合", "p", "p割合", "q", "q割合"}));
    EXPECT_EQ(a.ResultItemCount(), 7);
}

// Over many cards the scan runs beside the window: the same table, every figure times the
// copies.
TEST_F(Summaries, ManyCardsGiveTheTableOfOneCopyTimesTheCopies) {
    // 15000 copies of the four cards make 60000 cards. x's q sum is 40 × 15000 = 600000, while the
    // ratios and averages match the single copy.
    std::string cards = "k,p,q\n";
    for (int i = 0; i < 15000; ++i) cards += "x,1,10\ny,5,20\nx,2,30\nz,5,1\n";
    CAggregation a;
    a.m_valueItems = {1, 2};
    a.m_averages = true;
    EXPECT_EQ(Aggregate(cards, a),
              (TextTable{{"k", "件数", "件数割合", "p", "p割合", "p平均", "q", "q割合", "q平均"},
                         {"x", "30000", "50.0%", "45000", "23.1%", "1.50", "600000", "65.6%", "20.00"},
                         {"y", "15000", "25.0%", "75000", "38.5%", "5.00", "300000", "32.8%", "20.00"},
                         {"z", "15000", "25.0%", "75000", "38.5%", "5.00", "15000", "1.6%", "1.00"}}));
    // Cross of k by p summing q: x's cards with p 1 sum 10 × 15000 = 150000. Columns appear in the
    // order first met (1, 5, 2), and with zero off cells that no card reaches stay empty.
    CCrossTabulation c;
    c.m_rowItem = 0;
    c.m_columnItem = 1;
    c.m_valueItem = 2;
    c.m_totalRow = false;
    c.m_totalColumn = false;
    c.m_zero = false;
    EXPECT_EQ(Cross(cards, c), (TextTable{{"k", "1", "5", "2"},
                                          {"x", "150000", "", "450000"},
                                          {"y", "", "300000", ""},
                                          {"z", "", "15000", ""}}));
}

// The p total is -1 + 1 + 0 = 0, with "abc" read as 0, so no p ratio is written; the count total
// of 3 still gives 33.3% each.
TEST_F(Summaries, RatiosOfATotalNotAbove0StayEmptyAndTextsCountAsParseNumberReadsThem) {
    CAggregation a;
    a.m_valueItems = {1};
    EXPECT_EQ(Aggregate("k,p\na,-1\nb,1\nc,abc\n", a),
              (TextTable{{"k", "件数", "件数割合", "p", "p割合"},
                         {"a", "1", "33.3%", "-1", ""},
                         {"b", "1", "33.3%", "1", ""},
                         {"c", "1", "33.3%", "0", ""}}));
    // Sums are written as numbers are, and each addition reads the written text back.
    a.m_ratios = false;
    // "1,000" reads as 1000, and each re-read running sum gives 1000.3 for a. For b the expected
    // 2.23456789 follows from the written first value reading back as 1.23456789 before 1 is
    // added.
    EXPECT_EQ(Aggregate("k,p\na,\"1,000\"\na,0.1\na,0.2\nb,12345678901\nb,1\n", a),
              (TextTable{{"k", "件数", "p"}, {"a", "3", "1000.3"}, {"b", "2", "2.23456789"}}));
}

// Trace of the sum: the first run of nines is written as "1e+100", which reads back as 1. Adding
// the second gives about 1e100, written again as "1e+100". Reading that back as 1 and adding
// "1e308" read as 1 gives 2, and the average is 2/3 = 0.67.
TEST_F(Summaries, NumbersAsLargeAsTheyComeStayFinite) {
    // ParseNumber reads at most 100 bytes: 1e100 is as large as a value gets, and a written
    // "1e+100" reads back as 1, as does "1e308".
    const std::string nines(100, '9');
    CAggregation a;
    a.m_ratios = false;
    a.m_averages = true;
    a.m_valueItems = {1};
    EXPECT_EQ(Aggregate("k,p\na," + nines + "\na," + nines + "\na,1e308\n", a),
              (TextTable{{"k", "件数", "p", "p平均"}, {"a", "3", "2", "0.67"}}));
    // Statistics that overflow are written as FormatNumber writes infinity.
    CQueltData data;
    // The statistics fields receive texts for the values passed in; the ones given infinity come
    // out as "inf".
    CString texts[CSumDlg::kFieldCount];
    const double inf = HUGE_VAL;
    CSumDlg::StatisticsTexts(data, 2, inf, inf, 1, inf, true, texts);
    EXPECT_EQ(texts[0], "inf");
    EXPECT_EQ(texts[1], "inf");
    EXPECT_EQ(texts[5], "inf");
    EXPECT_EQ(texts[6], "2");
}

// With ratios and averages off the result is key + count + one column per value item: 298 items
// make 300 and one more makes 301. With both on it is key, count and count ratio plus three per
// value item, so 99 items make 3 + 297 = 300.
TEST_F(Summaries, AFileOfThreeHundredItemsFitsOnlyWhenTheColumnsDo) {
    CAggregation a;
    a.m_ratios = false;
    a.m_valueItems.assign(298, 1);
    EXPECT_EQ(a.ResultItemCount(), 300);
    a.m_valueItems.push_back(1);
    EXPECT_EQ(a.ResultItemCount(), 301);
    a.m_ratios = true;
    a.m_averages = true;
    a.m_valueItems.assign(99, 1);
    EXPECT_EQ(a.ResultItemCount(), 300);
}

// ---- Cross tabulation ------------------------------------------------------------------------

const char kCrossCards[] = "row,col,val\nb,X,1\na,Y,2\nb,Y,3\na,X,4\nc,Y,5\n";

// Cross of item 0 by item 1; a value item of -1 counts cards instead of summing a value, as
// LinearCross shows.
CCrossTabulation CrossOf(bool totalRow, bool totalColumn, bool zero, int value = -1) {
    CCrossTabulation c;
    c.m_rowItem = 0;
    c.m_columnItem = 1;
    c.m_valueItem = value;
    c.m_totalRow = totalRow;
    c.m_totalColumn = totalColumn;
    c.m_zero = zero;
    return c;
}

// Counting kCrossCards: a and b each have one X and one Y and c one Y. With zeros on, c's X shows
// 0, and the total row reads 2, 3 and 5. Summing item 2 instead gives a = 4, 2, b = 1, 3 and c's Y
// 5, with totals of 5 and 10.
TEST_F(Summaries, CrossTablesWithTotalsAndZeros) {
    EXPECT_EQ(Cross(kCrossCards, CrossOf(true, true, true)),
              (TextTable{{"row", "X", "Y", "合計"},
                         {"a", "1", "1", "2"},
                         {"b", "1", "1", "2"},
                         {"c", "0", "1", "1"},
                         {"合計", "2", "3", "5"}}));
    EXPECT_EQ(Cross(kCrossCards, CrossOf(false, false, false)),
              (TextTable{{"row", "X", "Y"}, {"a", "1", "1"}, {"b", "1", "1"}, {"c", "", "1"}}));
    EXPECT_EQ(Cross(kCrossCards, CrossOf(true, false, false, 2)),
              (TextTable{{"row", "X", "Y"}, {"a", "4", "2"}, {"b", "1", "3"}, {"c", "", "5"}, {"合計", "5", "10"}}));
}

// Column X of val sums 4 + 1 = 5, so a is 80.0% and b 20.0%. Row a sums 4 + 2 = 6, so its X is
// 66.7%. c's X is 0.0% with the zero flag on or off.
TEST_F(Summaries, PercentagesKeepTheirTotalsOnlyWhenAskedFor) {
    for (bool zero : {true, false}) {
        CCrossTabulation c = CrossOf(false, false, zero, 2);
        c.m_percentOfColumn = true;
        // A cell without cards is 0.0% of a total that is not 0.
        EXPECT_EQ(Cross(kCrossCards, c), (TextTable{{"row", "X", "Y"},
                                                    {"a", "80.0%", "20.0%"},
                                                    {"b", "20.0%", "30.0%"},
                                                    {"c", "0.0%", "50.0%"}}))
            << zero;
        c.m_percentOfColumn = false;
        c.m_percentOfRow = true;
        EXPECT_EQ(Cross(kCrossCards, c), (TextTable{{"row", "X", "Y"},
                                                    {"a", "66.7%", "33.3%"},
                                                    {"b", "25.0%", "75.0%"},
                                                    {"c", "0.0%", "100.0%"}}))
            << zero;
    }
}

// Column Z sums 1 + -1 = 0, so all its cells are empty. The total column is divided by its own
// total of 2: a's 3 gives 150.0% and b's -1 gives -50.0%.
TEST_F(Summaries, APercentageOfATotalOf0IsEmpty) {
    CCrossTabulation c = CrossOf(true, true, true, 2);
    c.m_percentOfColumn = true;
    EXPECT_EQ(Cross("row,col,val\na,Z,1\nb,Z,-1\na,W,2\n", c),
              (TextTable{{"row", "Z", "W", "合計"},
                         {"a", "", "100.0%", "150.0%"},
                         {"b", "", "0.0%", "-50.0%"},
                         {"合計", "", "100.0%", "100.0%"}}));
}

// The column key "row" equals the row item's name but still becomes a column, and ROW folds into
// it, giving a and c a 1 there.
TEST_F(Summaries, TheRowKeysOwnNameIsAColumnLikeAnyOther) {
    EXPECT_EQ(Cross("row,col\na,row\nb,x\nc,ROW\n", CrossOf(false, false, true)),
              (TextTable{{"row", "row", "x"}, {"a", "1", "0"}, {"b", "0", "1"}, {"c", "1", "0"}}));
}

// Without a total column 299 keys make 300 items and are built, while 300 keys are refused. A
// total column, or percentages of rows, takes one more item, so the limit drops to 298. A refused
// build leaves the result with no items and no cards.
TEST_F(Summaries, ColumnKeysStopAtTheItemLimitCountingTheTotalColumn) {
    // n distinct column keys: 1 + n items, and the total column when there is one.
    auto cards = [](int n) {
        std::string text = "row,col\n";
        for (int i = 1; i <= n; ++i) text += "r,c" + std::to_string(i) + "\n";
        return text;
    };
    const struct {
        bool totalColumn;
        bool percentOfRow;
        int keys;
        bool built;
    } cases[] = {{false, false, 299, true}, {false, false, 300, false}, {true, false, 298, true},
                 {true, false, 299, false}, {false, true, 298, true},   {false, true, 299, false}};
    for (const auto& c : cases) {
        CQueltData source;
        LoadCards(source, cards(c.keys));
        CCrossTabulation how = CrossOf(false, c.totalColumn, true);
        how.m_percentOfRow = c.percentOfRow;
        CQueltData result;
        EXPECT_EQ(how.Build(source, result), c.built) << c.keys << " " << c.totalColumn;
        EXPECT_EQ(result.GetItemCount(), c.built ? 1 + c.keys + (c.totalColumn ? 1 : 0) : 0);
        EXPECT_EQ(result.DisplayCardCount(), c.built ? 1 : 0);
    }
}

// ---- The linear algorithms -------------------------------------------------------------------

// Every key looked up with the "equal" find over the result's cards, every column appended and
// inserted into the card data, the result sorted by the card data's sort.
void LinearAggregation(CQueltData& source, const CAggregation& a, CQueltData& result) {
    // The result starts as key, count and one sum per value item. Averages and ratios are inserted
    // afterwards, so the positions computed below depend on this order.
    result.AppendItem(source.m_header.GetValue(a.m_keyItem));
    result.AppendItem(S("件数"));
    for (int item : a.m_valueItems) result.AppendItem(source.m_header.GetValue(item));
    // Each card's cut key is looked up in the result's item 0 with the equal find; a miss appends
    // a card with count "1" and the card's values as written numbers.
    for (int i = 0; i < source.DisplayCardCount(); ++i) {
        const CString key(CFoldedKeyIndex::CutKey(source.CardAt(i)->ValueView(a.m_keyItem), a.m_keyLength));
        result.SetFindCondition(0, CQueltData::kFindEqual, key, 0);
        const int row = result.FindNext(0, TRUE);
        if (row < 0) {
            Quelt card;
            card.AppendValue(key);
            card.AppendValue("1");
            for (int item : a.m_valueItems)
                card.AppendValue(result.FormatNumber(ParseNumber(source.GetItemValue(i, item, FALSE, FALSE))));
            result.AppendCard(card);
            continue;
        }
        Quelt* card = result.WritableCardAt(row);
        // The count and each sum are read back from their written text before adding, so rounding
        // in FormatNumber builds up the same way it does in the build under test.
        card->SetValue(1, result.FormatNumber(ParseNumber(card->GetValue(1)) + 1));
        for (std::size_t g = 0; g < a.m_valueItems.size(); ++g) {
            const int c = 2 + static_cast<int>(g);
            const double v = ParseNumber(source.GetItemValue(i, a.m_valueItems[g], FALSE, FALSE));
            card->SetValue(c, result.FormatNumber(ParseNumber(card->GetValue(c)) + v));
        }
    }
    // Average g goes right after sum g. With p and q: key 0, count 1, p 2 and q 3 become p 2 and
    // average 3 with q at 4, then q's average goes in at 5. The divisor is the count turned into
    // an int.
    const int values = static_cast<int>(a.m_valueItems.size());
    if (a.m_averages) {
        for (int g = 0; g < values; ++g) {
            result.InsertItem(2 * g + 3, source.m_header.GetValue(a.m_valueItems[g]) + S("平均"));
            for (int r = 0; r < result.DisplayCardCount(); ++r) {
                Quelt* card = result.WritableCardAt(r);
                CString text;
                text.Format("%0.2f", ParseNumber(card->GetValue(2 * g + 2)) / DoubleToInt32(ParseNumber(card->GetValue(1))));
                card->SetValue(2 * g + 3, text);
            }
        }
    }
    // g = -1 is the count at item 1. With averages a value's sum sits at 3g + 3, after the count
    // ratio and the earlier value's three columns, and without them at 2g + 3. When the total is
    // not above 0 no ratio cell is written.
    if (a.m_ratios) {
        for (int g = -1; g < values; ++g) {
            const int from = g < 0 ? 1 : (a.m_averages ? 3 * g + 3 : 2 * g + 3);
            double total = 0;
            for (int r = 0; r < result.DisplayCardCount(); ++r) total += ParseNumber(result.CardAt(r)->GetValue(from));
            result.InsertItem(from + 1, g < 0 ? S("件数割合") : source.m_header.GetValue(a.m_valueItems[g]) + S("割合"));
            for (int r = 0; r < result.DisplayCardCount() && total > 0; ++r) {
                Quelt* card = result.WritableCardAt(r);
                CString text;
                text.Format("%0.1f%%", ParseNumber(card->GetValue(from)) / total * 100);
                card->SetValue(from + 1, text);
            }
        }
    }
    // With value items, item 2 is the count ratio when ratios are on and the first sum when they
    // are off, which is the order the hand-worked tables expect.
    result.SortByItem(values == 0 ? 1 : 2, 3);
}

// Rows are found with the equal find on item 0, and columns by comparing every header with
// FOLD_ALL. A new row is filled with the zero text across the columns so far, and a new column is
// filled with it in every row.
void LinearCross(CQueltData& source, const CCrossTabulation& c, CQueltData& result) {
    result.AppendItem(source.m_header.GetValue(c.m_rowItem));
    const CString zero = c.m_zero ? "0" : "";
    for (int i = 0; i < source.DisplayCardCount(); ++i) {
        const CString rowKey(CFoldedKeyIndex::CutKey(source.CardAt(i)->ValueView(c.m_rowItem), c.m_rowKeyLength));
        const CString columnKey(
            CFoldedKeyIndex::CutKey(source.CardAt(i)->ValueView(c.m_columnItem), c.m_columnKeyLength));
        result.SetFindCondition(0, CQueltData::kFindEqual, rowKey, 0);
        int row = result.FindNext(0, TRUE);
        if (row < 0) {
            result.AddEmptyCard();
            row = result.DisplayCardCount() - 1;
            result.WritableCardAt(row)->SetValue(0, rowKey);
            for (int k = 1; k < result.GetItemCount(); ++k) result.WritableCardAt(row)->SetValue(k, zero);
        }
        int column = -1;
        for (int k = 1; k < result.GetItemCount() && column < 0; ++k)
            if (CompareFolded(result.m_header.GetValue(k), columnKey, FOLD_ALL) == 0) column = k;
        if (column < 0) {
            result.AppendItem(columnKey);
            column = result.GetItemCount() - 1;
            for (int r = 0; r < result.DisplayCardCount(); ++r) result.WritableCardAt(r)->SetValue(column, zero);
        }
        Quelt* card = result.WritableCardAt(row);
        // A value item below 0 counts the card as 1; otherwise the value is added to the re-read
        // cell text.
        const double v = c.m_valueItem < 0 ? 1 : ParseNumber(source.GetItemValue(i, c.m_valueItem, FALSE, FALSE));
        card->SetValue(column, result.FormatNumber(ParseNumber(card->GetValue(column)) + v));
    }
    // Rows are sorted before the totals are added, so the total row stays last. columns is taken
    // before the total column is appended, so the total column lands at index columns and sums
    // only the key columns, including the total row's.
    result.SortByItem(0, 0);
    const int columns = result.GetItemCount();
    if (c.m_totalRow) {
        Quelt total;
        total.AppendValue(S("合計"));
        for (int k = 1; k < columns; ++k) {
            double sum = 0;
            for (int r = 0; r < result.DisplayCardCount(); ++r) sum += ParseNumber(result.CardAt(r)->GetValue(k));
            total.AppendValue(result.FormatNumber(sum));
        }
        result.AppendCard(total);
    }
    if (c.m_totalColumn) {
        result.AppendItem(S("合計"));
        for (int r = 0; r < result.DisplayCardCount(); ++r) {
            double sum = 0;
            for (int k = 1; k < columns; ++k) sum += ParseNumber(result.CardAt(r)->GetValue(k));
            result.WritableCardAt(r)->SetValue(columns, result.FormatNumber(sum));
        }
    }
}

// A mix of texts that ParseNumber reads in different ways, with and without digits, plus an empty
// text.
std::string RandomValue(std::mt19937& rng) {
    static const char* const numbers[] = {"1", "2.5", "-3", "0.1", "0.2", "1,000", "\\500", "abc", "", "12345678901",
                                          "99999.99999", "-0", "7e3"};
    return numbers[rng() % std::size(numbers)];
}

// Twelve seeds vary the settings: CalcComma is on every third seed, Compare changes on every
// fourth, ratios are on for even seeds, averages are off on multiples of 3, and on multiples of 5
// only cards are counted. Keys include a quote, which the quoting doubles, and the empty text.
TEST_F(Summaries, RandomFilesGiveWhatTheLinearSearchGives) {
    static const char* const keys[] = {"a", "A", "ａ", "b", "ｶﾞ", "ガ", "か", "カ", "ab", "AB1", "あいう", "x\"y", ""};
    for (int seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(static_cast<unsigned>(seed));
        Store().WriteProfileInt("View", "CalcComma", seed % 3 == 0 ? 1 : 0);
        Store().WriteProfileInt("System", "Compare", seed % 4 == 0 ? 2 : 255);
        CQueltData source;
        std::string text = "k,c,p,q\n";
        for (int i = 0; i < 60; ++i) {
            auto quoted = [](std::string v) {
                std::string out = "\"";
                for (char ch : v) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
                return out + "\"";
            };
            text += quoted(keys[rng() % std::size(keys)]) + "," + quoted(keys[rng() % std::size(keys)]) + "," +
                    quoted(RandomValue(rng)) + "," + quoted(RandomValue(rng)) + "\n";
        }
        LoadCards(source, text);

        CAggregation a;
        // Key lengths run from -1 to 2, so whole keys, empty keys and cuts that may split a
        // character are all drawn.
        a.m_keyLength = static_cast<int>(rng() % 4) - 1;
        a.m_ratios = seed % 2 == 0;
        a.m_averages = seed % 3 != 0;
        if (seed % 5 != 0) a.m_valueItems = {2, 3};
        CQueltData fast, linear;
        a.Build(source, fast);
        LinearAggregation(source, a, linear);
        EXPECT_EQ(TableOf(fast), TableOf(linear));

        CCrossTabulation c = CrossOf(seed % 2 == 0, seed % 3 == 0, seed % 4 < 2, seed % 5 == 0 ? -1 : 2);
        c.m_rowKeyLength = static_cast<int>(rng() % 4) - 1;
        CQueltData cross, crossLinear;
        ASSERT_TRUE(c.Build(source, cross));
        LinearCross(source, c, crossLinear);
        EXPECT_EQ(TableOf(cross), TableOf(crossLinear));
    }
}

}  // namespace
