// A card file with one very large value opened in the card form and in the list, offscreen: a
// 50 MB value of one line and a 30 MB value of 5 million short lines, the second of three cards.
// Each run loads the file, makes the view, shows the large card and paints; with the time of the
// load (load_ms) and of all after it (show_ms), and the peak resident memory the load added
// (load_peak_per_file, as a multiple of the file's size: the loaded file with what the load
// used on the way) and that the view added after it (view_peak_per_file).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "Codec932.h"
#include "CreateContext.h"
#include "QtBenchMain.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "QueltView.h"

namespace {

enum Shape { kOneLine, kManyLines };

std::string FilePath(Shape shape) {
    const std::string path = "/tmp/quelt-largevalue-" + std::to_string(::getpid()) + "-" + std::to_string(shape) + ".qcsv";
    static bool written[2] = {false, false};
    if (written[shape]) return path;
    std::string value;
    if (shape == kOneLine) {
        const std::string unit = SJ("あいうえおかきくけこ abcdefghij 0123456789 ").ToStdString();
        while (value.size() < 50'000'000) value += unit;
    } else {
        for (int i = 0; i < 5'000'000; ++i) value += std::to_string(1000 + i % 9000) + "\r\n";
    }
    std::ofstream out(path, std::ios::binary);
    out << SJ("名前,内容,備考\r\n一,短い,a\r\n二,\"").ToStdString() << value
        << SJ("\",b\r\n三,また短い,c\r\n").ToStdString();
    written[shape] = true;
    return path;
}

long long StatusBytes(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long long kb = 0;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) kb = std::atoll(line + n);
    std::fclose(f);
    return kb * 1024;
}

// The peak resident set starts again from the present one.
void ResetPeak() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

template <class View>
void OpenInView(benchmark::State& state, Shape shape) {
    const std::string path = FilePath(shape);
    const double fileBytes = static_cast<double>(std::ifstream(path, std::ios::binary | std::ios::ate).tellg());
    double viewPeak = 0;
    double loadPeak = 0;
    double loadSeconds = 0;
    double showSeconds = 0;
    for (auto _ : state) {
        QApplication::processEvents();
        ResetPeak();
        const long long before = StatusBytes("VmRSS:");
        {
            CWnd top;
            top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0);
            auto* doc = new CQueltDoc;
            doc->m_bAutoDelete = FALSE;
            const auto start = std::chrono::steady_clock::now();
            if (!doc->OnOpenDocument(path.c_str())) std::abort();
            const auto loaded = std::chrono::steady_clock::now();
            loadSeconds += std::chrono::duration<double>(loaded - start).count();
            // The load's own peak; from here on, what the view adds to what the load left.
            loadPeak = std::max(loadPeak, static_cast<double>(StatusBytes("VmHWM:") - before));
            ResetPeak();
            const long long afterLoad = StatusBytes("VmRSS:");
            doc->m_nCurrentCard = 1;
            CCreateContext context;
            context.m_pCurrentDoc = doc;
            auto* view = new View;
            view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 700), &top, 1, &context);
            view->OnInitialUpdate();
            QApplication::processEvents();
            showSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - loaded).count();
            top.DestroyWindow();
            QApplication::processEvents();
            // The most any run added (a later run may reuse memory an earlier one left).
            viewPeak = std::max(viewPeak, static_cast<double>(StatusBytes("VmHWM:") - afterLoad));
            delete doc;
        }
    }
    // The load, and the view's making, showing and painting after it.
    state.counters["load_ms"] = benchmark::Counter(loadSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["show_ms"] = benchmark::Counter(showSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["file_mb"] = fileBytes / 1e6;
    state.counters["load_peak_per_file"] = loadPeak / fileBytes;
    state.counters["view_peak_per_file"] = viewPeak / fileBytes;
}

void BM_CardForm(benchmark::State& state) { OpenInView<CQueltView>(state, static_cast<Shape>(state.range(0))); }
BENCHMARK(BM_CardForm)->Arg(kOneLine)->Arg(kManyLines)->ArgName("many_lines")->Unit(benchmark::kMillisecond)
    ->Iterations(3)->UseRealTime();

void BM_List(benchmark::State& state) { OpenInView<CQueltGridView>(state, static_cast<Shape>(state.range(0))); }
BENCHMARK(BM_List)->Arg(kOneLine)->Arg(kManyLines)->ArgName("many_lines")->Unit(benchmark::kMillisecond)
    ->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    const int result = RunQtBenchmarks(argc, argv, true);
    for (Shape s : {kOneLine, kManyLines}) std::remove(FilePath(s).c_str());
    return result;
}
