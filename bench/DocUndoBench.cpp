// One level of undo on large files: the snapshot shares the cards with the card data until
// either side changes one, so it costs neither cards nor texts; undo swaps, so its cost does not
// grow with the file.
#include <benchmark/benchmark.h>

#include <string>

#include "HeapCounter.h"
#include "ItemCard.h"
#include "QueltDoc.h"

namespace {

// A document of n cards of ten items, each value a distinct text of about 20 bytes.
void Fill(CQueltDoc& doc, int n) {
    CItemCard header;
    header.ParseLine("a,b,c,d,e,f,g,h,i,j", FALSE);
    CQueltData& data = doc.GetData();
    data.ResetWithHeader(header);
    data.DeleteDisplayedCards();
    for (int c = 0; c < n; ++c) {
        std::string line;
        for (int i = 0; i < 10; ++i) {
            if (i) line += ',';
            line += "value " + std::to_string(c) + "-" + std::to_string(i) + "-abcdef";
        }
        Quelt card;
        card.ParseLine(std::string_view(line), FALSE);
        data.AppendCard(card);
    }
}

std::size_t ValueBytes(CQueltData& data) {
    std::size_t bytes = 0;
    for (int c = 0; c < data.GetAllCardCount(); ++c)
        for (int i = 0; i < data.GetAllCard(c)->GetCount(); ++i)
            bytes += static_cast<std::size_t>(data.GetAllCard(c)->GetValueLength(i));
    return bytes;
}

void BM_SaveUndo(benchmark::State& state) {
    CQueltDoc doc;
    Fill(doc, static_cast<int>(state.range(0)));
    // What the first snapshot adds to the heap: the lists of chunks, no card and no text.
    const std::size_t before = HeapCounterInUse();
    doc.SaveUndo();
    const std::size_t added = HeapCounterInUse() - before;
    for (auto _ : state) doc.SaveUndo();
    state.counters["snapshot_bytes"] = static_cast<double>(added);
    state.counters["value_bytes"] = static_cast<double>(ValueBytes(doc.GetData()));
    state.counters["bytes_per_card"] = static_cast<double>(added) / static_cast<double>(state.range(0));
}
BENCHMARK(BM_SaveUndo)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Undo(benchmark::State& state) {
    CQueltDoc doc;
    Fill(doc, static_cast<int>(state.range(0)));
    doc.SaveUndo();
    doc.GetData().DeleteCard(0);
    for (auto _ : state) doc.Undo();
}
BENCHMARK(BM_Undo)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
