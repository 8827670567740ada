// The TAB table file of 1,000,000 generated cards written to disk, and a 50 MB RTF template
// (one embedded picture group and one marker) filled for one card, with the heap at its peak.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "GeneratedCards.h"
#include "HeapCounter.h"
#include "PlainTextExporter.h"
#include "QueltData.h"
#include "RtfTemplateExporter.h"
#include "ScriptedHost.h"
#include "StreamFile.h"

namespace {

// The card list is built once, before the timed loop, from an empty selection and the displayed
// card count, so only the writing of the file is timed.
void BM_TabTableFileOfAMillionCards(benchmark::State& state) {
    CQueltData& data = GeneratedCards(1'000'000);
    CUIntArray cards;
    CPlainTextExporter::TableScope(CUIntArray(), data.DisplayCardCount(), cards);
    const std::string path = CardBenchFolder() + "/list.txt";
    for (auto _ : state) {
        CStreamFile file;
        file.Open(path.c_str(), "wt");
        // The file is opened, written and closed inside each iteration, so the timing includes
        // both opening and closing it.
        CPlainTextExporter(data).WriteTable(file, cards, TRUE);
        file.Close();
    }
}
// One iteration only: a million cards are written once, and the time is reported in milliseconds.
BENCHMARK(BM_TabTableFileOfAMillionCards)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RtfTemplateOf50MegabytesWithOneMarker(benchmark::State& state) {
    CQueltData data;
    // The document is one item called name with one card; the run aborts when it cannot be loaded.
    if (!data.LoadFromText("name\nvalue\n", FALSE)) std::abort();
    const std::string tpl = CardBenchFolder() + "/template.rtf";
    {
        std::ofstream out(tpl, std::ios::binary);
        out << "{\\rtf1 {\\pict\\pngblip ";
        const std::string line(126, 'a');
        // Each line is 126 characters plus CR LF, 128 bytes, and 52,428,800 / 128 gives 409,600
        // lines: 50 MB inside the picture group, before the single marker.
        for (int i = 0; i < 50 * 1024 * 1024 / 128; ++i) out << line << "\r\n";
        out << "}\r\n{\\b %[name]}\r\n}";
    }
    const std::string path = CardBenchFolder() + "/out.rtf";
    std::size_t peak = 0;
    for (auto _ : state) {
        RtfTemplateExporter exporter(data);
        // The exporter is built before the baseline is taken and the peak is reset, so the peak
        // minus before counts only what Fill allocates.
        const std::size_t before = HeapCounterInUse();
        HeapCounterResetPeak();
        // Any result of Fill other than 1 reports the run as an error.
        if (exporter.Fill(0, tpl.c_str(), path.c_str()) != 1) state.SkipWithError("not filled");
        peak = HeapCounterPeak() - before;
    }
    state.counters["peak_heap_bytes"] = static_cast<double>(peak);
}
BENCHMARK(BM_RtfTemplateOf50MegabytesWithOneMarker)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    CScriptedHost host;
    host.OnUnscripted([](const std::string&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
