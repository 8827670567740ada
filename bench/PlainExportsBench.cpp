// The TAB table file of 1,000,000 generated cards written to disk, and a 50 MB RTF template
// (one embedded picture group and one marker) filled for one card, with the heap at its peak.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "BenchFolder.h"
#include "CardDbHost.h"
#include "CardFileGenerator.h"
#include "HeapCounter.h"
#include "PlainTextExporter.h"
#include "QueltData.h"
#include "RtfTemplateExporter.h"
#include "ScriptedHost.h"
#include "StreamFile.h"

namespace {

class NoQuartCheckPlain : public ICardDbHost {
public:
    int GetQuartCheck() override { return 0; }
};

std::string PlainFolder() {
    static const std::string folder = [] {
        static NoQuartCheckPlain host;
        SetCardDbHost(&host);
        return BenchFolder();
    }();
    return folder;
}

CQueltData& MillionCards() {
    static CQueltData data;
    static bool read = false;
    if (read) return data;
    CardFileSpec spec;
    spec.cards = 1'000'000;
    const std::string path = PlainFolder() + "/cards1000000.csv";
    if (WriteCardFile(path, spec) <= 0 || data.LoadFile(path.c_str(), 0, 0) != 1) std::abort();
    read = true;
    return data;
}

void BM_TabTableFileOfAMillionCards(benchmark::State& state) {
    CQueltData& data = MillionCards();
    CUIntArray cards;
    CPlainTextExporter::TableScope(CUIntArray(), data.DisplayCardCount(), cards);
    const std::string path = PlainFolder() + "/list.txt";
    for (auto _ : state) {
        CStreamFile file;
        file.Open(path.c_str(), "wt");
        CPlainTextExporter(data).WriteTable(file, cards, TRUE);
        file.Close();
    }
}
BENCHMARK(BM_TabTableFileOfAMillionCards)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RtfTemplateOf50MegabytesWithOneMarker(benchmark::State& state) {
    CQueltData data;
    if (!data.LoadFromText("name\nvalue\n", FALSE)) std::abort();
    const std::string tpl = PlainFolder() + "/template.rtf";
    {
        std::ofstream out(tpl, std::ios::binary);
        out << "{\\rtf1 {\\pict\\pngblip ";
        const std::string line(126, 'a');
        for (int i = 0; i < 50 * 1024 * 1024 / 128; ++i) out << line << "\r\n";
        out << "}\r\n{\\b %[name]}\r\n}";
    }
    const std::string path = PlainFolder() + "/out.rtf";
    std::size_t peak = 0;
    for (auto _ : state) {
        RtfTemplateExporter exporter(data);
        const std::size_t before = HeapCounterInUse();
        HeapCounterResetPeak();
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
