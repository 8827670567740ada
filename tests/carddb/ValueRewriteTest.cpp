// Rewriting values over many cards with the undo snapshot taken right before the first store:
// doubled quotes in every value of the file, one item rewritten by a function, and a table of
// equal-value replacements applied in turn.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "CardDataSupport.h"

namespace {

class ValueRewriteTest : public CardFixture {
protected:
    // The callback a command gives: the undo copy taken, and how often it was asked for.
    std::function<void()> Snapshot(CQueltData& data) {
        return [this, &data] {
            ++snapshots;
            undo.CopyFrom(data);
        };
    }
    CQueltData undo;
    int snapshots = 0;
};

TEST_F(ValueRewriteTest, QuotesOfEveryValueIncludingHiddenCards) {
    struct Case {
        const char* value;
        const char* pairs;  // each pair made one
        const char* runs;   // each run before a character made one
    };
    const Case cases[] = {
        {"a\"\"b", "a\"b", "a\"b"},
        {"a\"\"\"\"b", "a\"\"b", "a\"b"},
        {"\"\"\"", "\"\"", "\"\""},
        {"a\"b", "a\"b", "a\"b"},
        {"表\"\"表", "表\"表", "表\"表"},
        {"", "", ""},
    };
    for (bool pairs : {true, false}) {
        SCOPED_TRACE(pairs ? "pairs" : "runs");
        CQueltData data;
        std::vector<std::string> values, expected;
        for (const Case& c : cases) {
            values.push_back(c.value);
            expected.push_back(pairs ? c.pairs : c.runs);
        }
        FillColumn(data, values);
        HidePositions(data, {0, 1});
        snapshots = 0;
        if (pairs) {
            EXPECT_EQ(data.CollapseQuotePairs(Snapshot(data)), 4);
        } else {
            EXPECT_EQ(data.CollapseDoubledQuotes(Snapshot(data)), static_cast<int>(values.size()));
        }
        EXPECT_EQ(AllValues(data), expected);
        // One snapshot, taken before anything changed.
        EXPECT_EQ(snapshots, 1);
        EXPECT_EQ(AllValues(undo), values);
    }
    // Nothing to change: no snapshot.
    CQueltData data;
    FillColumn(data, {"a\"b", "", "c"});
    snapshots = 0;
    EXPECT_EQ(data.CollapseQuotePairs(Snapshot(data)), 0);
    data.CollapseDoubledQuotes(Snapshot(data));
    EXPECT_EQ(snapshots, 0);
}

TEST_F(ValueRewriteTest, RewriteItemStoresAndCountsOnlyChangedValues) {
    CQueltData data;
    FillData(data, {"a,b", "1,x", "2,y", "3,z", "4,w"});
    // Display indices, one twice, one out of range.
    CUIntArray listed;
    for (UINT i : {3u, 1u, 3u, 9u}) listed.Add(i);
    std::vector<int> seen;
    const auto rewrite = [&seen](int index, std::string_view value, std::string& out) {
        seen.push_back(index);
        out = value == "2" ? std::string(value) : std::string(value) + "!";
        return true;
    };
    EXPECT_EQ(data.RewriteItem(0, &listed, rewrite, Snapshot(data)), 1);  // card 1 holds 2: unchanged
    EXPECT_EQ(seen, (std::vector<int>{3, 1}));
    EXPECT_EQ(ShownValues(data), (std::vector<std::string>{"1", "2", "3", "4!"}));
    EXPECT_EQ(ShownValues(undo), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(ShownValues(data, 1), (std::vector<std::string>{"x", "y", "z", "w"}));
    // Every displayed card; a rewrite that keeps the value stores nothing and takes no snapshot.
    snapshots = 0;
    EXPECT_EQ(data.RewriteItem(1, nullptr, [](int, std::string_view, std::string&) { return false; }, Snapshot(data)), 0);
    EXPECT_EQ(snapshots, 0);
    EXPECT_EQ(data.RewriteItem(1, nullptr, [](int i, std::string_view, std::string& out) {
                  out = std::to_string(i);
                  return true;
              }, Snapshot(data)), 4);
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(ShownValues(data, 1), (std::vector<std::string>{"0", "1", "2", "3"}));
}

// The replacements as the reference command's nested loops make them: each pair in turn over
// every displayed card.
long long NestedLoops(CQueltData& data, int item, const std::vector<std::pair<CString, CString>>& table) {
    long long total = 0;
    for (const auto& [oldText, newText] : table) total += data.ReplaceEqualValues(item, oldText, newText, nullptr);
    return total;
}

TEST_F(ValueRewriteTest, EqualValuesInTurnFollowChains) {
    struct Case {
        const char* name;
        std::vector<std::pair<CString, CString>> table;
        std::vector<std::string> values;
        std::vector<std::string> replaced;
        long long count;
        bool stored;
    };
    const Case cases[] = {
        {"A to B to C", {{"A", "B"}, {"B", "C"}}, {"A", "B", "C", "D"}, {"C", "C", "C", "D"}, 3, true},
        {"a later pair only", {{"B", "C"}, {"A", "B"}}, {"A", "B"}, {"B", "C"}, 2, true},
        {"an empty search value", {{"", "none"}}, {"", "x", ""}, {"none", "x", "none"}, 2, true},
        {"there and back", {{"A", "B"}, {"B", "A"}}, {"A", "C"}, {"A", "C"}, 2, false},
        {"a pair of equal texts", {{"A", "A"}, {"A", "B"}}, {"A"}, {"B"}, 1, true},
        {"nothing found", {{"Q", "R"}}, {"A"}, {"A"}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQueltData data;
        FillColumn(data, c.values);
        snapshots = 0;
        EXPECT_EQ(data.ReplaceEqualValuesInTurn(0, c.table, Snapshot(data)), c.count);
        EXPECT_EQ(AllValues(data), c.replaced);
        EXPECT_EQ(snapshots, c.stored ? 1 : 0);
        if (c.stored) {
            EXPECT_EQ(AllValues(undo), c.values);
        }
    }
}

TEST_F(ValueRewriteTest, EqualValuesInTurnAgreeWithTheNestedLoopsOnRandomFiles) {
    // Few texts, so that the tables hold chains and cycles (A to B, B to C, B to A).
    const char* const kTexts[] = {"", "A", "B", "C", "D", "表"};
    std::mt19937 rng(30);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> values;
        for (int i = 0, n = static_cast<int>(rng() % 20); i < n; ++i) values.push_back(kTexts[rng() % 6]);
        std::vector<std::pair<CString, CString>> table;
        for (int i = 0, n = static_cast<int>(rng() % 12); i < n; ++i)
            table.emplace_back(CStringFromUtf8(kTexts[rng() % 6]), CStringFromUtf8(kTexts[rng() % 6]));
        CQueltData quick, slow;
        FillColumn(quick, values);
        FillColumn(slow, values);
        // Hidden cards are left alone by both.
        if (values.size() > 2) {
            HidePositions(quick, {1});
            HidePositions(slow, {1});
        }
        ASSERT_EQ(quick.ReplaceEqualValuesInTurn(0, table), NestedLoops(slow, 0, table)) << round;
        ASSERT_EQ(AllValues(quick), AllValues(slow)) << round;
    }
}

}  // namespace
