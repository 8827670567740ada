// List pages of the generated card files of 10,000 and 1,000,000 cards (twelve items, every
// item printed, A4 at 600 dpi): pagination to the last page, the whole run into a PDF file, the
// preview's first page, a step to the next and its last page. The heap counters show what a run
// keeps above the loaded file: the page starts only, whatever the page count.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPrinter>
#include <map>
#include <memory>
#include <string>

#include "CardFileGenerator.h"
#include "HeapCounter.h"
#include "PrintJob.h"
#include "PrintJobView.h"
#include "PrintPreview.h"
#include "PrintProp.h"
#include "PrinterDC.h"
#include "QueltDoc.h"
#include "ScriptedHost.h"
#include "View.h"

namespace {

std::string FilePath(int cards) {
    const std::string path = "/tmp/quelt-printbench-" + std::to_string(::getpid()) + "-" + std::to_string(cards) + ".csv";
    static std::map<int, bool> written;
    if (!written[cards]) {
        CardFileSpec spec;
        spec.cards = cards;
        WriteCardFile(path, spec);
        written[cards] = true;
    }
    return path;
}

// A view printing its document through the print job, as the list view does.
class BenchListView : public CView, public IPrintJobView {
public:
    explicit BenchListView(CQueltDoc* doc) : m_doc(doc) {}
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override { return job.OnPreparePrinting(pInfo); }
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override { job.OnBeginPrinting(pDC, pInfo); }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
        if (pInfo && job.IsPrinting()) job.OnPrepareDC(pDC, pInfo);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override { job.OnPrint(pDC, pInfo); }
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override { job.OnEndPrinting(pDC, pInfo); }
    CQueltDoc* GetPrintDocument() override { return m_doc; }
    CView* GetPrintView() override { return this; }
    BOOL IsListPrintView() const override { return TRUE; }
    int GetGridColumnWidth(int) override { return 96; }

    CPrintJob job{*this};

private:
    CQueltDoc* m_doc;
};

struct Printed {
    CQueltDoc* doc = nullptr;
    std::unique_ptr<BenchListView> view;
};

Printed& PrintedOf(int cards) {
    static std::map<int, Printed> all;
    Printed& p = all[cards];
    if (p.doc) return p;
    p.doc = new CQueltDoc;
    p.doc->m_bAutoDelete = FALSE;
    p.doc->m_data.LoadFile(FilePath(cards).c_str(), 0, 0);
    CPrintProp& prop = p.doc->m_data.GetCurrentPrintProp();
    prop.ClearItems();
    for (int i = 0; i < p.doc->m_data.GetItemCount(); ++i) {
        auto* record = new CPrintItemProp;
        record->Width = 10;
        prop.AddItem(static_cast<UINT>(i), record);
    }
    prop.Keisen = 1;
    prop.SetNumberMode(1);
    p.view = std::make_unique<BenchListView>(p.doc);
    return p;
}

std::shared_ptr<QPrinter> PdfPrinter(const char* path) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromUtf8(path));
    printer->setResolution(600);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

void HeapCounters(benchmark::State& state, std::size_t before, UINT pages) {
    if (pages > 0) state.counters["pages"] = pages;
    state.counters["peak_bytes_above_file"] =
        static_cast<double>(HeapCounterPeak()) - static_cast<double>(before);
}

// Pagination from the first page to the last, nothing drawn.
void BM_PaginateToLastPage(benchmark::State& state) {
    Printed& p = PrintedOf(static_cast<int>(state.range(0)));
    auto printer = PdfPrinter("/dev/null");
    UINT pages = 0;
    const std::size_t before = HeapCounterInUse();
    HeapCounterResetPeak();
    for (auto _ : state) {
        CPrinterDC dc(printer);
        CPrintInfo info;
        p.view->OnBeginPrinting(&dc, &info);
        info.m_nCurPage = 0xFFFF;
        p.view->OnPrepareDC(&dc, &info);
        pages = static_cast<UINT>(p.view->job.PageStarts().size());
        p.view->OnEndPrinting(&dc, &info);
    }
    HeapCounters(state, before, pages);
}
BENCHMARK(BM_PaginateToLastPage)->Arg(10000)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(1);

// Every page into a PDF file (written to nowhere, so the disk does not count).
void BM_PrintAllToPdf(benchmark::State& state) {
    Printed& p = PrintedOf(static_cast<int>(state.range(0)));
    const std::size_t before = HeapCounterInUse();
    HeapCounterResetPeak();
    for (auto _ : state) {
        CPrinterDC dc(PdfPrinter("/dev/null"));
        CPrintInfo info;
        benchmark::DoNotOptimize(p.view->RunPrintLoop(&dc, &info));
    }
    HeapCounters(state, before, 0);
}
BENCHMARK(BM_PrintAllToPdf)->Arg(10000)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(1);

// The preview: opening with its first page, a step to the next page, then the last page.
void BM_Preview(benchmark::State& state) {
    Printed& p = PrintedOf(static_cast<int>(state.range(0)));
    const int step = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        CPrintPreview preview(p.view.get(), nullptr);
        QImage image(620, 877, QImage::Format_RGB32);
        const double scale = 620.0 / 4961;
        if (step > 0) {
            preview.Begin();
            preview.RenderPage(1, image, scale);
        }
        state.ResumeTiming();
        if (step == 0) {
            preview.Begin();
            preview.RenderPage(1, image, scale);
        } else if (step == 1) {
            preview.RenderPage(2, image, scale);
        } else {
            UINT last = 1;
            while (preview.HasPage(last * 2)) last *= 2;
            UINT lo = last, hi = last * 2;  // lo exists, hi does not
            while (hi - lo > 1) (preview.HasPage((lo + hi) / 2) ? lo : hi) = (lo + hi) / 2;
            preview.RenderPage(lo, image, scale);
            state.counters["pages"] = lo;
        }
    }
}
BENCHMARK(BM_Preview)->ArgsProduct({{10000, 1000000}, {0, 1, 2}})->ArgNames({"cards", "open_next_last"})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CScriptedHost host;
    host.OnUnscripted([](const std::string&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int cards : {10000, 1000000}) ::unlink(FilePath(cards).c_str());
    return 0;
}
