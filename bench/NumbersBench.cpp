// Speed of the expression evaluator and of the date-text normaliser, which run once for every
// calculated value and every converted date of every card.
#include <benchmark/benchmark.h>

#include "CalcEvaluator.h"
#include "CalcFunction.h"
#include "Codec932.h"
#include "JapaneseDate.h"
#include "ProgramCalcFunctions.h"

namespace {

void FullCatalogue() {
    static const bool added = [] {
        AddProgramCalcFunctions(GetCalcFunctionArray());
        return true;
    }();
    (void)added;
}

// Target: at least 500,000 evaluations a second.
void BM_Evaluate(benchmark::State& state) {
    FullCatalogue();
    const CString text = "dateserial(2019,10,17)+round(1234.5678,2)*3";
    double value = 0;
    for (auto _ : state) {
        CCalcEvaluator eval;
        benchmark::DoNotOptimize(eval.Evaluate(text, value));
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Evaluate);

// Target: at least 300,000 calls a second.
void BM_NormalizeDateText(benchmark::State& state) {
    const CString text = CStringFromUtf8("令和元年5月1日");
    for (auto _ : state) benchmark::DoNotOptimize(NormalizeDateText(text, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NormalizeDateText);

// A long formula text stays linear in its length.
void BM_EvaluateLongSum(benchmark::State& state) {
    FullCatalogue();
    std::string sum = "1";
    for (int i = 0; i < state.range(0); ++i) sum += "+1";
    const CString text(sum);
    double value = 0;
    for (auto _ : state) {
        CCalcEvaluator eval;
        benchmark::DoNotOptimize(eval.Evaluate(text, value));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EvaluateLongSum)->Range(64, 65536)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
