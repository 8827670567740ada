// The summaries on the generated file of 1,000,000 cards with the four summary items (品番 with
// 100,000 values, 支店 10,000, 地域 1,000, 分類 200), in an offscreen window:
// - the count of 品番, with the count dialog filled (its list fitted and painted);
// - the statistics of 金額 (grouped numbers), computed afresh;
// - the aggregation by 支店 of 金額 and 数量, with ratios and averages;
// - the cross tabulation of 地域 by 分類, summing 数量, with both totals.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <string>

#include "Aggregation.h"
#include "BenchFolder.h"
#include "CardFileGenerator.h"
#include "ChangeStamps.h"
#include "CountDlg.h"
#include "CountTable.h"
#include "CrossTabulation.h"
#include "QueltData.h"
#include "ScriptedHost.h"
#include "QtBenchMain.h"

namespace {

constexpr int kCards = 1000000;
enum Items { kAmount = 3, kQuantity = 10, kProduct = 12, kBranch = 13, kRegion = 14, kCategory = 15 };

CQueltData& Cards() {
    static CQueltData* data = [] {
        const std::string path = BenchFolder() + "/summaries.csv";
        CardFileSpec spec;
        spec.cards = kCards;
        spec.summaryItems = true;
        WriteCardFile(path, spec);
        auto* d = new CQueltData;
        d->LoadFile(path.c_str(), 0, 0);
        ::unlink(path.c_str());
        return d;
    }();
    return *data;
}

void BM_CountWithDialog(benchmark::State& state) {
    CQueltData& data = Cards();
    int rows = 0;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        rows = static_cast<CCountDlg&>(d).m_list.GetItemCount();
        d.GetWidget()->grab();
        d.ClickButton(IDCANCEL);
    });
    for (auto _ : state) {
        CCountTable table;
        table.CountAll(data, kProduct);
        CCountDlg dlg(table);
        dlg.DoModal();
    }
    platform_testing::SetDialogObserver(nullptr);
    state.counters["values"] = rows;
}
BENCHMARK(BM_CountWithDialog)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Statistics(benchmark::State& state) {
    CQueltData& data = Cards();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        change_stamps::NoteStructureChanged();  // no result kept from before
        state.ResumeTiming();
        double sum = 0, max = 0, min = 0, variance = 0;
        n = data.ComputeStatisticsAll(kAmount, sum, max, min, variance);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["numbers"] = n;
}
BENCHMARK(BM_Statistics)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Aggregation(benchmark::State& state) {
    CQueltData& data = Cards();
    CAggregation a;
    a.m_keyItem = kBranch;
    a.m_valueItems = {kAmount, kQuantity};
    a.m_averages = true;
    int rows = 0;
    for (auto _ : state) {
        CQueltData result;
        a.Build(data, result);
        rows = result.DisplayCardCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_Aggregation)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CrossTabulation(benchmark::State& state) {
    CQueltData& data = Cards();
    CCrossTabulation c;
    c.m_rowItem = kRegion;
    c.m_columnItem = kCategory;
    c.m_valueItem = kQuantity;
    int rows = 0, columns = 0;
    for (auto _ : state) {
        CQueltData result;
        c.Build(data, result);
        rows = result.DisplayCardCount();
        columns = result.GetItemCount();
    }
    state.counters["rows"] = rows;
    state.counters["items"] = columns;
}
BENCHMARK(BM_CrossTabulation)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv, true); }
