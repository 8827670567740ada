// The card form's commands over the generated file of a million cards, beside the item list
// pane and the list in one offscreen frame: cutting 100,000 cards selected in the pane and
// pasting them back (undo snapshot included), the same through the list, and one next-card
// step with the form, the pane and the list brought up to date (and with the list's window
// hidden; and painting only what the step left to repaint).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include "BenchViews.h"
#include "CommandIds.h"
#include "ItemListView.h"
#include "MyCug.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "ScriptedHost.h"
#include "QtBenchMain.h"

namespace {

constexpr int kCards = 1'000'000;
constexpr int kCut = 100'000;
constexpr UINT kNextCard = ID_CARD_NEXT;
constexpr UINT kCardCut = ID_CARD_CUT;
constexpr UINT kCardPaste = ID_CARD_PASTE;

struct Views : BenchDocument {
    Views() : BenchDocument(kCards, 1280, 1024) {}
    CItemListView* pane = nullptr;
    CQueltView* form = nullptr;
    CQueltGridView* list = nullptr;
};

Views& TheViews() {
    static Views* views = [] {
        auto* v = new Views;
        v->pane = NewBenchView<CItemListView>(v->frame, v->doc, "pane", CRect(0, 0, 240, 1024), 1);
        v->form = NewBenchView<CQueltView>(v->frame, v->doc, "form", CRect(240, 0, 760, 1024), 2);
        v->list = NewBenchView<CQueltGridView>(v->frame, v->doc, "list", CRect(760, 0, 1280, 1024), 3);
        FirstUpdate(v->pane, v->form, v->list);
        return v;
    }();
    return *views;
}

// 100,000 cards from the middle selected in the pane, cut, then pasted back where they were.
void BM_FormCutAndPaste100k(benchmark::State& state) {
    Views& v = TheViews();
    CScriptedHost host;
    const int first = kCards / 2;
    for (auto _ : state) {
        v.doc.m_nCurrentCard = first;
        v.pane->GetList().SetSel(-1, FALSE);
        v.pane->GetList().SelItemRange(TRUE, first, first + kCut - 1);
        v.form->SendMessage(WM_COMMAND, kCardCut, 0);
        if (v.doc.m_data.DisplayCardCount() != kCards - kCut) state.SkipWithError("cut");
        v.doc.m_nCurrentCard = first;
        v.form->SendMessage(WM_COMMAND, kCardPaste, 0);
        if (v.doc.m_data.DisplayCardCount() != kCards) state.SkipWithError("paste");
    }
    state.counters["cards"] = kCut;
}
BENCHMARK(BM_FormCutAndPaste100k)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same through the list: 100,000 rows selected by their headings.
void BM_ListCutAndPaste100k(benchmark::State& state) {
    Views& v = TheViews();
    CScriptedHost host;
    const int first = kCards / 2;
    for (auto _ : state) {
        v.list->m_grid.DropSelection();
        v.list->m_grid.SelectBlock(0, first, 0, first + kCut - 1);
        v.list->SendMessage(WM_COMMAND, kCardCut, 0);
        if (v.doc.m_data.DisplayCardCount() != kCards - kCut) state.SkipWithError("cut");
        v.list->m_grid.MoveToRow(first);
        v.list->SendMessage(WM_COMMAND, kCardPaste, 0);
        if (v.doc.m_data.DisplayCardCount() != kCards) state.SkipWithError("paste");
    }
    state.counters["cards"] = kCut;
}
BENCHMARK(BM_ListCutAndPaste100k)->Unit(benchmark::kMillisecond)->Iterations(2);

// Counts the widgets painted.
class PaintCounter : public QObject {
public:
    long count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

// Steps to the next card, the form and the pane repainted after each.
void StepAndRepaint(benchmark::State& state, Views& v) {
    v.doc.m_nCurrentCard = 0;
    for (auto _ : state) {
        if (v.doc.m_nCurrentCard >= kCards - 1) v.doc.m_nCurrentCard = 0;
        v.form->SendMessage(WM_COMMAND, kNextCard, 0);
        v.form->GetWidget()->repaint();
        v.pane->GetList().GetWidget()->repaint();
    }
}

// One step to the next card: the form shows it, the pane and the list go to its row.
void BM_NextCardStep(benchmark::State& state) { StepAndRepaint(state, TheViews()); }
BENCHMARK(BM_NextCardStep)->Unit(benchmark::kMillisecond);

// The same step in the card window alone (the list's window hidden, as when the card form is the
// window in front): the form and the pane refreshed.
void BM_NextCardStepFormAndPane(benchmark::State& state) {
    Views& v = TheViews();
    v.list->ShowWindow(SW_HIDE);
    StepAndRepaint(state, v);
    v.list->ShowWindow(SW_SHOW);
}
BENCHMARK(BM_NextCardStepFormAndPane)->Unit(benchmark::kMillisecond);

// The step as the program shows it in the card window: the command, then what it left to
// repaint painted (rather than the whole form and pane, as above).
void BM_NextCardStepAsShown(benchmark::State& state) {
    Views& v = TheViews();
    v.list->ShowWindow(SW_HIDE);
    v.doc.m_nCurrentCard = 0;
    QApplication::processEvents();
    PaintCounter paints;
    qApp->installEventFilter(&paints);
    for (auto _ : state) {
        if (v.doc.m_nCurrentCard >= kCards - 1) v.doc.m_nCurrentCard = 0;
        v.form->SendMessage(WM_COMMAND, kNextCard, 0);
        QApplication::processEvents();
    }
    qApp->removeEventFilter(&paints);
    // Widgets painted a step: shows that the step did paint.
    state.counters["paints"] = benchmark::Counter(static_cast<double>(paints.count),
                                                  benchmark::Counter::kAvgIterations);
    v.list->ShowWindow(SW_SHOW);
}
BENCHMARK(BM_NextCardStepAsShown)->Unit(benchmark::kMillisecond);

// The command alone: the card shown and every view told, no painting.
void BM_NextCardCommand(benchmark::State& state) {
    Views& v = TheViews();
    v.doc.m_nCurrentCard = 0;
    for (auto _ : state) {
        if (v.doc.m_nCurrentCard >= kCards - 1) v.doc.m_nCurrentCard = 0;
        v.form->SendMessage(WM_COMMAND, kNextCard, 0);
    }
}
BENCHMARK(BM_NextCardCommand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv, false); }
