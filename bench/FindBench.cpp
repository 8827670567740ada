// Find, filters, sorting, the card index, distinct values and replace over a generated file of a
// million cards.
#include <benchmark/benchmark.h>


#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchFolder.h"
#include "CardFileGenerator.h"
#include "Codec932.h"
#include "FoldedText.h"
#include "HeapCounter.h"
#include "ProfileStore.h"
#include "QueltData.h"

namespace {

constexpr int kCards = 1'000'000;

CQueltData& Loaded() {
    static CQueltData* data = [] {
        BenchFolder();  // the run's own profile store
        CardFileSpec file;
        file.cards = kCards;
        auto* d = new CQueltData;
        if (!d->LoadFromText(CString(GenerateCardFile(file)), FALSE)) std::abort();
        d->m_foldFlags = 255;
        return d;
    }();
    return *data;
}

// Filters by the condition, the display restored outside the timing.
void RunFilter(benchmark::State& state, const CUIntArray& items, int type, const char* utf8) {
    CQueltData& data = Loaded();
    data.ShowAllCards();
    if (!data.SetFindConditionItems(items, type, CStringFromUtf8(utf8), 0))
        state.SkipWithError("items");
    int matched = 0;
    for (auto _ : state) {
        matched = data.FilterMatching();
        state.PauseTiming();
        data.ShowAllCards();
        state.ResumeTiming();
    }
    if (matched < 0) state.SkipWithError("pattern error");
    state.counters["matched"] = matched;
}

CUIntArray Items(std::initializer_list<UINT> list) {
    CUIntArray a;
    for (UINT i : list) a.Add(i);
    return a;
}

// Type 0, folded, over one item (a name that is there) and over all twelve items (a word that
// is nowhere, so every value is searched).
void BM_FilterWords(benchmark::State& state) {
    if (state.range(0) == 0) {
        RunFilter(state, Items({1}), 0, "ヤマダ");
    } else {
        RunFilter(state, Items({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 0, "存在しない or ｿﾝｻﾞｲ");
    }
    state.SetLabel(state.range(0) == 0 ? "one item" : "twelve items");
}
BENCHMARK(BM_FilterWords)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Types 4-7: a number over the amounts, a date over the birthdays.
void BM_FilterCompare(benchmark::State& state) {
    if (state.range(0) == 0) {
        RunFilter(state, Items({3}), 4, "1,000,000");
    } else {
        RunFilter(state, Items({2}), 6, "1980/01/01");
    }
    state.SetLabel(state.range(0) == 0 ? "number" : "date");
}
BENCHMARK(BM_FilterCompare)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FilterRegExp(benchmark::State& state) { RunFilter(state, Items({6}), 10, "^0\\d{2}-"); }
BENCHMARK(BM_FilterRegExp)->Unit(benchmark::kMillisecond)->Iterations(5);

// Duplicates on the e-mail item, and on name, kind and quantity together.
void BM_FilterDuplicates(benchmark::State& state) {
    CQueltData& data = Loaded();
    data.ShowAllCards();
    const CUIntArray items = state.range(0) == 0 ? Items({7}) : Items({0, 8, 10});
    int pairs = 0;
    for (auto _ : state) {
        pairs = data.FilterDuplicates(items, state.range(1) != 0);
        state.PauseTiming();
        data.ShowAllCards();
        state.ResumeTiming();
    }
    state.counters["pairs"] = pairs;
    state.SetLabel(state.range(0) == 0 ? "one item" : "three items");
}
BENCHMARK(BM_FilterDuplicates)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Against a second file of a million cards: by the e-mail item, and by whole cards.
void BM_FilterByOtherFile(benchmark::State& state) {
    CQueltData& data = Loaded();
    data.ShowAllCards();
    static CQueltData* other = [] {
        BenchFolder();  // the run's own profile store
        CardFileSpec file;
        file.cards = kCards;
        file.seed = 2;
        auto* d = new CQueltData;
        if (!d->LoadFromText(CString(GenerateCardFile(file)), FALSE)) std::abort();
        return d;
    }();
    const int item = state.range(0) == 0 ? 7 : -1;
    int pairs = 0;
    for (auto _ : state) {
        pairs = data.FilterByOtherFile(*other, item, item);
        state.PauseTiming();
        data.ShowAllCards();
        state.ResumeTiming();
    }
    state.counters["pairs"] = pairs;
    state.SetLabel(item < 0 ? "whole cards" : "one item");
}
BENCHMARK(BM_FilterByOtherFile)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Two keys: the name ascending, then the amount as a number descending. The cards are mixed
// again by another key outside the timing. Reports the heap the sort needs at its peak per
// card, the size of the names' folded forms per card, and the peak less those folded forms.
void BM_SortTwoKeys(benchmark::State& state) {
    CQueltData& data = Loaded();
    data.ShowAllCards();
    CQueltSortArray keys;
    keys.Add(new CQueltSort(0, 0));
    keys.Add(new CQueltSort(3, 3));
    CQueltSortArray mix;
    mix.Add(new CQueltSort(7, 0));
    std::size_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        data.SetSortKeys(mix);
        const std::size_t base = HeapCounterInUse();
        HeapCounterResetPeak();
        state.ResumeTiming();
        data.SetSortKeys(keys);
        peak = HeapCounterPeak() - base;
    }
    std::size_t folded = 0;
    CFoldedText f;
    for (int i = 0; i < data.GetAllCardCount(); ++i) {
        f.Assign(data.GetAllCard(i)->ValueView(0), data.m_foldFlags);
        folded += static_cast<std::size_t>(f.GetCount()) * 2;
    }
    const double n = data.GetAllCardCount();
    state.counters["peak_bytes_per_card"] = static_cast<double>(peak) / n;
    state.counters["folded_bytes_per_card"] = static_cast<double>(folded) / n;
    state.counters["peak_less_folded_per_card"] = static_cast<double>(peak - folded) / n;
}
BENCHMARK(BM_SortTwoKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IndexBuild(benchmark::State& state) {
    CQueltData& data = Loaded();
    data.ShowAllCards();
    for (auto _ : state) {
        data.m_index.Build(&data, 7, 0);
    }
    state.counters["entries"] = data.m_index.GetSize();
    data.m_index.Clear();
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// A million cards holding 100,000 distinct values, in all three orders.
void BM_DistinctValues(benchmark::State& state) {
    static CQueltData& data = *[] {
        BenchFolder();  // the run's own profile store
        std::string text = "v\n";
        for (int i = 0; i < kCards; ++i)
            text += "Value" + std::to_string((static_cast<long long>(i) * 7919) % 100000) + "\n";
        auto* d = new CQueltData;
        if (!d->LoadFromText(CString(text), FALSE)) std::abort();
        return d;
    }();
    const int mode = static_cast<int>(state.range(0));
    CStringArray values;
    for (auto _ : state) data.CollectDistinctValues(0, values, mode, TRUE);
    state.counters["values"] = values.GetSize();
    state.SetLabel(mode == 0 ? "sorted" : mode == 1 ? "from the last" : "from the first");
}
BENCHMARK(BM_DistinctValues)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

// A plain replace in the remarks item, back and forth (a fifth of the cards change each time).
void BM_ReplacePlain(benchmark::State& state) {
    CQueltData& data = Loaded();
    data.ShowAllCards();
    const CString there = CStringFromUtf8("予定");
    const CString back = CStringFromUtf8("見込");
    int changed = 0;
    bool forth = true;
    for (auto _ : state) {
        changed = data.ReplaceInItem(9, forth ? there : back, forth ? back : there, FALSE, nullptr);
        forth = !forth;
    }
    state.counters["changed"] = changed;
}
BENCHMARK(BM_ReplacePlain)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

BENCHMARK_MAIN();
