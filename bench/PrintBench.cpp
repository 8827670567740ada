// List pages of the generated card files of 10,000 and 1,000,000 cards (twelve items, every
// item printed, A4 at 600 dpi): pagination to the last page, the whole run into a PDF file, the
// preview's first page, a step to the next and its last page. Card pages (itemised and in a card
// layout) and label sheets of the same files: pagination, the preview's first and last page and
// the whole run. The heap counters show what a run keeps above the loaded file: the page starts
// and the card set only, whatever the page count.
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
#include "ItemProperty.h"
#include "PrintHost.h"
#include "PrintLabelList.h"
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

// The card form view's printing: the card set is the first cards of the file.
class BenchCardView : public BenchListView {
public:
    BenchCardView(CQueltDoc* doc, int cards) : BenchListView(doc), m_cards(cards) {}
    BOOL IsListPrintView() const override { return FALSE; }
    int GetSelectedPrintRows(CUIntArray& rows) override {
        rows.SetSize(m_cards);
        for (int i = 0; i < m_cards; ++i) rows[i] = static_cast<UINT>(i);
        return m_cards;
    }
    IQueltDocView* GetPrintCardForm(BOOL) override { return nullptr; }

private:
    int m_cards;
};

// The default label sheet, as the program's list gives it without a label file.
struct BenchLabels : IPrintHost {
    CPrintLabelList labels;
    CPrintLabelList& LoadLabelDefinitions() override {
        if (labels.GetSize() == 0) labels.Labels().resize(1);
        return labels;
    }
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

// The file's print setting in a page form: 0 list, 1 labels, 2 itemised cards, 3 card layout
// (every item at its own place on the card form, three to a row); the view that prints it.
CView& Formed(Printed& p, int form, int selected) {
    CQueltData& data = p.doc->m_data;
    CPrintProp& prop = data.GetCurrentPrintProp();
    prop.PrintForm = form == 0 ? 0 : form == 1 ? 1 : 2;
    prop.CardForm = form == 3 ? -1 : -2;
    prop.SetRuleEachCard(1);
    for (int i = 0; i < data.GetItemCount(); ++i) {
        const int x = 10 + 220 * (i % 3), y = 10 + 30 * (i / 3);
        data.m_header.GetItemProperty(i).SetLabelRect(CRect(x, y, x + 60, y + 20));
        data.m_header.GetItemProperty(i).SetValueRect(CRect(x + 70, y, x + 210, y + 24));
        data.m_header.SetItemPositioned(i, 1);
    }
    static std::map<std::pair<CQueltDoc*, int>, std::unique_ptr<BenchCardView>> cardViews;
    if (form < 2) return *p.view;
    auto& view = cardViews[{p.doc, selected}];
    if (!view) view = std::make_unique<BenchCardView>(p.doc, selected);
    return *view;
}

BenchLabels& Labels() {
    static BenchLabels labels;
    SetPrintHost(&labels);
    return labels;
}

// Card and label pages: 0 paginate to the last page, 1 the whole run into a PDF file, 2 the
// preview's first page, 3 the preview's last page.
void BM_CardAndLabelPages(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    const int form = static_cast<int>(state.range(1));
    const int step = static_cast<int>(state.range(2));
    // Itemised cards of the million-card file: its first 100,000 selected.
    const int selected = std::min(cards, 100000);
    Labels();
    Printed& p = PrintedOf(cards);
    CView& view = Formed(p, form, selected);
    auto* job = dynamic_cast<BenchListView*>(&view);
    const std::size_t before = HeapCounterInUse();
    HeapCounterResetPeak();
    UINT pages = 0;
    for (auto _ : state) {
        if (step == 0) {
            CPrinterDC dc(PdfPrinter("/dev/null"));
            CPrintInfo info;
            view.OnBeginPrinting(&dc, &info);
            info.m_nCurPage = 0xFFFFFF;
            view.OnPrepareDC(&dc, &info);
            pages = static_cast<UINT>(job->job.PageStarts().size());
            view.OnEndPrinting(&dc, &info);
        } else if (step == 1) {
            CPrinterDC dc(PdfPrinter("/dev/null"));
            CPrintInfo info;
            benchmark::DoNotOptimize(view.RunPrintLoop(&dc, &info));
        } else {
            CPrintPreview preview(&view, nullptr);
            QImage image(620, 877, QImage::Format_RGB32);
            const double scale = 620.0 / 4961;
            preview.Begin();
            UINT page = 1;
            if (step == 3) {
                UINT last = 1;
                while (preview.HasPage(last * 2)) last *= 2;
                UINT lo = last, hi = last * 2;
                while (hi - lo > 1) (preview.HasPage((lo + hi) / 2) ? lo : hi) = (lo + hi) / 2;
                page = pages = lo;
            }
            preview.RenderPage(page, image, scale);
        }
    }
    HeapCounters(state, before, pages);
    Formed(p, 0, selected);  // the list benchmarks print list pages
}
BENCHMARK(BM_CardAndLabelPages)
    ->ArgsProduct({{10000}, {1, 2, 3}, {0, 1}})
    ->ArgsProduct({{1000000}, {1, 2}, {0, 1, 2, 3}})
    ->ArgNames({"cards", "form", "paginate_pdf_first_last"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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
