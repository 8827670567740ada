// HTML items of the card form on the browser engine: showing another card with three 10 KB
// HTML items until every page has loaded, and writing back five loaded items that nobody
// typed into, which must not wait for the pages. Runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "BenchFolder.h"
#include "CreateContext.h"
#include "QueltDoc.h"
#include "QueltHints.h"
#include "QueltView.h"
#include "QtBenchMain.h"
#include "RichItemControl.h"
#include "RichItemFactory.h"

namespace {

// Measures HTML items on the card form: a two-card file is generated with five items of about 10
// KB each, opened into a view once, and kept. The first benchmark switches between the two cards
// and waits only until the three shown items have loaded. The second writes back all five loaded
// items. WaitLoaded pumps events until every item it is asked about has a control with no load
// pending. Because the form is shared, each benchmark leaves all five items loaded for the next.
constexpr int kItems = 5;
constexpr int kShownItems = 3;  // the other two are hidden below the form

// A card file of two cards with five HTML items of 10 KB each.
std::string WriteHtmlCards() {
    const std::string path = BenchFolder() + "/html.csv";
    std::ofstream csv(path, std::ios::binary);
    csv << "a,b,c,d,e\r\n";
    for (int card = 0; card < 2; ++card) {
        for (int item = 0; item < kItems; ++item) {
            std::string value;
            // The paragraph is repeated until the value reaches 10 KB, so a value can run a little
            // past 10,240 bytes.
            while (value.size() < 10 * 1024)
                value += "<p>card " + std::to_string(card) + " <b>item</b> <i>text</i></p>";
            csv << (item ? "," : "") << value;
        }
        csv << "\r\n";
    }
    // Writes the item settings next to the card file: the first line names the items, and all five
    // are shown with type 5.
    std::ofstream qcj(BenchFolder() + "/html.qcj", std::ios::binary);
    qcj << "{\"prop\":{\"IsFirstLineItem\":1,\"Property\":1,\"ItemProps\":[";
    for (int item = 0; item < kItems; ++item)
        qcj << (item ? "," : "") << "{\"IsView\":1,\"Type\":5}";
    qcj << "]}}";
    return path;
}

struct Form {
    CWnd top;
    CQueltDoc doc;
    CQueltView* view = nullptr;
};

bool AllLoaded(Form& f, int count) {
    for (int i = 0; i < count; ++i) {
        // An item that has no rich control yet counts as not loaded.
        IRichItemControl* rich = RichItemControlOf(f.view->m_pValues[i]);
        if (!rich || rich->IsLoadPending()) return false;
    }
    return true;
}

void WaitLoaded(Form& f, int count) {
    QElapsedTimer clock;
    clock.start();
    while (!AllLoaded(f, count)) {
        // Aborts after 60 seconds, so a page that never finishes loading stops the run instead of
        // hanging it.
        if (clock.elapsed() > 60000) std::abort();
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

Form& TheForm() {
    // Built on the first call and never freed. The document does not delete itself, and every item
    // has loaded before the form is returned.
    static Form* form = [] {
        InstallRichItemFactory();
        const std::string path = WriteHtmlCards();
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
        WaitLoaded(*f, kItems);
        return f;
    }();
    return *form;
}

void BM_CardChangeShowingThreeHtmlItems(benchmark::State& state) {
    Form& f = TheForm();
    for (auto _ : state) {
        // Toggles between card 0 and card 1, so every iteration shows a different card.
        f.doc.m_nCurrentCard = 1 - f.doc.m_nCurrentCard;
        f.doc.UpdateAllViews(nullptr, kHintFormShowValues);
        WaitLoaded(f, kShownItems);
    }
    // Waits for the two hidden items as well, so their loads do not carry over into the next
    // benchmark.
    WaitLoaded(f, kItems);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CardChangeShowingThreeHtmlItems)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteBackOfFiveUntypedHtmlItems(benchmark::State& state) {
    Form& f = TheForm();
    // Loads still pending are settled before timing, so the loop measures only the write-back of
    // items already loaded.
    WaitLoaded(f, kItems);
    for (auto _ : state) f.view->SaveEditControl();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteBackOfFiveUntypedHtmlItems)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The engine's sandbox cannot run as root.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Set before the benchmarks create anything, because the browser engine needs shared OpenGL
    // contexts to be chosen before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return RunQtBenchmarks(argc, argv, false);
}
