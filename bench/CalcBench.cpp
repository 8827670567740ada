// The formula engine on the generated card file with three added items (%[a]*%[b], SUM(%[a]),
// AVERAGE(%[b]) over the amounts and quantities): a full recalculation, the same with one linked
// item over a referenced file of 100,000 cards, and the values of the SUM item read afterwards.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "Codec932.h"
#include "GeneratedCards.h"
#include "ProfileStore.h"
#include "QueltCalcState.h"
#include "QueltData.h"

namespace {

std::size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The generated file's items used here.
constexpr int kAmount = 3;  // 金額, grouped amounts
constexpr int kMail = 7;    // メール, nearly unique
constexpr int kQuantity = 10;  // 数量

// The loaded file with the three formula items appended (and, when asked, a linked item showing
// 住所 of the card whose メール matches, in the same file loaded a second time).
struct Workload {
    CQueltData data;
    int first = 0;  // the first added item
    int items = 0;  // how many were added
};

Workload& Loaded(int cards, bool linked) {
    static std::map<std::pair<int, bool>, std::unique_ptr<Workload>> loaded;
    auto& slot = loaded[{cards, linked}];
    if (slot) return *slot;
    slot = std::make_unique<Workload>();
    CQueltData& data = slot->data;
    const std::string path = GeneratedCardFile(cards);
    if (data.LoadFile(path.c_str(), 0, 0) != 1) std::abort();
    slot->first = data.GetItemCount();
    data.AppendItem(SJ("積"));
    data.AppendItem(SJ("合計"));
    data.AppendItem(SJ("平均"));
    data.m_header.GetItemProperty(slot->first).m_calcString = SJ("%[金額]*%[数量]");
    data.m_header.GetItemProperty(slot->first + 1).m_calcString = SJ("SUM(%[金額])");
    data.m_header.GetItemProperty(slot->first + 2).m_calcString = SJ("AVERAGE(%[数量])");
    slot->items = 3;
    if (linked) {
        CItemProperty& key = data.m_header.GetItemProperty(kMail);
        key.m_type = CItemProperty::kTypeChoice;
        key.m_optionArray.Add("\x01");
        key.m_optionArray.Add(CString(path.c_str()));
        key.m_optionArray.Add(SJ("メール"));
        data.AppendItem(SJ("連動"));
        CItemProperty& link = data.m_header.GetItemProperty(slot->first + 3);
        link.m_type = CItemProperty::kTypeLinked;
        link.m_refOptionItem = kMail;
        link.m_refItem = SJ("住所");
        slot->items = 4;
    }
    return *slot;
}

// Empties the computed items of every card, so that the next recalculation stores them all, and
// changes one amount, so that it computes the aggregates again too.
void ClearComputed(Workload& w) {
    const int count = w.data.GetAllCardCount();
    for (int i = 0; i < count; ++i) {
        Quelt* card = w.data.WritableAllCard(i);
        for (int k = 0; k < w.items; ++k) card->SetValue(w.first + k, "");
    }
    Quelt* first = w.data.WritableAllCard(0);
    first->SetValue(kAmount, first->ValueView(kAmount) == "1" ? "2" : "1");
}

std::size_t ComputedBytes(Workload& w) {
    std::size_t bytes = 0;
    for (int i = 0; i < w.data.GetAllCardCount(); ++i) {
        for (int k = 0; k < w.items; ++k) bytes += static_cast<std::size_t>(w.data.GetAllCard(i)->GetValueLength(w.first + k));
    }
    return bytes;
}

// A full recalculation that stores every computed value anew.
void BM_Recalculate(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    Workload& w = Loaded(cards, false);
    ClearComputed(w);
    const std::size_t before = HeapInUse();
    w.data.RecalculateFrom(0);
    // The memory a first pass adds, against the bytes of the results it stored.
    const double grown = static_cast<double>(HeapInUse()) - static_cast<double>(before);
    const double results = static_cast<double>(ComputedBytes(w));
    const long long computations = w.data.CalcState().StatisticsComputations();
    for (auto _ : state) {
        state.PauseTiming();
        ClearComputed(w);
        state.ResumeTiming();
        w.data.RecalculateFrom(0);
    }
    state.SetComplexityN(cards);
    state.counters["heap_per_card"] = grown / cards;
    state.counters["results_per_card"] = results / cards;
    state.counters["statistics_per_pass"] =
        static_cast<double>(w.data.CalcState().StatisticsComputations() - computations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Recalculate)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A recalculation with nothing to change: every result is computed and found equal.
void BM_RecalculateUnchanged(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    Workload& w = Loaded(cards, false);
    w.data.RecalculateFrom(0);
    const std::size_t before = HeapInUse();
    for (auto _ : state) w.data.RecalculateFrom(0);
    state.SetComplexityN(cards);
    state.counters["heap_growth"] = static_cast<double>(HeapInUse()) - static_cast<double>(before);
}
BENCHMARK(BM_RecalculateUnchanged)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The same with one linked item over a referenced file of 100,000 cards, read and indexed anew
// for every pass.
void BM_RecalculateLinked(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    Workload& w = Loaded(cards, true);
    CItemProperty& key = w.data.m_header.GetItemProperty(kMail);
    for (auto _ : state) {
        state.PauseTiming();
        ClearComputed(w);
        key.ReloadReferencedData();
        state.ResumeTiming();
        w.data.RecalculateFrom(0);
    }
    state.counters["referenced_cards"] = key.GetReferencedData()->GetAllCardCount();
}
BENCHMARK(BM_RecalculateLinked)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// After a recalculation, the values of the SUM item on 1,000 cards, as a view reads them.
void BM_SumValues(benchmark::State& state) {
    Workload& w = Loaded(1'000'000, false);
    w.data.RecalculateFrom(0);
    const long long computations = w.data.CalcState().StatisticsComputations();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(w.data.GetItemValue(i * 997, w.first + 1, FALSE, TRUE));
    }
    state.counters["statistics_computed"] = static_cast<double>(w.data.CalcState().StatisticsComputations() - computations);
}
BENCHMARK(BM_SumValues)->Unit(benchmark::kMillisecond);

}  // namespace
