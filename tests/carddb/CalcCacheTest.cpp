// The engine's caches and lookups against the engine without them (aggregates computed anew,
// formulas expanded the long way on every card, linear linked lookups): the same values and the
// same stored results on random files, through edits, filters, reorderings and added and
// deleted cards between passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "CalcFixture.h"
#include "ChangeStamps.h"
#include "QueltCalcState.h"

namespace {


// The fixture adds nothing of its own; CalcFixture's TearDown puts the clock, the caches and the
// chain flag back after each test here.
class CalcCacheTest : public CalcFixture {};

TEST_F(CalcCacheTest, ChangeStampsMoveWithEveryChange) {
    using namespace change_stamps;
    CQueltData data;
    Build(data, "a,b", {"1,2", "3,4", "5,6"});
    // ValueStamp(0) belongs to item 0: writing the text it already holds leaves it, while writing
    // "7" raises it and still leaves the structure stamp alone.
    std::uint64_t value = ValueStamp(0);
    std::uint64_t structure = StructureStamp();
    data.WritableAllCard(0)->SetValue(0, "1");  // the same text
    EXPECT_EQ(ValueStamp(0), value);
    data.WritableAllCard(0)->SetValue(0, "7");
    EXPECT_GT(ValueStamp(0), value);
    EXPECT_EQ(StructureStamp(), structure);
    // Each change named by `what` must raise StructureStamp; the name is printed when it does not.
    auto moves = [&](const char* what, auto change) {
        const std::uint64_t before = StructureStamp();
        change();
        EXPECT_GT(StructureStamp(), before) << what;
    };
    moves("append", [&] { data.AppendCard(*data.GetAllCard(0)); });
    moves("delete", [&] { data.DeleteCard(0); });
    moves("swap", [&] { data.SwapCards(0, 1); });
    moves("filter", [&] { Hide(data, {1}); });
    moves("reorder", [&] {
        // The reorder swaps positions in the card list directly and then calls AllCardChanged; the
        // stamp is compared only after both steps.
        data.AllCards().SwapPositions(0, 2);
        data.AllCardChanged();
    });
    moves("rebuild a card", [&] { data.WritableAllCard(0)->ParseLine("8,9\n", FALSE); });
    // The engine's stores move this card data's stamp of the item, not the process-wide one.
    SetFormula(data, 1, "%[a]*2");
    data.WritableAllCard(0)->SetValue(0, "8");
    const std::uint64_t global = ValueStamp(1);
    const std::uint64_t own = data.CalcState().ItemStamp(1);
    // With store and allCard set, card 0's item 1 is worked out as 8*2 and written back as "16".
    EXPECT_EQ(Value(data, 0, 1, TRUE, TRUE), "16");
    EXPECT_EQ(ValueStamp(1), global);
    const std::uint64_t stored = data.CalcState().ItemStamp(1);
    EXPECT_GT(stored, own);
    EXPECT_EQ(Value(data, 0, 1, TRUE, TRUE), "16");
    EXPECT_EQ(data.CalcState().ItemStamp(1), stored);  // the same result again
}

// Fifty cards: a runs 1 to 50 and b is a modulo 7; c = a*b, d = SUM(a) and e = AVERAGE(c) are
// formulas.
TEST_F(CalcCacheTest, AggregatesAreComputedAgainOnlyAfterAChange) {
    std::vector<std::string> cards;
    // The trailing commas give every card its five items, the formula ones empty.
    for (int i = 1; i <= 50; ++i) cards.push_back(std::to_string(i) + "," + std::to_string(i % 7) + ",,,");
    CQueltData data;
    Build(data, "a,b,c,d,e", cards);
    SetFormula(data, 2, "%[a]*%[b]");
    SetFormula(data, 3, "SUM(%[a])");
    SetFormula(data, 4, "AVERAGE(%[c])");
    data.RecalculateFrom(0);
    const CQueltCalcState& state = data.CalcState();
    // SUM over a plain item once; AVERAGE over c once while it stores c, once more with c settled.
    EXPECT_EQ(state.StatisticsComputations(), 3);
    // SUM over a = 1..50 is 50*51/2 = 1275, stored on the last card.
    EXPECT_EQ(Stored(data, 49, 3), "1275");
    // Reading d on every card with store, then a full recalculation, changes nothing, so no
    // aggregate is computed again and the count stays 3.
    for (int i = 0; i < 50; ++i) Value(data, i, 3, TRUE);
    data.RecalculateFrom(0);
    EXPECT_EQ(state.StatisticsComputations(), 3);
    data.WritableAllCard(0)->SetValue(0, "101");  // moves SUM(a) and, through c, AVERAGE(c)
    // Card 0's a goes from 1 to 101, so the sum rises by 100 to 1375; only d is read, so one
    // computation is added, 3 to 4.
    EXPECT_EQ(Value(data, 7, 3, TRUE), "1375");
    EXPECT_EQ(state.StatisticsComputations(), 4);
    Hide(data, {49});
    // Without allCard the value covers the displayed cards only; hiding card 49 (a = 50) gives
    // 1375 - 50 = 1325 and a fifth computation.
    EXPECT_EQ(Value(data, 7, 3), "1325");
    EXPECT_EQ(state.StatisticsComputations(), 5);
    data.WritableAllCard(3)->SetValue(2, "typed");  // a computed value changed by hand is computed again
    Value(data, 7, 4, TRUE);
    // Reading e works card 3's c out again: a = 4, b = 4 % 7 = 4, so 4*4 = 16 replaces "typed",
    // and AVERAGE(c) is computed a sixth time.
    EXPECT_EQ(Stored(data, 3, 2), "16");
    EXPECT_EQ(state.StatisticsComputations(), 6);
}

TEST_F(CalcCacheTest, CachedAggregatesFollowTheClock) {
    CQueltData data;
    Build(data, "born,age,sum,now", {"2000/06/15,,,", "1990/01/01,,,"});
    SetFormula(data, 1, "YEARS(%[born])");
    SetFormula(data, 2, "STR(SUM(%[age]))");
    SetFormula(data, 3, "SUM(%[sum])+NOWYEAR*0+AVERAGE(%[born])+CALC(nowyear)");
    SetToday(2024, 6, 15);
    // On 2024/06/15 the ages are 24 and 34, so the SUM of age is 58.
    EXPECT_EQ(Value(data, 0, 2), "58");
    EXPECT_EQ(Value(data, 0, 3), "2140");  // 58 twice, and the year
    SetToday(2025, 6, 15);
    // A year on, the ages are 25 and 35 (sum 60) and item 3 gives 60*2 + 2025 = 2145, so
    // aggregates over clock-dependent items follow SetToday.
    EXPECT_EQ(Value(data, 0, 2), "60");
    EXPECT_EQ(Value(data, 0, 3), "2145");
}

// One random file with its referenced file, built the same way for each engine.
struct World {
    CQueltData main;
    CQueltData other;
};

// kValues has 13 entries and kTimes 7; RandomLine and the edits index them with rng() % 13 and
// rng() % 7, so those numbers must match the tables' sizes.
const char* const kValues[] = {"1", "2", "10", "1,234", "-3", "abc", "", "x1", "0,5", "3.5", "7", "東京", "(2)"};
const char* const kTimes[] = {"1:30", "0:45", "12:00", "5", "1:00:00", "", "x"};
// Formula f goes on item kCacheFirstFormula + f and is named f<f>, so these formulas read one
// another's results as well as the plain items.
const char* const kCacheFormulas[] = {
    "%[a]*%[b]",
    "SUM(%[f0])+%[b]",
    "BEFORE(%[f2])+%[b]",
    "AFTER(%[f3])+1",
    "SUM(%[f3])",  // an aggregate over an item whose AFTER reads its own earlier results
    "AVERAGE(%[link])+MAXITEM(%[a])+VARP(%[b])+MINITEM(%[f0])",
    "STR(IF(%[a]>2,big,small))",
    "STR(SUMTIME(%[t]))",
    "NUM(%[a])+INDEX()",
    "%[f1]-%[f0]",
    "STR(LEFT(%[link],1)%[a])",
    "SUM(%[link])*AFTER(%[b])",
    "MAXITEM(%[f2])",  // over a running total, which depends on the chain flag
};
// The five plain items a, b, t, code and link come first, so formula f is item 5 + f.
constexpr int kCacheFirstFormula = 5;
constexpr int kFormulaCount = static_cast<int>(sizeof kCacheFormulas / sizeof kCacheFormulas[0]);

// Only the first four values are drawn: a and b from kValues, t from kTimes, code a key k0 to k8;
// link and the formula items get empty quoted values.
std::string RandomLine(std::mt19937& rng, int items) {
    std::string line;
    for (int i = 0; i < items; ++i) {
        if (i) line += ',';
        std::string v;
        if (i == 0 || i == 1) v = kValues[rng() % 13];
        if (i == 2) v = kTimes[rng() % 7];
        if (i == 3) v = "k" + std::to_string(rng() % 9);
        line += "\"" + v + "\"";
    }
    return line;
}

// The same seed gives both worlds the same 12 cards and the same 15 other-file rows; only
// otherPath differs, so each world links to its own other file.
void BuildWorld(World& w, const std::string& otherPath, std::uint32_t seed, const std::string& folder) {
    std::mt19937 rng(seed);
    std::string items = "a,b,t,code,link";
    for (int f = 0; f < kFormulaCount; ++f) items += ",f" + std::to_string(f);
    const int count = kCacheFirstFormula + kFormulaCount;
    std::string text = items + "\n";
    for (int c = 0; c < 12; ++c) text += RandomLine(rng, count) + "\n";
    ASSERT_TRUE(w.main.LoadFromText(S(text.c_str()), FALSE));
    std::string other = "code,num\n";
    for (int c = 0; c < 15; ++c) other += "k" + std::to_string(rng() % 9) + "," + kValues[rng() % 13] + "\n";
    ASSERT_TRUE(w.other.LoadFromText(S(other.c_str()), FALSE));
    // The code item becomes a choice item whose options name the other file and its "code" item;
    // the link item reads "num" through item 3.
    CItemProperty& key = w.main.m_header.GetItemProperty(3);
    key.m_type = CItemProperty::kTypeChoice;
    key.m_optionArray.Add("\x01");
    key.m_optionArray.Add(CString(otherPath.c_str()));
    key.m_optionArray.Add("code");
    key.m_propertyFilePath = CString((folder + "/main.qcv").c_str());
    CItemProperty& link = w.main.m_header.GetItemProperty(4);
    link.m_type = CItemProperty::kTypeLinked;
    link.m_refOptionItem = 3;
    link.m_refItem = "num";
    for (int f = 0; f < kFormulaCount; ++f) w.main.m_header.GetItemProperty(kCacheFirstFormula + f).m_calcString = kCacheFormulas[f];
}

// Each card gives one line: "+" or "-" for its selection, then every stored value followed by "|",
// so both selection and stored results are compared.
std::vector<std::string> AllStored(const CQueltData& data) {
    std::vector<std::string> v;
    for (int i = 0; i < data.GetAllCardCount(); ++i) {
        const Quelt* card = data.GetAllCard(i);
        std::string line = card->IsSelected() ? "+" : "-";
        for (int k = 0; k < card->GetCount(); ++k) line += std::string(card->ValueView(k)) + "|";
        v.push_back(line);
    }
    return v;
}

// For every seed, two identical worlds take the same random changes and passes; the first computes
// with caches on, the second with them off.
TEST_F(CalcCacheTest, CachedEngineEqualsTheEngineWithoutCaches) {
    DocumentsHost host;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        World cached, plain;
        BuildWorld(cached, "other1.csv", seed, dir);
        BuildWorld(plain, "other2.csv", seed, dir);
        // The host hands each world's other-file path to that world's own other data, so linked
        // lookups never cross between the worlds.
        host.documents = {{CString((dir + "/other1.csv").c_str()), &cached.other},
                          {CString((dir + "/other2.csv").c_str()), &plain.other}};
        World* worlds[2] = {&cached, &plain};
        // The operation, its random numbers, the permutation and the new line are all drawn before
        // the loop over worlds, so both worlds get exactly the same change.
        std::mt19937 rng(seed * 7919);
        for (int step = 0; step < 40; ++step) {
            // A change, the same in both worlds.
            const unsigned op = rng() % 8;
            const unsigned r1 = rng(), r2 = rng(), r3 = rng();
            std::vector<unsigned> order(static_cast<std::size_t>(cached.main.GetAllCardCount()));
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<unsigned>(i);
            std::shuffle(order.begin(), order.end(), rng);
            const std::string line = RandomLine(rng, kCacheFirstFormula + kFormulaCount);
            for (World* w : worlds) {
                CQueltData& d = w->main;
                const int all = d.GetAllCardCount();
                switch (op) {
                    // Op 0 writes a random kValues entry into one of the four plain-value items of
                    // a random card.
                    case 0: d.WritableAllCard(static_cast<int>(r1 % all))->SetValue(static_cast<int>(r2 % 4), S(kValues[r3 % 13])); break;
                    // Op 1 changes a row of the other file: either its num value or its key, which
                    // moves what the linked item finds.
                    case 1: w->other.WritableAllCard(static_cast<int>(r1 % 15))->SetValue(static_cast<int>(r2 % 2), r3 % 2 ? S(kValues[r3 % 13]) : CString(("k" + std::to_string(r3 % 9)).c_str())); break;
                    case 2: {
                        Quelt* card = d.WritableAllCard(static_cast<int>(r1 % all));
                        // The card's selection is toggled, except that the last displayed card
                        // stays selected, so the display list never empties.
                        card->SetSelected(!card->IsSelected() || d.DisplayCardCount() == 1);
                        d.RebuildDisplayList();
                        break;
                    }
                    case 3: {
                        const std::vector<Quelt*> copy = d.AllCards().ToVector();
                        std::vector<Quelt*> shuffled(order.size());
                        for (std::size_t i = 0; i < order.size(); ++i) shuffled[i] = copy[order[i]];
                        // Op 3 reorders all cards by the shared permutation, then tells the card
                        // data and rebuilds the display list.
                        d.AllCards().Assign(shuffled);
                        d.AllCardChanged();
                        d.RebuildDisplayList();
                        break;
                    }
                    case 4: d.AppendCard(Quelt(S((line + "\n").c_str()))); break;
                    case 5:
                        // Op 5 deletes only when more than one card is displayed, picking a
                        // display position.
                        if (d.DisplayCardCount() > 1) d.DeleteCard(static_cast<int>(r1 % d.DisplayCardCount()));
                        break;
                    // Op 6 types text over a stored formula result, which the engine then has to
                    // work out again.
                    case 6: d.WritableAllCard(static_cast<int>(r1 % all))->SetValue(kCacheFirstFormula + static_cast<int>(r2 % kFormulaCount), "typed"); break;
                    default: {
                        Quelt* card = w->other.WritableAllCard(static_cast<int>(r1 % 15));
                        card->SetSelected(!card->IsSelected());
                        w->other.RebuildDisplayList();
                        break;
                    }
                }
            }
            // A pass, the same in both worlds, with and without the caches.
            const unsigned pass = rng() % 5;
            const unsigned p1 = rng(), p2 = rng();
            const BOOL chain = rng() % 2;
            std::vector<std::string> seen[2];
            for (int k = 0; k < 2; ++k) {
                calc_testing::SetCachesEnabled(k == 0);
                SetChainRecalcEnabled(chain);
                CQueltData& d = worlds[k]->main;
                const int items = d.GetItemCount();
                switch (pass) {
                    case 0: d.RecalculateFrom(0); break;
                    case 1: d.RecalculateFrom(static_cast<int>(p1 % d.GetAllCardCount())); break;
                    case 2:
                        for (int c = 0; c < d.DisplayCardCount(); ++c) {
                            // Each item is read on every displayed card, storing or not by bit i %
                            // 16 of p1.
                            for (int i = 0; i < items; ++i) seen[k].push_back(Value(d, c, i, (p1 >> (i % 16)) & 1));
                        }
                        break;
                    case 3: {
                        double sum = 0, max = -1, min = -1, variance = 0;
                        // The statistics of one random formula item over all cards, compared as
                        // text.
                        const int n = d.ComputeStatisticsAll(kCacheFirstFormula + static_cast<int>(p1 % kFormulaCount), sum, max, min, variance);
                        seen[k] = {std::to_string(n), std::to_string(sum), std::to_string(max), std::to_string(min), std::to_string(variance)};
                        break;
                    }
                    default: d.RecalculateCard(static_cast<int>(p2 % d.GetAllCardCount())); break;
                }
            }
            // The chain flag goes back to TRUE before the comparisons, so a failing ASSERT does
            // not leave it changed for the next step.
            SetChainRecalcEnabled(TRUE);
            // After every step, what the passes returned and the stored values of both files must
            // match between the two engines.
            ASSERT_EQ(seen[0], seen[1]) << "seed " << seed << " step " << step << " pass " << pass;
            ASSERT_EQ(AllStored(cached.main), AllStored(plain.main)) << "seed " << seed << " step " << step;
            ASSERT_EQ(AllStored(cached.other), AllStored(plain.other)) << "seed " << seed << " step " << step;
        }
        // The second pass left the caches off; they are switched back on before the next seed's
        // worlds are built.
        calc_testing::SetCachesEnabled(true);
    }
}

}  // namespace
