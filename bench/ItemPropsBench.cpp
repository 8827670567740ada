// The item property sheet over the generated file of a million cards, beside the card form in
// an offscreen frame: a step to another item (apply the one left, load the next), the full copy
// of the card data taken before the sheet runs, the choice dialog's one pass that takes the
// values of an item as choices, and the preview list of a referenced file shown and painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "BenchViews.h"
#include "ItemPropSheet.h"
#include "OptionDlg.h"
#include "PreviewListBox.h"
#include "QtBenchMain.h"
#include "QueltDoc.h"
#include "QueltView.h"

namespace {

constexpr int kCards = 1'000'000;

struct Setup : BenchDocument {
    Setup() : BenchDocument(kCards, 1024, 768) {}
    CQueltView* form = nullptr;
};

Setup& TheSetup() {
    static Setup* s = [] {
        auto* v = new Setup;
        v->form = NewBenchView<CQueltView>(v->frame, v->doc, "form", CRect(0, 0, 1024, 768), 1);
        FirstUpdate(v->form);
        return v;
    }();
    return *s;
}

// One press of the next-item button: the item left is written, the next one loaded.
void BM_StepToNextItem(benchmark::State& state) {
    Setup& s = TheSetup();
    CItemPropSheet sheet("items");
    sheet.AddPages(0);
    sheet.m_pData = &s.doc.m_data;
    sheet.m_pDoc = &s.doc;
    sheet.m_pFormView = s.form;
    const int items = s.doc.m_data.GetItemCount();
    sheet.LoadItem();
    for (auto _ : state) {
        sheet.ApplyToItem();
        sheet.m_nItem = (sheet.m_nItem + 1) % items;
        sheet.LoadItem();
    }
}
BENCHMARK(BM_StepToNextItem)->Unit(benchmark::kMillisecond);

// The copy the callers keep for Cancel.
void BM_CopyBeforeTheSheet(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state) {
        CQueltData saved;
        saved.CopyFrom(s.doc.m_data);
        benchmark::DoNotOptimize(saved.GetAllCardCount());
    }
}
BENCHMARK(BM_CopyBeforeTheSheet)->Unit(benchmark::kMillisecond);

// 339 and 340: the distinct values of an item over every card, in one pass. Item 0 holds a
// name (many distinct values), item 2 fewer.
void BM_CardValuesAsChoices(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state) {
        CStringArray choices;
        COptionDlg::AppendCardValues(choices, s.doc.m_data, static_cast<int>(state.range(0)));
        state.counters["choices"] = choices.GetSize();
    }
}
BENCHMARK(BM_CardValuesAsChoices)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// The preview of a referenced file of a million cards, shown and painted.
void BM_PreviewShown(benchmark::State& state) {
    Setup& s = TheSetup();
    CPreviewListBox list;
    list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NODATA | WS_VSCROLL, CRect(0, 0, 300, 300),
                s.frame, 77);
    for (auto _ : state) {
        list.ShowValues(&s.doc.m_data, 1);
        list.UpdateWindow();
        QApplication::processEvents();
        state.PauseTiming();
        list.Clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    list.DestroyWindow();
}
BENCHMARK(BM_PreviewShown)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv, false); }
