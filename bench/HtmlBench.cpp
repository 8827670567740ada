// The HTML writer over generated card files: the list page of 1,000,000 cards written to disk
// (its time, and the heap at its peak against the page's size) and the list table of 100,000
// cards built in memory, as the copy to the clipboard builds it.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "GeneratedCards.h"
#include "HeapCounter.h"
#include "HtmlWriter.h"
#include "QueltData.h"
#include "ScriptedHost.h"

namespace {

void BM_ListPageOfAMillionCards(benchmark::State& state) {
    CQueltData& data = GeneratedCards(1'000'000);
    const std::string page = CardBenchFolder() + "/list.html";
    data.m_property.m_htmlFileName = page.c_str();
    data.m_property.m_isHtmlClass = 1;
    std::size_t peak = 0;
    for (auto _ : state) {
        CHtmlWriter writer(&data);
        const std::size_t before = HeapCounterInUse();
        HeapCounterResetPeak();
        if (!writer.WriteListPage(FALSE)) state.SkipWithError("not written");
        peak = HeapCounterPeak() - before;
    }
    struct stat st {};
    ::stat(page.c_str(), &st);
    state.counters["page_bytes"] = static_cast<double>(st.st_size);
    state.counters["peak_heap_bytes"] = static_cast<double>(peak);
    state.counters["peak_per_page_byte"] = st.st_size ? static_cast<double>(peak) / st.st_size : 0;
}
BENCHMARK(BM_ListPageOfAMillionCards)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ListTableOf100000Cards(benchmark::State& state) {
    CQueltData& data = GeneratedCards(100'000);
    std::size_t bytes = 0;
    for (auto _ : state) {
        CHtmlWriter writer(&data);
        bytes = static_cast<std::size_t>(writer.BuildListTable(FALSE).GetLength());
    }
    state.counters["table_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ListTableOf100000Cards)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    CScriptedHost host;
    host.OnUnscripted([](const std::string&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
