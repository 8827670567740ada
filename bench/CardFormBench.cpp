// The card form over the generated file of a million cards: showing another card costs the
// items, not the cards; a resize step (write-back, layout, card shown again) costs the items
// once the layout's per-item figures are kept. Runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchFolder.h"
#include "CardDbHost.h"
#include "CardFileGenerator.h"
#include "CreateContext.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltView.h"
#include "QtBenchMain.h"

namespace {

constexpr int kCards = 1'000'000;

class NoQuartCheck : public ICardDbHost {
public:
    int GetQuartCheck() override { return 0; }
};

// A card form over the generated file, made once.
struct Form {
    CWnd top;
    CQueltDoc doc;
    CQueltView* view = nullptr;
};

Form& TheForm() {
    static Form* form = [] {
        static NoQuartCheck host;
        SetCardDbHost(&host);
        CardFileSpec spec;
        spec.cards = kCards;
        const std::string path = BenchFolder() + "/generated.csv";
        if (WriteCardFile(path, spec) <= 0) std::abort();

        auto* f = new Form;
        f->doc.m_bAutoDelete = FALSE;
        if (!f->doc.OnOpenDocument(path.c_str())) std::abort();
        f->top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 900, 700),
                        nullptr, 0);
        f->view = new CQueltView;
        CCreateContext context;
        context.m_pCurrentDoc = &f->doc;
        if (!f->view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 700),
                             &f->top, 1, &context))
            std::abort();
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
