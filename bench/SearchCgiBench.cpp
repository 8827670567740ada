// The search-CGI generator over generated card files: the CGI and its form page for 1,000,000
// cards with two choice items (one folded sort each), and the generated program, run with perl,
// searching the 10,000-card file as a server would (without and with the Jcode conversion).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "GeneratedCards.h"
#include "ItemProperty.h"
#include "QueltData.h"
#include "SearchCgiGenerator.h"

namespace {

void BM_GenerateForAMillionCardsWithTwoChoiceItems(benchmark::State& state) {
    CQueltData& data = GeneratedCards(1'000'000);
    data.m_property.m_cgiFile = (CardBenchFolder() + "/search.cgi").c_str();
    data.m_property.m_cgiHtmlFile = (CardBenchFolder() + "/search.html").c_str();
    data.m_header.GetItemProperty(0).m_isCgiSelect = 1;  // 氏名: 120 values
    data.m_header.GetItemProperty(8).m_isCgiSelect = 1;  // 区分: 5 values
    for (auto _ : state)
        if (!SearchCgiGenerator(data).Generate()) state.SkipWithError("not written");
}
BENCHMARK(BM_GenerateForAMillionCardsWithTwoChoiceItems)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GeneratedCgiSearchesTenThousandCards(benchmark::State& state) {
    CQueltData& data = GeneratedCards(10'000);
    const std::string folder = CardBenchFolder() + "/cgi" + std::to_string(state.range(0));
    std::system(("mkdir -p '" + folder + "'").c_str());
    data.m_property.m_cgiFile = (folder + "/search.cgi").c_str();
    data.m_property.m_cgiHtmlFile = (folder + "/search.html").c_str();
    data.m_property.m_cgiCsvFilePath = "../cards10000.csv";
    data.m_property.m_cgiJcode = static_cast<int>(state.range(0));
    if (!SearchCgiGenerator(data).WritePerlCgi()) state.SkipWithError("not written");
    const std::string command = "cd '" + folder + "' && QUERY_STRING='data10=1' perl search.cgi";
    std::size_t bytes = 0;
    for (auto _ : state) {
        FILE* p = ::popen(command.c_str(), "r");
        if (!p) state.SkipWithError("no perl");
        char buf[65536];
        bytes = 0;
        for (std::size_t n; p && (n = std::fread(buf, 1, sizeof buf, p)) > 0;) bytes += n;
        if (p) ::pclose(p);
    }
    state.counters["page_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GeneratedCgiSearchesTenThousandCards)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
