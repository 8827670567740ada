// The document's commands on generated files of 10,000 and 1,000,000 cards, each with its undo
// snapshot, through the document's message map: the figure of a one-card change should not grow
// with the file. The card form stands beside the document (its write-back and its answer to the
// hints are included); the list view is left out, its refill being the list's own figure.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "BenchFolder.h"
#include "CardDbHost.h"
#include "CardFileGenerator.h"
#include "CommandIds.h"
#include "CreateContext.h"
#include "Dialog.h"
#include "Edit.h"
#include "ScriptedHost.h"
#include "QueltDoc.h"
#include "QueltView.h"
#include "QtBenchMain.h"

namespace {

class NoQuartCheck : public ICardDbHost {
public:
    int GetQuartCheck() override { return 0; }
};

// A document whose active view is its card form.
class FormDoc : public CQueltDoc {
public:
    CView* form = nullptr;
    CView* GetActiveView() const override { return form; }
};

struct Workload {
    CWnd top;
    FormDoc doc;
    CQueltView* view = nullptr;
};

// The document of that many cards with its card form, made once per size.
Workload& Document(int cards) {
    static std::map<int, std::unique_ptr<Workload>> made;
    std::unique_ptr<Workload>& w = made[cards];
    if (w) return *w;
    static NoQuartCheck host;
    SetCardDbHost(&host);
    CardFileSpec spec;
    spec.cards = cards;
    const std::string path = BenchFolder() + "/commands-" + std::to_string(cards) + ".csv";
    if (WriteCardFile(path, spec) <= 0) std::abort();
    w = std::make_unique<Workload>();
    w->doc.m_bAutoDelete = FALSE;
    if (!w->doc.OnOpenDocument(path.c_str())) std::abort();
    w->top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 900, 700), nullptr, 0);
    w->view = new CQueltView;
    CCreateContext context;
    context.m_pCurrentDoc = &w->doc;
    if (!w->view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 700), &w->top, 1, &context))
        std::abort();
    w->view->OnInitialUpdate();
    w->doc.form = w->view;
    QApplication::setActiveWindow(w->top.GetWidget());
    w->doc.m_nCurrentCard = w->doc.m_data.DisplayCardCount() / 2;
    return *w;
}

void Run(CQueltDoc& doc, UINT id) { doc.OnCmdMsg(id, 0, nullptr, nullptr); }

// One command on a card in the middle: append ID_CARD_ADD, insert ID_CARD_INSERT, duplicate ID_CARD_DUPLICATE, up ID_CARD_UP,
// down 33051.
void BM_OneCardCommand(benchmark::State& state) {
    Workload& w = Document(static_cast<int>(state.range(1)));
    const UINT id = static_cast<UINT>(state.range(0));
    const int middle = w.doc.m_data.DisplayCardCount() / 2;
    for (auto _ : state) {
        w.doc.m_nCurrentCard = middle;
        Run(w.doc, id);
    }
}
BENCHMARK(BM_OneCardCommand)
    ->ArgsProduct({{ID_CARD_ADD, ID_CARD_INSERT, ID_CARD_DUPLICATE, ID_CARD_UP, ID_CARD_DOWN}, {10000, 1000000}})
    ->ArgNames({"command", "cards"})
    ->Unit(benchmark::kMillisecond);

// A value typed into the card form and written back: the snapshot and the stored card.
void BM_CardFormWriteBack(benchmark::State& state) {
    Workload& w = Document(static_cast<int>(state.range(0)));
    w.doc.m_nCurrentCard = w.doc.m_data.DisplayCardCount() / 2;
    w.view->ShowActiveCard();
    CEdit* edit = w.view->GetEditControl(1);
    int i = 0;
    for (auto _ : state) {
        CString text;
        text.Format("typed %d", ++i);
        edit->SetWindowText(text);
        edit->SetModify(TRUE);
        w.view->WriteBackEdits();
    }
}
BENCHMARK(BM_CardFormWriteBack)->Arg(10000)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond);

// 10,000 new cards in one command (ID_CARD_INSERT_SEVERAL), inserted at the middle or appended.
void BM_TenThousandNewCards(benchmark::State& state) {
    Workload& w = Document(1000000);
    const int position = static_cast<int>(state.range(0));
    platform_testing::SetDialogObserver([position](UINT, CDialog& d) {
        d.SetDlgItemText(362, "10000");
        d.CheckRadioButton(360, 361, 360 + position);
        d.ClickButton(IDOK);
    });
    for (auto _ : state) {
        w.doc.m_nCurrentCard = 500000;
        Run(w.doc, ID_CARD_INSERT_SEVERAL);
    }
    platform_testing::SetDialogObserver(nullptr);
}
BENCHMARK(BM_TenThousandNewCards)->Arg(1)->Arg(0)->ArgName("at_cursor")->Unit(benchmark::kMillisecond)->Iterations(3);

// 100,000 displayed cards (every tenth) deleted from the card data in one pass, as the list's
// delete command does after its snapshot; a fresh copy of the data is taken before each run.
void BM_DeleteHundredThousand(benchmark::State& state) {
    Workload& w = Document(1000000);
    CUIntArray rows;
    for (int i = 0; i < 1000000; i += 10) rows.Add(static_cast<UINT>(i));
    for (auto _ : state) {
        state.PauseTiming();
        auto data = std::make_unique<CQueltData>();
        data->CopyFrom(w.doc.m_data);
        CQueltData undo;
        state.ResumeTiming();
        undo.CopyFrom(*data);
        data->DeleteCards(rows);
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteHundredThousand)->Unit(benchmark::kMillisecond)->Iterations(3);

// Item commands with their snapshot, the card form's rebuild and the width table: insert an item
// before the second (ID_ITEM_INSERT, the form's current item) and delete it again (ID_ITEM_DELETE); move the
// second item down and up (ID_ITEM_DOWN, ID_ITEM_UP).
void BM_ItemCommand(benchmark::State& state) {
    Workload& w = Document(static_cast<int>(state.range(1)));
    const int pair = static_cast<int>(state.range(0));
    // The form's window takes the focus, so that the form reports its item.
    QApplication::setActiveWindow(w.top.GetWidget());
    platform_testing::SetDialogObserver([](UINT, CDialog& d) {
        d.SetDlgItemText(104, "new item");
        d.ClickButton(IDOK);
    });
    int n = 0;
    for (auto _ : state) {
        w.view->FocusItem(1);
        if (pair == 0) {
            Run(w.doc, n++ % 2 ? ID_ITEM_DELETE : ID_ITEM_INSERT);
        } else {
            Run(w.doc, n++ % 2 ? ID_ITEM_UP : ID_ITEM_DOWN);
        }
    }
    platform_testing::SetDialogObserver(nullptr);
}
BENCHMARK(BM_ItemCommand)
    ->ArgsProduct({{0, 1}, {10000, 1000000}})
    ->ArgNames({"move", "cards"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

// The same item changes on the card data alone, with the snapshot and the width table.
void BM_ItemChangeInData(benchmark::State& state) {
    Workload& w = Document(static_cast<int>(state.range(1)));
    const int pair = static_cast<int>(state.range(0));
    int n = 0;
    for (auto _ : state) {
        w.doc.SaveUndo();
        if (pair == 0) {
            if (n++ % 2) {
                w.doc.m_data.DeleteItem(1);
                w.doc.WidthsItemsDeleted({1});
            } else {
                w.doc.m_data.InsertItem(1, "new item");
                w.doc.WidthsItemInserted(1);
            }
        } else {
            w.doc.m_data.SwapItems(1, 2, TRUE);
            w.doc.WidthsItemsExchanged(1, 2);
        }
    }
}
BENCHMARK(BM_ItemChangeInData)
    ->ArgsProduct({{0, 1}, {10000, 1000000}})
    ->ArgNames({"move", "cards"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv, true); }
