// The grid's model at the list's size: a million rows of twelve items filled as the list fills
// them (read, change, write: text, alignment, cell type; one drop-list column whose label is
// 2 KB of choices; row-heading texts and colour), then single cells read, drawn and written at
// the top, at the bottom and far apart, and a column inserted and removed.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QImage>
#include <chrono>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "Codec932.h"
#include "Dc.h"
#include "UGCtrl.h"
#include "QtBenchMain.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kColumns = 12;
constexpr int kChoiceColumn = 3;
// Row r takes value r % 997 of its column; for example, row 1000 gets value 3.
constexpr int kPool = 997;  // distinct values per column

// The built grid with the figures measured once while it was filled; every benchmark shares it.
struct Filled {
    std::unique_ptr<CUGCtrl> grid;
    double fillSeconds = 0;
    double fillCpuSeconds = 0;
    double bytesPerCell = 0;
    double textBytes = 0;
    double cells = 0;
};

// Process CPU time, reported beside the wall-clock fill time.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Heap in use from glibc: bytes in arena allocations plus bytes in mmapped blocks.
size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Card values of one column, as a card file holds them.
std::vector<CString> ColumnValues(int column) {
    std::vector<CString> values;
    values.reserve(kPool);
    for (int i = 0; i < kPool; ++i) {
        CString v;
        // The kind of value repeats every six columns, so columns 6 to 11 get the same kinds as 0
        // to 5.
        switch (column % 6) {
        case 0: v.Format("%s%d", SJ("山田太郎").GetString(), i); break;
        case 1: v.Format("%d", i * 137 % 100000); break;
        case 2: v.Format("2024/%02d/%02d", i % 12 + 1, i % 28 + 1); break;
        case 3: v.Format("%s%d", SJ("選択肢").GetString(), i % 100); break;
        case 4: v.Format("%s%d-%d", SJ("東京都千代田区").GetString(), i % 9 + 1, i); break;
        default: v.Format("memo %d", i); break;
        }
        values.push_back(v);
    }
    return values;
}

CString Choices() {
    CString choices;
    // The loop stops once the text reaches 2048 characters, so the last line can take it a little
    // past that.
    for (int i = 0; choices.GetLength() < 2048; ++i) {
        CString one;
        one.Format("%s%d\n", SJ("選択肢").GetString(), i);
        choices += one;
    }
    return choices;
}

Filled& TheGrid() {
    static Filled filled;
    // Built on the first call only; the measurements below are taken during that one build.
    if (filled.grid) return filled;
    std::vector<std::vector<CString>> values;
    for (int c = 0; c < kColumns; ++c) values.push_back(ColumnValues(c));
    const CString choices = Choices();
    const short align[kColumns] = {0, UG_ALIGN_RIGHT, UG_ALIGN_CENTER, 0, 0, 0, 0, UG_ALIGN_RIGHT, 0, 0, 0, 0};

    const size_t before = HeapInUse();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    filled.grid = std::make_unique<CUGCtrl>();
    CUGCtrl& grid = *filled.grid;
    grid.SetAllRowsSameHeight(1);
    // Painting stays off during the fill and is turned back on at the end.
    grid.SetPaintEnabled(0);
    grid.SetColumnTotal(kColumns, TRUE);
    grid.SetRowTotal(kRows, TRUE);
    double textBytes = 0;
    for (int c = 0; c < kColumns; ++c) {
        CString name;
        name.Format("%s%d", SJ("項目").GetString(), c + 1);
        // Row -1 holds the column headings; column -1 below holds the row headings.
        grid.PutCellText(c, -1, name);
        textBytes += name.GetLength();
    }
    CString heading;
    for (int r = 0; r < kRows; ++r) {
        heading.Format("%d", r + 1);
        grid.PutCellText(-1, r, heading);
        textBytes += heading.GetLength();
    }
    CUGCell cell;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const CString& value = values[static_cast<size_t>(c)][static_cast<size_t>(r % kPool)];
            // Each cell is read first and then changed and written back, the same sequence the
            // list uses.
            grid.ReadCell(c, r, &cell);
            cell.SetText(value);
            cell.SetAlignment(align[c]);
            // Only column 3 becomes a drop list, each of its million cells given the same choices
            // text as its label.
            if (c == kChoiceColumn) {
                cell.SetCellType(UG_CT_DROPLIST);
                cell.SetLabel(choices);
            }
            grid.WriteCell(c, r, &cell);
            textBytes += value.GetLength();
        }
    }
    for (int r = 0; r < kRows; ++r) grid.SetCellBackColor(-1, r, RGB(0, 128, 255));
    grid.SetPaintEnabled(1);
    filled.fillSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    filled.fillCpuSeconds = CpuSeconds() - cpuStart;
    // Twelve columns plus the heading column for each row, plus the twelve column headings:
    // 13,000,012 cells.
    filled.cells = static_cast<double>(kRows) * (kColumns + 1) + kColumns;
    filled.textBytes = textBytes;
    // The heap growth over the fill, less the counted text characters, is divided by all cells;
    // the text is counted by CString length, not by its heap size.
    filled.bytesPerCell = (static_cast<double>(HeapInUse() - before) - textBytes) / filled.cells;
    return filled;
}

void BM_Fill(benchmark::State& state) {
    // The loop only touches the cached grid; the figures come from the build the first call made.
    for (auto _ : state) benchmark::DoNotOptimize(TheGrid().grid.get());
    const Filled& f = TheGrid();
    state.counters["fill_s"] = f.fillSeconds;
    state.counters["fill_cpu_s"] = f.fillCpuSeconds;
    state.counters["bytes_per_cell"] = f.bytesPerCell;
    state.counters["text_MB"] = f.textBytes / 1e6;
}
BENCHMARK(BM_Fill)->Iterations(1)->Unit(benchmark::kMillisecond);

// Positions to read: random ones, or rows chosen by the argument: 0 random, 1 row 10,
// 2 row 999,999, 3 rows 10 and 999,999 by turns (each read a far jump).
std::vector<std::pair<int, int>> Positions(int kind) {
    // A fixed seed gives the same positions every run; in kinds 1 to 3 the column stays random and
    // only the row is fixed.
    std::mt19937 random(42);
    std::vector<std::pair<int, int>> out(4096);
    for (size_t i = 0; i < out.size(); ++i) {
        const int column = static_cast<int>(random() % kColumns);
        int row = static_cast<int>(random() % kRows);
        if (kind == 1) row = 10;
        if (kind == 2) row = kRows - 1;
        if (kind == 3) row = (i % 2) ? kRows - 1 : 10;
        out[i] = {column, row};
    }
    return out;
}

void BM_GetCellMerged(benchmark::State& state) {
    CUGCtrl& grid = *TheGrid().grid;
    const auto positions = Positions(static_cast<int>(state.range(0)));
    CUGCell cell;
    size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the counter over the 4096 positions.
        const auto& p = positions[i++ & 4095];
        grid.GetCellMerged(p.first, p.second, &cell);
        benchmark::DoNotOptimize(cell.GetText());
    }
}
BENCHMARK(BM_GetCellMerged)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("rows");

void BM_DrawCell(benchmark::State& state) {
    CUGCtrl& grid = *TheGrid().grid;
    const auto positions = Positions(static_cast<int>(state.range(0)));
    // Cells are drawn off screen into a 200 by 40 image, each into a 120 by 20 rectangle.
    QImage image(200, 40, QImage::Format_RGB32);
    CDC dc(&image);
    CUGCell cell;
    size_t i = 0;
    for (auto _ : state) {
        const auto& p = positions[i++ & 4095];
        CRect rect(0, 0, 120, 20);
        grid.GetCellMerged(p.first, p.second, &cell);
        // The drawing object is chosen by the cell's own type index, so drop-list cells draw as
        // drop lists.
        grid.CellTypeByIndex(cell.GetCellType())->Draw(&dc, &rect, p.first, p.second, &cell, 0, 0);
    }
}
BENCHMARK(BM_DrawCell)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("rows");

// One cell read, changed and written back as the list writes it, with a text of another length.
void BM_WriteCell(benchmark::State& state) {
    CUGCtrl& grid = *TheGrid().grid;
    const auto positions = Positions(static_cast<int>(state.range(0)));
    const CString texts[2] = {"short", SJ("もう少し長い値の文字列")};
    CUGCell cell;
    size_t i = 0;
    for (auto _ : state) {
        const auto& p = positions[i & 4095];
        grid.ReadCell(p.first, p.second, &cell);
        // The text changes with each full pass over the 4096 positions: i from 0 to 4095 writes
        // "short", 4096 to 8191 the longer text, so a cell written again on the next pass changes
        // length.
        cell.SetText(texts[(i >> 12) & 1]);
        grid.WriteCell(p.first, p.second, &cell);
        ++i;
    }
}
BENCHMARK(BM_WriteCell)->Arg(0)->Arg(1)->Arg(2)->ArgName("rows");

void BM_InsertAndRemoveColumn(benchmark::State& state) {
    CUGCtrl& grid = *TheGrid().grid;
    for (auto _ : state) {
        // The column is removed again right after, so the grid keeps twelve columns between
        // iterations.
        grid.InsertColumnAt(5);
        grid.RemoveColumnAt(5);
    }
}
BENCHMARK(BM_InsertAndRemoveColumn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv, false); }
