// The live grid at the list's size: 12 text columns of 10,000 and of 1,000,000 rows (the model
// benchmark's data) in a 1280 x 1024 window, offscreen. Every move is measured with its repaint,
// and the cells (and row headings) each one draws are counted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <random>

#include "ListLikeGrid.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGSideHdg.h"
#include "UGVScroll.h"
#include "VirtualKeys.h"
#include "QtBenchMain.h"

namespace {

// Benchmarks the live grid at two sizes, 10,000 and 1,000,000 rows, each built once by Grid and
// kept for the rest of the run, so every benchmark starts where the last one left that grid: its
// current cell, top row and row total. Each measured call includes the repaint it causes. Drawn
// takes the draw counters of the cell area and the side heading before the loop and reports how
// many cells and row headings one iteration drew on average.
constexpr int kColumns = 12;

struct Live {
    std::unique_ptr<CWnd> frame;
    std::unique_ptr<ListLikeGrid> grid;
};

// Any row count up to 10,000 shares the small grid and any larger count shares the large one. A
// second call for the same size returns the existing grid without filling it again.
Live& Grid(int rows) {
    static Live small, large;
    Live& live = rows <= 10000 ? small : large;
    if (live.grid) return live;
    live.frame = std::make_unique<CWnd>();
    live.frame->CreateEx(0, nullptr, "bench", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 1280, 1024), nullptr, 0);
    live.grid = std::make_unique<ListLikeGrid>();
    ListLikeGrid& grid = *live.grid;
    grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 1024), live.frame.get(), 1);
    const short align[kColumns] = {0, UG_ALIGN_RIGHT, UG_ALIGN_CENTER, 0, 0, 0, 0, UG_ALIGN_RIGHT, 0, 0, 0, 0};
    grid.FillSample(kColumns, rows, [&](int column, int, CUGCell& cell) { cell.SetAlignment(align[column]); });
    // Handles the events left pending by creating and filling the window before anything is
    // measured, then gives the cell area the focus.
    QApplication::processEvents();
    grid.m_cellArea->SetFocus();
    return live;
}

// Cells and row headings drawn per iteration.
struct Drawn {
    CUGCtrl& grid;
    int cells0, headings0;
    // Takes the draw counters at construction, so Report counts only what the loop drew: for
    // example, 3,000 more cells over 100 iterations reports 30.
    explicit Drawn(CUGCtrl& g) : grid(g), cells0(g.m_cellArea->m_cellsDrawn), headings0(g.m_sideHeading->m_cellsDrawn) {}
    void Report(benchmark::State& state) const {
        const double n = static_cast<double>(state.iterations());
        state.counters["cells"] = (grid.m_cellArea->m_cellsDrawn - cells0) / n;
        state.counters["row_headings"] = (grid.m_sideHeading->m_cellsDrawn - headings0) / n;
        state.counters["rows"] = grid.RowCount();
    }
};

void SendKey(CUGCtrl& grid, UINT key, bool ctrl) {
    // Ctrl is marked down only for this one key message and is released straight after, so later
    // messages never see it held.
    platform_testing::SetKeyDown(VK_CONTROL, ctrl);
    grid.m_cellArea->SendMessage(WM_KEYDOWN, key, 1);
    platform_testing::SetKeyDown(VK_CONTROL, false);
}

void BM_FullRepaint(benchmark::State& state) {
    CUGCtrl& grid = *Grid(static_cast<int>(state.range(0))).grid;
    grid.MoveToCell(0, grid.RowCount() / 2);
    const Drawn drawn(grid);
    for (auto _ : state) grid.m_cellArea->RedrawAll();
    drawn.Report(state);
}
BENCHMARK(BM_FullRepaint)->Arg(10000)->Arg(1000000)->ArgName("rows")->Unit(benchmark::kMillisecond);

void BM_MoveToRandomRow(benchmark::State& state) {
    CUGCtrl& grid = *Grid(static_cast<int>(state.range(0))).grid;
    // A fixed seed gives every run the same sequence of rows, so runs can be compared. The modulo
    // keeps each row between 0 and RowCount() - 1.
    std::mt19937 random(7);
    const Drawn drawn(grid);
    for (auto _ : state) grid.MoveToRow(static_cast<int>(random() % static_cast<unsigned>(grid.RowCount())));
    drawn.Report(state);
}
BENCHMARK(BM_MoveToRandomRow)->Arg(10000)->Arg(1000000)->ArgName("rows")->Unit(benchmark::kMillisecond);

void BM_CtrlEndCtrlHome(benchmark::State& state) {
    CUGCtrl& grid = *Grid(static_cast<int>(state.range(0))).grid;
    bool end = true;
    const Drawn drawn(grid);
    // End and Home alternate, so every iteration crosses the whole grid from the first row to the
    // last or back.
    for (auto _ : state) {
        SendKey(grid, end ? VK_END : VK_HOME, true);
        end = !end;
    }
    drawn.Report(state);
}
BENCHMARK(BM_CtrlEndCtrlHome)->Arg(10000)->Arg(1000000)->ArgName("rows")->Unit(benchmark::kMillisecond);

void BM_SetTopRowRandom(benchmark::State& state) {
    CUGCtrl& grid = *Grid(static_cast<int>(state.range(0))).grid;
    std::mt19937 random(11);
    const Drawn drawn(grid);
    for (auto _ : state) grid.SetTopRow(static_cast<int>(random() % static_cast<unsigned>(grid.RowCount())));
    drawn.Report(state);
}
BENCHMARK(BM_SetTopRowRandom)->Arg(10000)->Arg(1000000)->ArgName("rows")->Unit(benchmark::kMillisecond);

void BM_ThumbReleasedAnywhere(benchmark::State& state) {
    CUGCtrl& grid = *Grid(static_cast<int>(state.range(0))).grid;
    std::mt19937 random(13);
    int low = 0, high = 0;
    // The range is read once, before the loop. Positions are drawn from low to high inclusive,
    // hence the + 1: with low 0 and high 999 there are 1,000 possible positions.
    grid.m_vScroll->GetScrollRange(&low, &high);
    const Drawn drawn(grid);
    for (auto _ : state) {
        const int position = low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
        grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), 0);
    }
    drawn.Report(state);
}
BENCHMARK(BM_ThumbReleasedAnywhere)->Arg(10000)->Arg(1000000)->ArgName("rows")->Unit(benchmark::kMillisecond);

// Down and up by turns in the middle of the window: no scrolling, two cells each time.
void BM_StepOneCell(benchmark::State& state) {
    CUGCtrl& grid = *Grid(static_cast<int>(state.range(0))).grid;
    grid.SetTopRow(grid.RowCount() / 2);
    // Ten rows below the top row stays inside the window, so stepping down and back up never
    // scrolls. Every second iteration returns to the same cell.
    grid.MoveToCell(3, grid.TopRow() + 10);
    bool down = true;
    const Drawn drawn(grid);
    for (auto _ : state) {
        SendKey(grid, down ? VK_DOWN : VK_UP, false);
        down = !down;
    }
    drawn.Report(state);
}
BENCHMARK(BM_StepOneCell)->Arg(10000)->Arg(1000000)->ArgName("rows")->Unit(benchmark::kMicrosecond);

void BM_ScrollOneRow(benchmark::State& state) {
    CUGCtrl& grid = *Grid(static_cast<int>(state.range(0))).grid;
    grid.MoveToCell(3, grid.RowCount() / 2);
    int action = 1;
    const Drawn drawn(grid);
    for (auto _ : state) {
        // The argument alternates 1, 0, 1, 0 from one iteration to the next.
        grid.ScrollRows(action);
        action = 1 - action;
    }
    drawn.Report(state);
}
BENCHMARK(BM_ScrollOneRow)->Arg(10000)->Arg(1000000)->ArgName("rows")->Unit(benchmark::kMicrosecond);

void BM_SetRowTotal(benchmark::State& state) {
    CUGCtrl& grid = *Grid(static_cast<int>(state.range(0))).grid;
    const int rows = grid.RowCount();
    int i = 0;
    // With ++i & 1 the total alternates between rows + 1 (odd i) and rows (even i). After the loop
    // the original total is set again with TRUE, so later benchmarks see the grid at its full
    // size.
    for (auto _ : state) grid.SetRowTotal(rows + (++i & 1), FALSE);
    grid.SetRowTotal(rows, TRUE);
}
BENCHMARK(BM_SetRowTotal)->Arg(10000)->Arg(1000000)->ArgName("rows")->Unit(benchmark::kMicrosecond);

void BM_AddRowAtEnd(benchmark::State& state) {
    CUGCtrl& grid = *Grid(static_cast<int>(state.range(0))).grid;
    const int rows = grid.RowCount();
    // Each iteration adds a row, so the grid grows by the iteration count. The total is set back
    // afterwards because the grid is shared with the benchmarks that follow.
    for (auto _ : state) grid.AddRowAtEnd();
    grid.SetRowTotal(rows, TRUE);
}
BENCHMARK(BM_AddRowAtEnd)->Arg(10000)->Arg(1000000)->ArgName("rows")->Unit(benchmark::kMillisecond);

void BM_RecalcMaxTopRowAndKeepInView(benchmark::State& state) {
    CUGCtrl& grid = *Grid(static_cast<int>(state.range(0))).grid;
    for (auto _ : state) {
        grid.RecalcMaxTopRow();
        grid.KeepTargetRowVisible();
    }
}
BENCHMARK(BM_RecalcMaxTopRowAndKeepInView)->Arg(10000)->Arg(1000000)->ArgName("rows");

void BM_AdjustLayout(benchmark::State& state) {
    CUGCtrl& grid = *Grid(static_cast<int>(state.range(0))).grid;
    for (auto _ : state) grid.AdjustLayout();
}
BENCHMARK(BM_AdjustLayout)->Arg(10000)->Arg(1000000)->ArgName("rows")->Unit(benchmark::kMillisecond);

// A column selected as a heading click selects it: one block, whatever its length.
void BM_SelectWholeColumn(benchmark::State& state) {
    CUGCtrl& grid = *Grid(static_cast<int>(state.range(0))).grid;
    int column = 0;
    for (auto _ : state) {
        grid.MoveToCell(column, 0);
        // The earlier block is dropped first, so each iteration measures exactly one block from
        // row 0 to the last row. The column steps through 0 to 11 and then wraps.
        grid.DropSelection();
        grid.SelectBlock(column, 0, column, grid.RowCount() - 1);
        column = (column + 1) % kColumns;
    }
}
BENCHMARK(BM_SelectWholeColumn)->Arg(10000)->Arg(1000000)->ArgName("rows")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv, false); }
