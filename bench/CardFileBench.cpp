// Reading and writing generated card files, copying whole card data for undo, item operations
// over every card, and the bulk card operations.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "BenchFolder.h"
#include "CardDbHost.h"
#include "CardFileGenerator.h"
#include "ProfileStore.h"
#include "QueltData.h"

namespace {

// The card count used by the load, save, copy and item benchmarks; the text benchmarks take theirs
// from the argument.
constexpr int kCards = 1'000'000;

// Gives 0 for GetQuartCheck; Folder installs one such host for the whole run, before any file is
// generated or loaded.
class NoQuartCheck : public ICardDbHost {
public:
    int GetQuartCheck() override { return 0; }
};

// The run's folder for the generated files, with the host installed.
std::string Folder() {
    // The function-local static runs this once, on the first call, so the host is in place and the
    // folder exists before any path is built from it.
    static const std::string folder = [] {
        static NoQuartCheck host;
        SetCardDbHost(&host);
        return BenchFolder();
    }();
    return folder;
}

// The generated file for one spec (written once), with its size.
struct Generated {
    std::string path;
    long long size;
};
// Kinds: 0 is Shift_JIS with commas on one line, 1 is Shift_JIS with TABs, 2 is UTF-8 with commas
// and line breaks inside quotes. A file is written on its first request; later requests reuse the
// stored path and size.
const Generated& File(int kind, int cards) {
    static std::map<std::pair<int, int>, Generated> files;
    auto it = files.find({kind, cards});
    if (it != files.end()) return it->second;
    CardFileSpec spec;
    spec.cards = cards;
    spec.tab = kind == 1;
    spec.utf8 = kind == 2;
    spec.multiLine = kind == 2;
    // Kind 1 with 1,000,000 cards gives <folder>/gen1-1000000.tsv.
    const std::string path = Folder() + "/gen" + std::to_string(kind) + "-" +
                             std::to_string(cards) + (spec.tab ? ".tsv" : ".csv");
    const long long size = WriteCardFile(path, spec);
    return files[{kind, cards}] = Generated{path, size};
}

const char* KindName(int kind) {
    switch (kind) {
        case 0:
            return "sjis-comma-oneline";
        case 1:
            return "sjis-tab-oneline";
        default:
            return "utf8-comma-multiline";
    }
}

// Bytes in use from the heap, mapped blocks included.
std::size_t HeapInUse() {
    // glibc's uordblks counts bytes in allocated chunks and hblkhd bytes in mmap'ed blocks; large
    // allocations go to the latter, so both are summed.
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void BM_Load(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const Generated& file = File(kind, kCards);
    state.SetLabel(KindName(kind));
    // The memory a loaded file holds, and with an undo snapshot, measured on a first load (which
    // also creates the card pool); the timed loads then measure reading, not the first touch of
    // memory that a fresh process pays once.
    double memory = 0, memoryWithUndo = 0;
    {
        const std::size_t before = HeapInUse();
        CQueltData data;
        data.LoadFile(file.path.c_str(), 0, 0);
        // Divided by the file size: 3.0 means the loaded data takes three times the file's bytes.
        memory = static_cast<double>(HeapInUse() - before) / static_cast<double>(file.size);
        // A second full copy, as an undo snapshot holds; measured while the first is still alive,
        // so the figure counts both.
        CQueltData undo;
        undo.CopyFrom(data);
        memoryWithUndo = static_cast<double>(HeapInUse() - before) / static_cast<double>(file.size);
    }
    for (auto _ : state) {
        auto data = std::make_unique<CQueltData>();
        // Only a return of 1 counts as a loaded file.
        if (data->LoadFile(file.path.c_str(), 0, 0) != 1) state.SkipWithError("load failed");
        // The data is freed while timing is paused, so only reading is measured.
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
    // Each iteration counts the file's size, so the library reports a read rate.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.size);
    state.counters["memory_x_file"] = memory;
    state.counters["with_undo_x_file"] = memoryWithUndo;
}
BENCHMARK(BM_Load)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Save(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const Generated& file = File(kind, kCards);
    state.SetLabel(KindName(kind));
    CQueltData data;
    if (data.LoadFile(file.path.c_str(), 0, 0) != 1) state.SkipWithError("load failed");
    // One output file per run, with the extension matching the TAB separator of kind 1; it is
    // removed after the timed saves.
    const std::string out = Folder() + (kind == 1 ? "/out.tsv" : "/out.csv");
    for (auto _ : state) {
        if (data.SaveFile(out.c_str(), 0, 0, 0) != 1) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.size);
    ::unlink(out.c_str());
}
BENCHMARK(BM_Save)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

// One loaded million-card comma file shared by the copy and item benchmarks; the static bool makes
// the load run once, on the first call.
CQueltData& Loaded() {
    static CQueltData data;
    static const bool loaded = data.LoadFile(File(0, kCards).path.c_str(), 0, 0) == 1;
    (void)loaded;
    return data;
}

void BM_CopyFrom(benchmark::State& state) {
    CQueltData& data = Loaded();
    for (auto _ : state) {
        CQueltData copy;
        copy.CopyFrom(data);
        state.PauseTiming();
        {
            // Exchange with drop is called inside the paused block, so drop's destruction falls
            // outside the timing.
            CQueltData drop;
            drop.Exchange(copy);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyFrom)->Unit(benchmark::kMillisecond)->Iterations(3);

// 0 insert an item, 1 delete an item, 2 exchange two items, over every card.
void BM_ItemOperation(benchmark::State& state) {
    CQueltData& data = Loaded();
    const int op = static_cast<int>(state.range(0));
    state.SetLabel(op == 0 ? "insert" : op == 1 ? "delete" : "swap");
    // Each iteration pairs an insert at item 3 with its delete, so the shared data ends every
    // iteration with the items it started with; only the operation named by the argument is timed.
    for (auto _ : state) {
        if (op == 1) {
            state.PauseTiming();
            data.InsertItem(3, "x");
            state.ResumeTiming();
            data.DeleteItem(3);
        } else if (op == 0) {
            data.InsertItem(3, "x");
            state.PauseTiming();
            data.DeleteItem(3);
            state.ResumeTiming();
        } else {
            // Repeated iterations swap items 1 and 9 back and forth.
            data.SwapItems(1, 9, TRUE);
        }
    }
}
BENCHMARK(BM_ItemOperation)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

// The generated text for each card count, kept for the run; the default spec (Shift_JIS, commas,
// one line, seed 1) makes equal counts give equal text.
const CString& ClipboardText(int cards) {
    static std::map<int, CString> texts;
    auto it = texts.find(cards);
    if (it != texts.end()) return it->second;
    CardFileSpec spec;
    spec.cards = cards;
    return texts[cards] = CString(GenerateCardFile(spec));
}

void BM_LoadFromText(benchmark::State& state) {
    const CString& text = ClipboardText(static_cast<int>(state.range(0)));
    {
        // An untimed load first, so the timed loads do not pay for the first touch of memory.
        CQueltData warm;
        warm.LoadFromText(text, FALSE);
    }
    for (auto _ : state) {
        CQueltData data;
        if (!data.LoadFromText(text, FALSE)) state.SkipWithError("no data");
        state.PauseTiming();
        // Reset runs untimed; the object's destruction at the end of the iteration still falls
        // inside the timing.
        data.Reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
// A multiplier of 10 from 10,000 to 1,000,000 gives the counts 10,000, 100,000 and 1,000,000.
BENCHMARK(BM_LoadFromText)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_DeleteDisplayedCards(benchmark::State& state) {
    const CString& text = ClipboardText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        CQueltData data;
        data.LoadFromText(text, FALSE);
        // Cards 0, 2, 4 and so on get SetSelected(0) before the display list is rebuilt; with
        // 10,000 cards that is 5,000 of them. Only DeleteDisplayedCards is timed.
        for (int i = 0; i < data.GetAllCardCount(); i += 2) data.WritableAllCard(i)->SetSelected(0);
        data.RebuildDisplayList();
        state.ResumeTiming();
        data.DeleteDisplayedCards();
        state.PauseTiming();
        data.Reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DeleteDisplayedCards)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
