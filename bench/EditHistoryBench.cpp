// The edit history (dialog 1540) over the generated file of a million cards, on the item with
// the most distinct values: opening the dialog (the values collected, sorted and listed) and
// one typed character selecting its line, with the worst case of a text no line begins with.
// The heap the open dialog holds shows that the list keeps each value once.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

#include "Dialog.h"
#include "GeneratedCards.h"
#include "HeapCounter.h"
#include "HistDlg.h"
#include "ListBox.h"
#include "ProfileStore.h"
#include "QtBenchMain.h"
#include "QueltData.h"

namespace {

constexpr int kCards = 1'000'000;

struct Setup {
    CQueltData& data;
    int item = 0;
    std::size_t distinct = 0;
};

Setup& TheSetup() {
    static Setup* setup = [] {
        auto* s = new Setup{GeneratedCards(kCards)};
        // The item with the most distinct values.
        for (int i = 0; i < s->data.GetItemCount(); ++i) {
            std::unordered_set<std::string_view> seen;
            for (int c = 0; c < s->data.DisplayCardCount(); ++c) seen.insert(std::string_view(s->data.CardAt(c)->GetValue(i)));
            if (seen.size() > s->distinct) {
                s->distinct = seen.size();
                s->item = i;
            }
        }
        return s;
    }();
    return *setup;
}

// The values alone, collected in each order (no suppression).
void BM_HistoryCollect(benchmark::State& state) {
    Setup& s = TheSetup();
    CStringArray values;
    for (auto _ : state) s.data.CollectDistinctValues(s.item, values, static_cast<int>(state.range(0)), FALSE);
    state.counters["values"] = static_cast<double>(values.GetSize());
}
BENCHMARK(BM_HistoryCollect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// The dialog opened for each order and closed again at once.
void BM_HistoryOpen(benchmark::State& state) {
    Setup& s = TheSetup();
    GetProfileStore().WriteProfileInt("System", "HistorySort", static_cast<int>(state.range(0)));
    GetProfileStore().WriteProfileInt("System", "HistNoDuplicate", 0);
    int lines = 0;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        lines = static_cast<CListBox*>(d.GetDlgItem(CHistDlg::kList))->GetCount();
        d.ClickButton(IDCANCEL);
    });
    for (auto _ : state) {
        CHistDlg dlg;
        dlg.m_pData = &s.data;
        dlg.m_nItem = s.item;
        dlg.DoModal();
    }
    platform_testing::SetDialogObserver(nullptr);
    state.counters["lines"] = lines;
    state.counters["distinct"] = static_cast<double>(s.distinct);
}
BENCHMARK(BM_HistoryOpen)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

// One character typed into the open dialog's edit: the list searched from its second line.
void BM_HistoryTypedCharacter(benchmark::State& state) {
    Setup& s = TheSetup();
    GetProfileStore().WriteProfileInt("System", "HistorySort", 0);
    CHistDlg dlg;
    dlg.m_pData = &s.data;
    dlg.m_nItem = s.item;
    const std::size_t before = HeapCounterInUse();
    if (!dlg.Create(1540)) std::abort();
    const double held = static_cast<double>(HeapCounterInUse() - before);
    CListBox* list = static_cast<CListBox*>(dlg.GetDlgItem(CHistDlg::kList));
    CString last;
    list->GetText(list->GetCount() - 1, last);
    // The last line's text (a match late in the list) or a text nothing begins with.
    const CString typed = state.range(0) ? CString("\x7f") : last;
    for (auto _ : state) {
        dlg.SetDlgItemText(CHistDlg::kText, "");
        dlg.SetDlgItemText(CHistDlg::kText, typed);
    }
    state.counters["lines"] = list->GetCount();
    state.counters["heap_per_line"] = held / std::max(1, list->GetCount());
    dlg.DestroyWindow();
}
BENCHMARK(BM_HistoryTypedCharacter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv, false); }
