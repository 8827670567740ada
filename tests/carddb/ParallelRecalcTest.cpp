// The full recalculation on every core against the same recalculation on one thread: the same
// stored values, byte for byte, on random files with every kind of computed item, through edits,
// filters and recalculations from a card on.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "CalcFixture.h"
#include "Parallel.h"

namespace {


class ParallelRecalcTest : public CalcFixture {
protected:
    void TearDown() override {
        calc_testing::SetParallelMinimum(kDefaultMinimum);
        CalcFixture::TearDown();
    }
    const int kDefaultMinimum = calc_testing::ParallelMinimum();
};

// Plain values, the last few rare ones that look like formulas: a reference puts them into the
// formula, and the pass then meets BEFORE or AFTER where no formula has them.
const char* const kPlainValues[] = {"1",   "2",    "10",  "1,234",      "-3",         "abc",
                                    "",    "x1",   "0,5", "3.5",        "7",          "東京",
                                    "(2)", "1:30", "%[b]", "SUM(%[a])", "BEFORE(%[a])", "AFTER(%[b])"};
constexpr unsigned kPlainCount = sizeof kPlainValues / sizeof kPlainValues[0];
constexpr unsigned kOrdinaryCount = kPlainCount - 4;
const char* const kTimeValues[] = {"1:30", "0:45", "12:00", "5", "1:00:00", "", "x"};

// Formulas whose values depend on their own card only, and ones that read other cards' values.
const char* const kOwnCard[] = {
    "%[a]*%[b]",
    "SUM(%[a])+%[b]",
    "AVERAGE(%[b])+MAXITEM(%[a])+MINITEM(%[a])+VARP(%[b])",
    "STR(SUMTIME(%[t]))",
    "STR(IF(%[a]>2,big,small))",
    "NUM(%[a])+NUM(%[link])",
    "STR(LEFT(%[link],1)%[a])",
    "%[f0]-%[a]",
    "STR(DATEADD(%[a],%[b]))",
    "YEARS(%[a])+NETWORKDAYS(2024/01/01,%[a])",
    "STR(PAD(%[b],5,0))",
    "%[a]/0",
    "%[f1]",
    "%[nothing]+1",
    "(%[a]",
};
const char* const kOtherCards[] = {
    "BEFORE(%[f0])+%[b]",
    "AFTER(%[b])+1",
    "SUM(%[f0])",
    "AVERAGE(%[link])",
    "%[f2]+%[f1]",
};
constexpr unsigned kOwnCount = sizeof kOwnCard / sizeof kOwnCard[0];
constexpr unsigned kOtherCount = sizeof kOtherCards / sizeof kOtherCards[0];
constexpr int kFormulas = 4;
constexpr int kFirstFormula = 5;  // a, b, t, code, link, then f0..f3

std::string RandomLine(std::mt19937& rng) {
    std::string line;
    for (int i = 0; i < kFirstFormula + kFormulas; ++i) {
        std::string v;
        if (i <= 1) v = kPlainValues[rng() % 400 == 0 ? rng() % kPlainCount : rng() % kOrdinaryCount];
        if (i == 2) v = kTimeValues[rng() % 7];
        if (i == 3) v = "k" + std::to_string(rng() % 40);
        if (i >= kFirstFormula && rng() % 4 == 0) v = "old";
        line += (i ? ",\"" : "\"") + v + "\"";
    }
    return line;
}

// A main file with a linked item into another file and four formulas: mostly ones computed from
// their own card, now and then one that reads other cards.
struct LinkedFiles {
    CQueltData main;
    CQueltData other;

    void Build(std::uint32_t seed, int cards, const std::string& otherPath) {
        std::mt19937 rng(seed);
        std::string text = "a,b,t,code,link,f0,f1,f2,f3\n";
        for (int c = 0; c < cards; ++c) text += RandomLine(rng) + "\n";
        ASSERT_TRUE(main.LoadFromText(S(text.c_str()), FALSE));
        std::string otherText = "code,num\n";
        for (int c = 0; c < 60; ++c) otherText += "k" + std::to_string(rng() % 50) + "," + kPlainValues[rng() % 13] + "\n";
        ASSERT_TRUE(other.LoadFromText(S(otherText.c_str()), FALSE));
        CItemProperty& key = main.m_header.GetItemProperty(3);
        key.m_type = CItemProperty::kTypeChoice;
        key.m_optionArray.Add("\x01");
        key.m_optionArray.Add(CString(otherPath.c_str()));
        key.m_optionArray.Add("code");
        CItemProperty& link = main.m_header.GetItemProperty(4);
        link.m_type = CItemProperty::kTypeLinked;
        link.m_refOptionItem = 3;
        link.m_refItem = "num";
        const bool otherCards = rng() % 3 == 0;
        for (int f = 0; f < kFormulas; ++f) {
            const char* formula = otherCards && f == 3 ? kOtherCards[rng() % kOtherCount] : kOwnCard[rng() % kOwnCount];
            main.m_header.GetItemProperty(kFirstFormula + f).m_calcString = S(formula);
        }
    }
};

std::vector<std::string> StoredCards(const CQueltData& data) {
    std::vector<std::string> v;
    for (int i = 0; i < data.GetAllCardCount(); ++i) {
        const Quelt* card = data.GetAllCard(i);
        std::string line;
        for (int k = 0; k < card->GetCount(); ++k) line += std::string(card->ValueView(k)) + "|";
        v.push_back(line);
    }
    return v;
}

TEST_F(ParallelRecalcTest, EveryCoreStoresWhatOneThreadStores) {
    if (ParallelWorkers() < 2) GTEST_SKIP() << "one core";
    SetToday(2025, 3, 14);
    DocumentsHost host;
    long long parallelCards = 0;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        // Once cards enough for several rounds of the parallel pass.
        const int cards = seed == 12 ? 3000 : 300 + static_cast<int>(seed * 37 % 700);
        LinkedFiles one, every;
        one.Build(seed, cards, "one.csv");
        every.Build(seed, cards, "every.csv");
        host.documents = {{CString((dir + "/one.csv").c_str()), &one.other},
                          {CString((dir + "/every.csv").c_str()), &every.other}};
        std::mt19937 rng(seed * 7919);
        for (int step = 0; step < 3; ++step) {
            const int first = step == 1 ? static_cast<int>(rng() % 200) : 0;
            const long long before = calc_testing::CardsComputedInParallel();
            calc_testing::SetParallelMinimum(INT_MAX);
            one.main.RecalculateFrom(first);
            calc_testing::SetParallelMinimum(1);
            every.main.RecalculateFrom(first);
            parallelCards += calc_testing::CardsComputedInParallel() - before;
            ASSERT_EQ(StoredCards(one.main), StoredCards(every.main)) << "seed " << seed << " step " << step;
            // An edit and a filter between passes, the same in both.
            const int card = static_cast<int>(rng() % static_cast<unsigned>(cards));
            const std::string value = kPlainValues[rng() % kPlainCount];
            const int item = static_cast<int>(rng() % 2);
            for (LinkedFiles* files : {&one, &every}) {
                files->main.WritableAllCard(card)->SetValue(item, S(value.c_str()));
                files->main.WritableAllCard((card * 7) % cards)->SetSelected(FALSE);
                files->main.RebuildDisplayList();
                files->other.WritableAllCard(card % 60)->SetValue(1, S(value.c_str()));
            }
        }
    }
    // Most files were computed on several threads, not handed back to one.
    EXPECT_GT(parallelCards, 24LL * 3 * 300 / 2);
}

}  // namespace
