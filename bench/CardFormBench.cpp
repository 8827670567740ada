// The card form over the generated file of a million cards: showing another card costs the
// items, not the cards; a resize step (write-back, layout, card shown again) costs the items
// once the layout's per-item figures are kept. Runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <string>

#include "BenchViews.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltView.h"
#include "QtBenchMain.h"

namespace {

constexpr int kCards = 1'000'000;

// A card form over the generated file, made once.
struct Form {
    CWnd top;
    CQueltDoc doc;
    CQueltView* view = nullptr;
};

Form& TheForm() {
    static Form* form = [] {
        auto* f = new Form;
        OpenGeneratedDocument(f->doc, kCards);
        f->top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 900, 700),
                        nullptr, 0);
        f->view = NewBenchView<CQueltView>(&f->top, f->doc, nullptr, CRect(0, 0, 900, 700), 1);
        f->view->OnInitialUpdate();
        return f;
    }();
    return *form;
}

void BM_ShowAnotherCard(benchmark::State& state) {
    Form& f = TheForm();
    int card = 0;
    for (auto _ : state) {
        card = (card + 7919) % kCards;
        f.doc.m_nCurrentCard = card;
        f.view->ShowActiveCard();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShowAnotherCard)->Unit(benchmark::kMillisecond);

void BM_ResizeStep(benchmark::State& state) {
    Form& f = TheForm();
    int width = 900;
    for (auto _ : state) {
        width = width == 900 ? 880 : 900;
        f.view->MoveWindow(0, 0, width, 700);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResizeStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv, false); }
