// The item list pane over the generated file of a million cards, in an offscreen window: the
// fill (a row count), a jump to the last card with the repaint of the rows shown, select all
// (one range), the selected rows with every row selected, one search step that finds nothing;
// and the list's sum of the selection over a column selected by its heading.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <string>

#include "BenchViews.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "ItemListView.h"
#include "MyCug.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "QueltHints.h"
#include "ScriptedHost.h"
#include "StandardIds.h"
#include "SumSimpleDlg.h"
#include "QtBenchMain.h"

namespace {

constexpr int kCards = 1'000'000;
constexpr UINT kSelectAll = ID_EDIT_SELECT_ALL;
constexpr UINT kSumSelection = ID_LIST_SUM_SELECTION;

// The pane (and, for the sum, the list) over the generated file, made once.
struct Views : BenchDocument {
    Views() : BenchDocument(kCards, 1280, 1024) {}
    CItemListView* pane = nullptr;
    CQueltGridView* list = nullptr;
};

Views& TheViews() {
    static Views* views = [] {
        auto* v = new Views;
        v->pane = NewBenchView<CItemListView>(v->frame, v->doc, "pane", CRect(0, 0, 240, 1024), 1);
        v->list = NewBenchView<CQueltGridView>(v->frame, v->doc, "list", CRect(240, 0, 1280, 1024), 2);
        FirstUpdate(v->pane, v->list);
        return v;
    }();
    return *views;
}

void BM_PaneFill(benchmark::State& state) {
    Views& v = TheViews();
    for (auto _ : state) v.pane->OnUpdate(nullptr, kHintListRefill, nullptr);
    state.counters["rows"] = v.pane->GetList().GetCount();
}
BENCHMARK(BM_PaneFill)->Unit(benchmark::kMillisecond);

// The current card goes to the last card and back, the pane centres its row and repaints.
void BM_PaneJumpToLastCard(benchmark::State& state) {
    Views& v = TheViews();
    bool last = true;
    for (auto _ : state) {
        v.doc.m_nCurrentCard = last ? kCards - 1 : 0;
        v.pane->OnUpdate(nullptr, kHintListCurrentRow | kHintListRepaint, nullptr);
        v.pane->GetList().GetWidget()->repaint();
        last = !last;
    }
}
BENCHMARK(BM_PaneJumpToLastCard)->Unit(benchmark::kMillisecond);

void BM_PaneSelectAll(benchmark::State& state) {
    Views& v = TheViews();
    for (auto _ : state) {
        v.pane->SendMessage(WM_COMMAND, kSelectAll, 0);
        v.pane->GetList().GetWidget()->repaint();
    }
    state.counters["selected"] = v.pane->GetList().GetSelCount();
}
BENCHMARK(BM_PaneSelectAll)->Unit(benchmark::kMillisecond);

void BM_PaneSelectedRows(benchmark::State& state) {
    Views& v = TheViews();
    v.pane->SendMessage(WM_COMMAND, kSelectAll, 0);
    for (auto _ : state) {
        CUIntArray rows;
        benchmark::DoNotOptimize(v.pane->GetSelectedRows(rows));
    }
}
BENCHMARK(BM_PaneSelectedRows)->Unit(benchmark::kMillisecond);

// A text no value begins with: every row after the start is compared, none matches.
void BM_PaneSearchStepFindingNothing(benchmark::State& state) {
    Views& v = TheViews();
    for (auto _ : state) benchmark::DoNotOptimize(v.pane->GetList().FindNextMatch(-1, "~~~~"));
}
BENCHMARK(BM_PaneSearchStepFindingNothing)->Unit(benchmark::kMillisecond);

// ID_LIST_SUM_SELECTION over the amounts column selected by its heading; the dialog closed as it opens.
void BM_SumOfHeadingSelectedColumn(benchmark::State& state) {
    Views& v = TheViews();
    constexpr int kAmounts = 3;
    v.list->m_grid.NotifyTopHeadingButton(kAmounts, -1, TRUE, nullptr, nullptr, FALSE);
    std::string shown;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        if (id != CSumSimpleDlg::IDD) return;
        CString text;
        d.GetDlgItemText(CSumSimpleDlg::kCount, text);
        shown = static_cast<LPCTSTR>(text);
        d.EndDialog(IDOK);
    });
    for (auto _ : state) v.list->SendMessage(WM_COMMAND, kSumSelection, 0);
    platform_testing::SetDialogObserver(nullptr);
    v.list->m_grid.DropSelection();
    state.SetLabel("count " + shown);
}
BENCHMARK(BM_SumOfHeadingSelectedColumn)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv, true); }
