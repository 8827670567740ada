// The formula pipeline: references, CalcNull, "STR(", the evaluator's codes, number forms,
// aggregates, self references, inlining, and the bounds that turn cycles into the circular text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CalcFixture.h"

namespace {

const std::string kNoItem = "Err:計算式が誤っています（該当する項目なし）";

class QueltCalcTest : public CalcFixture {};

TEST_F(QueltCalcTest, DigitGroupedReferencesAndStoredForms) {
    struct Case {
        const char* formula;
        BOOL store;
        int calcComma;
        bool itemGrouping;
        const char* expected;
    } cases[] = {
        {"%[price]*2", FALSE, 0, false, "2400"},
        {"%[price]*2", TRUE, 0, false, "2400"},
        {"%[price]*2", TRUE, 1, false, "2,400"},
        {"%[price]*2", TRUE, 0, true, "2,400"},
        {"%[price]*2", FALSE, 1, true, "2400"},        // not stored: always "%.15g"
        {"%[plain]*2", FALSE, 0, false, "2400"},       // a grouped number text without the option
        {"1234567.891*1", TRUE, 1, false, "1,234,567.891"},
        {"1/3", FALSE, 0, false, "0.333333333333333"},
    };
    for (const Case& c : cases) {
        CQueltData data;
        Build(data, "price,plain,calc", {"\"1,200\",\"1,200\","});
        data.m_header.GetItemProperty(0).SetDigitGrouping(TRUE);
        data.m_header.GetItemProperty(2).SetDigitGrouping(c.itemGrouping);
        data.m_calcComma = c.calcComma;
        SetFormula(data, 2, c.formula);
        EXPECT_EQ(Value(data, 0, 2, c.store), c.expected) << c.formula << " store " << c.store;
        EXPECT_EQ(Stored(data, 0, 2), c.store ? c.expected : "") << c.formula;
    }
}

TEST_F(QueltCalcTest, EmptyValuesAndUnknownNamesFollowCalcNull) {
    struct Case {
        const char* formula;
        int calcNull;
        std::string expected;
    } cases[] = {
        {"%[a]+1", 0, "+1"},  // the evaluator's missing operand shows the expanded text
        {"%[a]+1", 1, "1"},
        {"%[a]+1", 2, ""},
        {"%[zz]+1", 0, kNoItem},
        {"%[zz]+1", 1, "0"},
        {"%[zz]+1", 2, ""},
        {"%[a]", 0, ""},  // nothing left to evaluate
        {"%[b] + 1", 0, "5 + 1"},
    };
    for (const Case& c : cases) {
        CQueltData data;
        Build(data, "a,b,c", {",5,"});
        data.m_calcNull = c.calcNull;
        SetFormula(data, 2, c.formula);
        EXPECT_EQ(Value(data, 0, 2), c.expected) << c.formula << " CalcNull " << c.calcNull;
    }
}

TEST_F(QueltCalcTest, TextResultsAndEvaluatorCodes) {
    struct Case {
        const char* formula;
        const char* expected;
    } cases[] = {
        {"STR(%[name]様)", "山田様"},
        {"STR(a)+1", "a"},
        {"str(a(b)c)d", "a(b)c"},
        {"STR(abc", "abc"},
        {"1+STR(a)", "関数名が違います"},
        {"IF(%[city]=東京,都内,都外)", "都内"},
        {"IF(1>0,yes,no)", "関数名が違います"},
        {"STR(IF(1>0,yes,no))", "yes"},
        {"sum(%[n])*1", "6"},
        {"SUM(n)", "関数名が違います"},
        {"(1+2", "(1+2"},
        {"1+2)", "かっこに異常があります"},
        {"5/0", "0で除算しました"},
        {"%[n]%0", "0で除算しました"},
    };
    for (const Case& c : cases) {
        CQueltData data;
        Build(data, "name,city,n,x", {"山田,東京,1,", ",,2,", ",,3,"});
        SetFormula(data, 3, c.formula);
        EXPECT_EQ(Value(data, 0, 3), c.expected) << c.formula;
    }
}

TEST_F(QueltCalcTest, GroupedNumbersBecomePlainDecimals) {
    struct Case {
        const char* value;
        const char* expanded;
    } cases[] = {
        {"1,234,567.5", "1234567.5"}, {"-1,000", "-1000"},   {"1,2,3", "123"},
        {"\\1,000", "1000"},          {"0,5", "0,5"},        {"+1,000", "+1,000"},
        {"1,000円", "1,000円"},       {"1,000.25", "1000.25"}, {"1200", "1200"},
    };
    for (const Case& c : cases) {
        CQueltData data;
        Build(data, "a,x", {""});
        data.WritableAllCard(0)->SetValue(0, S(c.value));
        SetFormula(data, 1, "%[a]");
        CString text;
        EXPECT_EQ(CQueltCalc(&data).ExpandFormula(text, 0, 1, FALSE), 1);
        EXPECT_EQ(U(text), c.expanded) << c.value;
    }
}

TEST_F(QueltCalcTest, AggregatesFollowTheirCardLists) {
    // amount over four cards, the last one hidden; t holds times.
    CQueltData data;
    Build(data, "amount,t,v,w,x", {"1,1:00:00,1,a,", "2,0:30:00,abc,b,", "3,45,3,c,", "4,1:00,,d,"});
    Hide(data, {3});
    struct Case {
        const char* formula;
        int card;  // display position
        const char* expected;
    } cases[] = {
        {"SUM(%[amount])", 0, "6"},             // displayed cards only
        {"AVERAGE(%[amount])", 0, "2"},
        {"MAXITEM(%[amount])", 0, "3"},
        {"MINITEM(%[amount])", 0, "1"},
        {"SUM(%[v])", 0, "4"},                  // numbers only: 1 and 3
        {"AVERAGE(%[v])", 0, "2"},
        {"VARP(%[v])", 0, "1"},
        {"MAXITEM(%[t])", 0, "45"},
        {"AVERAGE(%[w])", 0, "0"},              // no numbers at all
        {"VARP(%[amount] and more)", 0, "0.666666666666667"},
        {"BEFORE(%[amount])", 0, "0"},          // the first card
        {"BEFORE(%[amount])", 2, "2"},
        {"AFTER(%[amount])", 2, "4"},           // the hidden next card of the full list
        {"STR(SUMTIME(%[t]))", 0, "1:31:45"},   // every card: 3600 + 1800 + 45 + 60
        {"NUM(%[amount])*2", 1, "4"},
    };
    for (const Case& c : cases) {
        SetFormula(data, 4, c.formula);
        EXPECT_EQ(Value(data, c.card, 4), c.expected) << c.formula;
    }
    // AFTER in the last card of the full list.
    SetFormula(data, 4, "AFTER(%[amount])");
    EXPECT_EQ(Value(data, 3, 4, FALSE, TRUE), "0");
    // A call without a known reference stays, and so do the later calls of that name.
    struct Text {
        const char* text;
        const char* expanded;
    } texts[] = {
        {"SUM(%[amount])+sum(x)", "6+sum(x)"},
        {"SUM(x)+SUM(%[amount])+AVERAGE(%[amount])", "SUM(x)+SUM(%[amount])+2"},
        {"SUM(%[nothing])+MINITEM(%[amount] %[v])", "SUM(%[nothing])+1"},
        {"NUM(%[amount]", "1"},  // no closing parenthesis: the rest is the argument
    };
    for (const Text& t : texts) {
        CString text = t.text;
        CQueltCalc(&data).ExpandAggregates(text, 0, FALSE);
        EXPECT_EQ(U(text), t.expanded) << t.text;
    }
}

TEST_F(QueltCalcTest, StatisticsOfAnItem) {
    CQueltData data;
    Build(data, "v,w", {"1,a", "abc,b", "3,c", ","});
    double sum = -1, max = -1, min = -1, variance = -1;
    EXPECT_EQ(data.ComputeStatisticsAll(0, sum, max, min, variance), 2);
    EXPECT_EQ(sum, 4);
    EXPECT_EQ(max, 3);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(variance, 1);
    // Nothing counted: the extremes stay as they were.
    max = min = -7;
    EXPECT_EQ(data.ComputeStatisticsAll(1, sum, max, min, variance), 0);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(max, -7);
    EXPECT_EQ(min, -7);
    CUIntArray positions;
    positions.Add(2);
    positions.Add(1);
    positions.Add(9);  // past the cards: left out
    EXPECT_EQ(data.ComputeStatistics(positions, 0, sum, max, min, variance), 1);
    EXPECT_EQ(sum, 3);
    EXPECT_EQ(variance, 0);
}

TEST_F(QueltCalcTest, RunningTotalAndSelfReferences) {
    CQueltData data;
    Build(data, "amount,total", {"10,", "20,", "30,", "40,"});
    SetFormula(data, 1, "BEFORE(%[total])+%[amount]");
    // With the chain flag on, the last card first recomputes the earlier ones.
    EXPECT_EQ(Value(data, 3, 1, TRUE), "100");
    EXPECT_EQ(Column(data, 1), (std::vector<std::string>{"10", "30", "60", "100"}));
    data.WritableAllCard(0)->SetValue(0, "11");
    Hide(data, {1});  // the total runs over the full list, hidden cards included
    data.RecalculateFrom(0);
    EXPECT_EQ(Column(data, 1), (std::vector<std::string>{"11", "31", "61", "101"}));
    EXPECT_EQ(IsChainRecalcEnabled(), TRUE);

    struct Case {
        const char* formula;
        BOOL self;
    } cases[] = {
        {"%[total]+1", TRUE},        {"BEFORE(%[total])+1", FALSE}, {"after(%[total])", FALSE},
        {"SUM(%[total])", TRUE},     {"BEFORE(1,%[total])", TRUE},  {"%[Total]+1", FALSE},
        {"表FTER(%[total])", TRUE},  // no AFTER where a trail byte looks like an 'A'
    };
    for (const Case& c : cases) {
        SetFormula(data, 1, c.formula);
        EXPECT_EQ(CQueltCalc(&data).IsSelfReference(1), c.self) << c.formula;
        if (c.self) {
            EXPECT_EQ(Value(data, 0, 1, TRUE), kCircular) << c.formula;
        }
    }
    // The item named in another letter case inlines itself until the bound.
    SetFormula(data, 1, "%[Total]+1");
    EXPECT_EQ(Value(data, 0, 1), kCircular);
}

TEST_F(QueltCalcTest, ReferencesToCalculatedItemsAreInlined) {
    CQueltData data;
    Build(data, "price,c,d,e,f,grouped", {"5,,,,,\"1,234,567\""});
    data.m_header.GetItemProperty(5).SetDigitGrouping(TRUE);
    SetFormula(data, 1, "%[PRICE]*2");
    SetFormula(data, 2, "DATESTR(730486)");
    SetFormula(data, 3, "%[C]+1");
    SetFormula(data, 4, "dAtEsTr(1)");
    int found = -1;
    EXPECT_EQ(U(data.GetReferenceValue(0, "C", FALSE, &found)), "(%[PRICE]*2)");
    EXPECT_EQ(found, 1);
    EXPECT_EQ(U(data.GetReferenceValue(0, "d", FALSE, &found)), "DATESTR(730486)");
    EXPECT_EQ(U(data.GetReferenceValue(0, "F", FALSE, &found)), "dAtEsTr(1)");
    EXPECT_EQ(U(data.GetReferenceValue(0, "Price", FALSE, &found)), "5");
    EXPECT_EQ(U(data.GetReferenceValue(0, "grouped", FALSE, &found)), "1234567");
    EXPECT_EQ(U(data.GetReferenceValue(0, "nothing", FALSE, &found)), "");
    EXPECT_EQ(found, 0);
    EXPECT_EQ(data.FindItemNoCase("PRICE"), 0);
    EXPECT_EQ(data.FindItemNoCase("pricE"), 0);
    EXPECT_EQ(data.FindItemNoCase("pric"), -1);
    EXPECT_EQ(Value(data, 0, 3), "11");
    EXPECT_EQ(Value(data, 0, 2), "2000/01/01");
}

TEST_F(QueltCalcTest, InliningForTheDependencyTest) {
    CQueltData data;
    Build(data, "a,b,c,d,e,x,y,z", {",,,,,,,"});
    SetFormula(data, 2, "%[b]*2");
    SetFormula(data, 3, "%[c]+%[a]+%[d]");
    SetFormula(data, 4, "%[zz]");
    SetFormula(data, 5, "%[y]");
    SetFormula(data, 6, "%[z]+1");
    SetFormula(data, 7, "%[y]+1");
    CQueltCalc calc(&data);
    EXPECT_EQ(U(calc.InlineFormulaReferences(3)), "%[b]*2+%[a]+%[d]");
    EXPECT_EQ(U(calc.InlineFormulaReferences(4)), "");
    struct Case {
        int changed;
        int formula;
        BOOL refers;
    } cases[] = {
        {1, 3, TRUE}, {0, 3, TRUE}, {2, 3, FALSE}, {3, 3, TRUE},  // b through c; a; c inlined away; itself
        {1, 0, FALSE},                                            // a has no formula
        {1, 4, FALSE},                                            // a name that is no item
        {0, 5, TRUE},                                             // y and z inline each other for ever
    };
    for (const Case& c : cases) {
        EXPECT_EQ(calc.FormulaReferencesItem(c.changed, c.formula), c.refers) << c.changed << " in " << c.formula;
    }
}

// An empty value joins the text on its two sides: what they make is expanded as if written so,
// with the caches (a plan made once for every card) as without them.
TEST_F(QueltCalcTest, AnEmptyValueJoinsTheTextAroundIt) {
    const struct {
        const char* formula;
        const char* value;
    } cases[] = {{"%%[b][a]", "7"}, {"SU%[b]M(%[a])", "10"}, {"%[a]%[b]+1", "8"}};
    for (const auto& c : cases) {
        for (const bool caches : {true, false}) {
            calc_testing::SetCachesEnabled(caches);
            CQueltData data;
            Build(data, "a,b,c", {"7,,", "3,,"});
            SetFormula(data, 2, c.formula);
            EXPECT_EQ(Value(data, 0, 2), c.value) << c.formula << (caches ? " with caches" : "");
        }
    }
    calc_testing::SetCachesEnabled(true);
}

TEST_F(QueltCalcTest, CyclesAndRunawayExpansionsGiveTheCircularText) {
    {
        CQueltData data;
        Build(data, "x,y", {",", ","});
        SetFormula(data, 0, "%[y]+1");
        SetFormula(data, 1, "%[x]+1");
        EXPECT_EQ(Value(data, 0, 0), kCircular);
    }
    {
        // A value that names its own item.
        CQueltData data;
        Build(data, "a,c", {"%[a],"});
        SetFormula(data, 1, "%[a]");
        EXPECT_EQ(Value(data, 0, 1), kCircular);
        data.WritableAllCard(0)->SetValue(0, "BEFORE(%[a])");
        SetFormula(data, 1, "BEFORE(%[a])");
        EXPECT_EQ(Value(data, 0, 1, FALSE, TRUE), "0");
        data.AddEmptyCard();
        EXPECT_EQ(Value(data, 1, 1), kCircular);  // the value brings its own call back
    }
    {
        // Twenty levels, each naming the next twice.
        std::string items;
        for (int i = 0; i <= 20; ++i) items += (i ? ",x" : "x") + std::to_string(i);
        CQueltData data;
        Build(data, items, {std::string(20, ',')});
        for (int i = 0; i < 20; ++i) {
            const std::string next = "%[x" + std::to_string(i + 1) + "]";
            SetFormula(data, i, next + "+" + next);
        }
        SetFormula(data, 20, "1");
        EXPECT_EQ(Value(data, 0, 0), kCircular);
        EXPECT_EQ(Value(data, 0, 5), "32768");  // fifteen doublings stay within the bounds
    }
    {
        // An aggregate over an item that depends on the formula: every value of the cycle.
        CQueltData data;
        Build(data, "t,u", {",", ",", ","});
        SetFormula(data, 0, "SUM(%[u])");
        SetFormula(data, 1, "%[t]+1");
        data.RecalculateFrom(0);
        EXPECT_EQ(Column(data, 0), (std::vector<std::string>{kCircular, kCircular, kCircular}));
        EXPECT_EQ(Column(data, 1), (std::vector<std::string>{kCircular, kCircular, kCircular}));
        EXPECT_EQ(Value(data, 2, 1), kCircular);
    }
    {
        // Calls nested past the bound, and a result too long to make.
        CQueltData data;
        Build(data, "v,x", {","});
        std::string deep;
        for (int i = 0; i < 5000; ++i) deep += "LEN(";
        deep += "x";
        deep += std::string(5000, ')');
        data.WritableAllCard(0)->SetValue(0, deep.c_str());
        SetFormula(data, 1, "STR(%[v])");
        EXPECT_EQ(Value(data, 0, 1), kCircular);
        SetFormula(data, 1, "STR(PAD(1,2000000000,x))");
        EXPECT_EQ(Value(data, 0, 1), kCircular);
        SetFormula(data, 1, "PAD(1,5,x)");
        EXPECT_EQ(Value(data, 0, 1), "xxxx1");
    }
    {
        // An aggregate call that a reference round brings back (a names itself after the call,
        // and the call, left open, takes the rest of the text), over an item whose own expansion
        // runs to the bounds: worked out once per expansion. Worked out in every round, each
        // time running d to its bounds again, it took seconds.
        CQueltData data;
        Build(data, "a,b,c,d", {"1,2,,"});
        SetFormula(data, 0, "IF(%[a])+NUM(MAX(%[d],1,STRADD(MAX(%[d],1,");
        SetFormula(data, 3, "IF(%[a])+1");
        EXPECT_LT(BoundedExpansions(data, 0), 10);
    }
}

}  // namespace
