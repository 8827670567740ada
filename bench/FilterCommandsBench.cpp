// The sort, filter and mark commands on the generated file of 1,000,000 cards, through the
// document's message map, each with its undo snapshot; the list view is opened only for the
// marks (the other commands refill it, which is the list's own figure): a sort by one
// item (the order changing every run), removing duplicates (every second card a copy of the one
// before), marking and unmarking every card (also right after a snapshot), discarding the
// displayed half, deleting every tenth card marked, extracting every card into a new document
// (with the peak heap against the loaded file's) and a saved filter of three conditions.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <memory>
#include <string>

#include "CardDbHost.h"
#include "CardFileGenerator.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "CreateContext.h"
#include "Dialog.h"
#include "HeapCounter.h"
#include "ListBox.h"
#include "QueltDoc.h"
#include "QueltDocHost.h"
#include "QueltGridView.h"
#include "QueltSelect.h"
#include "QueltSelectSet.h"
#include "ScriptedHost.h"

namespace {

constexpr int kCards = 1000000;

class NoQuartCheck : public ICardDbHost {
public:
    int GetQuartCheck() override { return 0; }
};

// Takes the card data of a new document over, as the program's new document does.
class TakingHost : public IQueltDocHost {
public:
    CDocument* OpenNewCardData(CQueltData& data, BOOL) override {
        taken.Exchange(data);
        return nullptr;
    }
    CQueltData taken;
};

struct Workload {
    std::unique_ptr<CWnd> frame;
    CQueltDoc* doc = nullptr;
    CQueltGridView* list = nullptr;
    std::size_t fileHeap = 0;  // heap bytes the loaded card data holds
    std::string path;
};

Workload& Document() {
    static Workload w;
    if (w.doc) return w;
    static NoQuartCheck quart;
    SetCardDbHost(&quart);
    w.path = "/tmp/quelt-filterbench-" + std::to_string(::getpid()) + ".csv";
    CardFileSpec spec;
    spec.cards = kCards;
    if (WriteCardFile(w.path, spec) <= 0) std::abort();
    w.frame = std::make_unique<CWnd>();
    w.frame->CreateEx(0, nullptr, "bench", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 1280, 1024), nullptr, 0);
    w.doc = new CQueltDoc;
    w.doc->m_bAutoDelete = FALSE;
    const std::size_t before = HeapCounterInUse();
    if (w.doc->m_data.LoadFile(w.path.c_str(), 0, 0) != 1) std::abort();
    w.fileHeap = HeapCounterInUse() - before;
    return w;
}

// The document with its list view open (made by the first call).
Workload& DocumentWithList() {
    Workload& w = Document();
    if (w.list) return w;
    w.list = new CQueltGridView;
    CCreateContext context;
    context.m_pCurrentDoc = w.doc;
    w.list->Create(nullptr, "list", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 1024), w.frame.get(), 1, &context);
    w.list->OnInitialUpdate();
    QApplication::processEvents();
    return w;
}

CScriptedHost& Host() {
    static CScriptedHost host;
    return host;
}

void Run(CQueltDoc& doc, UINT id) { doc.OnCmdMsg(id, 0, nullptr, nullptr); }

// The file as loaded again, the views told (not timed by the callers).
void Reload(Workload& w) {
    w.doc->m_data.LoadFile(w.path.c_str(), 0, 0);
    w.doc->m_nCurrentCard = 0;
    w.doc->UpdateAllViews(nullptr, 0);
}

// ID_DATA_SORT on the second item, ascending and descending by turns: the order changes every run.
void BM_SortByItem(benchmark::State& state) {
    Workload& w = Document();
    int mode = 0;
    platform_testing::SetDialogObserver([&mode](UINT, CDialog& d) {
        static_cast<CListBox*>(d.GetDlgItem(1100))->SetCurSel(1);
        d.CheckRadioButton(1101, 1104, 1101 + mode);
        d.ClickButton(IDOK);
    });
    for (auto _ : state) {
        Run(*w.doc, ID_DATA_SORT);
        mode = mode == 0 ? 2 : 0;
    }
    platform_testing::SetDialogObserver(nullptr);
    state.counters["modified"] = w.doc->IsModified();
}
BENCHMARK(BM_SortByItem)->Unit(benchmark::kMillisecond)->Iterations(4);

// ID_DATA_REMOVE_DUPLICATES with every second card a copy of the card before it: 500,000 cards go.
void BM_RemoveDuplicates(benchmark::State& state) {
    Workload& w = Document();
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Reload(w);
        CQueltData& data = w.doc->m_data;
        for (int i = 1; i < data.GetAllCardCount(); i += 2) {
            Quelt* card = data.WritableAllCard(i);
            for (int k = 0; k < data.GetItemCount(); ++k) card->SetValue(k, data.GetAllCard(i - 1)->GetValue(k));
        }
        Host().Answer(IDOK);
        state.ResumeTiming();
        Run(*w.doc, ID_DATA_REMOVE_DUPLICATES);
        left = w.doc->m_data.GetAllCardCount();
    }
    state.counters["cards_left"] = left;
}
BENCHMARK(BM_RemoveDuplicates)->Unit(benchmark::kMillisecond)->Iterations(3);

// ID_DATA_DISCARD with every second card displayed: 500,000 cards discarded.
void BM_DiscardDisplayed(benchmark::State& state) {
    Workload& w = Document();
    for (auto _ : state) {
        state.PauseTiming();
        Reload(w);
        CQueltData& data = w.doc->m_data;
        for (int i = 1; i < data.GetAllCardCount(); i += 2) data.WritableAllCard(i)->SetSelected(0);
        data.RebuildDisplayList();
        w.doc->UpdateAllViews(nullptr, 0);
        Host().Answer(IDOK);
        state.ResumeTiming();
        Run(*w.doc, ID_DATA_DISCARD);
    }
    state.counters["cards_left"] = w.doc->m_data.GetAllCardCount();
}
BENCHMARK(BM_DiscardDisplayed)->Unit(benchmark::kMillisecond)->Iterations(3);

// ID_DATA_DELETE_MARKED with every tenth card marked: 100,000 cards deleted.
void BM_DeleteMarked(benchmark::State& state) {
    Workload& w = Document();
    for (auto _ : state) {
        state.PauseTiming();
        Reload(w);
        CQueltData& data = w.doc->m_data;
        for (int i = 0; i < data.GetAllCardCount(); i += 10) data.WritableAllCard(i)->SetMark(1);
        Host().Answer(IDOK);
        state.ResumeTiming();
        Run(*w.doc, ID_DATA_DELETE_MARKED);
    }
    state.counters["cards_left"] = w.doc->m_data.GetAllCardCount();
}
BENCHMARK(BM_DeleteMarked)->Unit(benchmark::kMillisecond)->Iterations(3);

// ID_DATA_EXTRACT_ITEMS with every item kept: every card into a new document, which takes the copy over. The
// peak heap is given as a multiple of the heap the loaded file holds.
void BM_ExtractEveryCard(benchmark::State& state) {
    Workload& w = Document();
    Reload(w);
    TakingHost taking;
    IQueltDocHost* previous = SetQueltDocHost(&taking);
    platform_testing::SetDialogObserver([](UINT, CDialog& d) { d.ClickButton(IDOK); });
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            CQueltData empty;
            taking.taken.Exchange(empty);
        }
        const std::size_t inUse = HeapCounterInUse();
        HeapCounterResetPeak();
        state.ResumeTiming();
        Run(*w.doc, ID_DATA_EXTRACT_ITEMS);
        state.PauseTiming();
        peak = static_cast<double>(HeapCounterPeak() - inUse) / static_cast<double>(w.fileHeap);
        state.ResumeTiming();
    }
    platform_testing::SetDialogObserver(nullptr);
    SetQueltDocHost(previous);
    state.counters["cards"] = taking.taken.GetAllCardCount();
    state.counters["peak_per_file"] = peak;
}
BENCHMARK(BM_ExtractEveryCard)->Unit(benchmark::kMillisecond)->Iterations(3);

// ID_DATA_RUN_SAVED_FILTER on a saved filter of three conditions: a new filter on the kind, narrowed by the note,
// widened by a family name.
void BM_SavedFilterOfThree(benchmark::State& state) {
    Workload& w = Document();
    Reload(w);
    auto condition = [](int item, const char* word, int selectMode) {
        auto* c = new CQueltSelect;
        c->Items.Add(static_cast<UINT>(item));
        c->SelectString = CStringFromUtf8(word);
        c->SelectMode = selectMode;
        return c;
    };
    auto* set = new CQueltSelectSet;
    set->Name = "three";
    set->Select.Add(condition(8, "会員", 0));
    set->Select.Add(condition(9, "予定", 1));
    set->Select.Add(condition(0, "山田", 2));
    w.doc->m_data.m_property.m_select.RemoveAll();
    w.doc->m_data.m_property.m_select.Add(set);
    platform_testing::SetDialogObserver([](UINT, CDialog& d) { d.ClickButton(IDOK); });
    for (auto _ : state) {
        state.PauseTiming();
        w.doc->m_data.ShowAllCards();
        state.ResumeTiming();
        Run(*w.doc, ID_DATA_RUN_SAVED_FILTER);
    }
    platform_testing::SetDialogObserver(nullptr);
    state.counters["shown"] = w.doc->m_data.DisplayCardCount();
}
BENCHMARK(BM_SavedFilterOfThree)->Unit(benchmark::kMillisecond)->Iterations(4);

// Mark on for all (ID_MARK_ALL) and off for all (ID_UNMARK_ALL) by turns, with the list open; with
// "after_snapshot" the undo copy shares every card first, so each mark copies its card.
void BM_MarkAll(benchmark::State& state) {
    Reload(Document());
    Workload& w = DocumentWithList();
    const bool afterSnapshot = state.range(0) != 0;
    bool on = true;
    for (auto _ : state) {
        if (afterSnapshot) {
            state.PauseTiming();
            w.doc->SaveUndo();
            state.ResumeTiming();
        }
        Run(*w.doc, on ? ID_MARK_ALL : ID_UNMARK_ALL);
        on = !on;
    }
}
BENCHMARK(BM_MarkAll)->Arg(0)->Arg(1)->ArgName("after_snapshot")->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Host().OnUnscripted([](const std::string&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!Document().path.empty()) ::unlink(Document().path.c_str());
    return 0;
}
