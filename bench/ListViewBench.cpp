// The list view on the generated card files of 10,000 and 1,000,000 cards of twelve items, in an
// offscreen window of 1280 x 1024: loading the file (the reference for the fill), the fill,
// jumps and steps with their repaints and the document's current card, an edit's end, the date
// and time written into a cell, range copy and heading selection, and fitting every column.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Aggregation.h"
#include "CardFileGenerator.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "CreateContext.h"
#include "HeapCounter.h"
#include "HostServices.h"
#include "MyCug.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "QueltHints.h"
#include "QueltHostServices.h"
#include "QueltView.h"
#include "ScriptedHost.h"
#include "StandardIds.h"
#include "UGEdit.h"
#include "UGGrid.h"
#include "UGSideHdg.h"
#include "UGVScroll.h"
#include "VirtualKeys.h"

namespace {

// The card form beside the list, created as the program creates it, counting the cards it is
// asked to show (and showing them).
class CountingCardView : public CQueltView {
public:
    int shown = 0;
    void ShowCardValues() override {
        ++shown;
        CQueltView::ShowCardValues();
    }
    void ShowEditedValues() override {
        ++shown;
        CQueltView::ShowEditedValues();
    }
};

std::string FilePath(int cards) {
    const std::string path = "/tmp/quelt-listbench-" + std::to_string(::getpid()) + "-" + std::to_string(cards) + ".csv";
    static std::map<int, bool> written;
    if (!written[cards]) {
        CardFileSpec spec;
        spec.cards = cards;
        WriteCardFile(path, spec);
        written[cards] = true;
    }
    return path;
}

struct List {
    std::unique_ptr<CWnd> frame;
    std::unique_ptr<CWnd> cardFrame;
    CQueltDoc* doc = nullptr;
    CQueltGridView* view = nullptr;
    CountingCardView* card = nullptr;
    // Heap bytes the list view took: its window, the grid and what the fill keeps.
    double listBytes = 0;
};

List& ListOf(int cards) {
    static std::map<int, List> lists;
    List& list = lists[cards];
    if (list.view) return list;
    list.frame = std::make_unique<CWnd>();
    list.frame->CreateEx(0, nullptr, "bench", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 1280, 1024), nullptr, 0);
    list.doc = new CQueltDoc;
    list.doc->m_bAutoDelete = FALSE;
    list.doc->m_data.LoadFile(FilePath(cards).c_str(), 0, 0);
    CCreateContext context;
    context.m_pCurrentDoc = list.doc;
    list.cardFrame = std::make_unique<CWnd>();
    list.cardFrame->CreateEx(0, nullptr, "card", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 900, 700), nullptr, 0);
    list.card = new CountingCardView;
    list.card->Create(nullptr, "card", WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 700), list.cardFrame.get(), 1, &context);
    list.card->OnInitialUpdate();
    const std::size_t before = HeapCounterInUse();
    list.view = new CQueltGridView;
    list.view->Create(nullptr, "list", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 1024), list.frame.get(), 1, &context);
    list.view->OnInitialUpdate();
    QApplication::processEvents();
    list.listBytes = static_cast<double>(HeapCounterInUse()) - static_cast<double>(before);
    list.view->m_grid.m_cellArea->SetFocus();
    return list;
}

void SendKey(CUGCtrl& grid, UINT key, bool ctrl) {
    platform_testing::SetKeyDown(VK_CONTROL, ctrl);
    grid.m_cellArea->SendMessage(WM_KEYDOWN, key, 1);
    platform_testing::SetKeyDown(VK_CONTROL, false);
}

void Counters(benchmark::State& state, MyCug& grid, int cells0) {
    state.counters["cells"] = (grid.m_cellArea->m_cellsDrawn - cells0) / static_cast<double>(state.iterations());
    state.counters["rows"] = grid.RowCount();
}

void BM_LoadFile(benchmark::State& state) {
    const std::string path = FilePath(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CQueltData data;
        benchmark::DoNotOptimize(data.LoadFile(path.c_str(), 0, 0));
    }
}
BENCHMARK(BM_LoadFile)->Arg(10000)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Fill(benchmark::State& state) {
    List& list = ListOf(static_cast<int>(state.range(0)));
    for (auto _ : state) list.view->m_grid.SetData(&list.doc->m_data);
    state.counters["list_bytes"] = list.listBytes;
}
BENCHMARK(BM_Fill)->Arg(10000)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(3);

// The command's whole wait: the list filled again and its first page painted.
void BM_FillAndPaint(benchmark::State& state) {
    List& list = ListOf(static_cast<int>(state.range(0)));
    MyCug& grid = list.view->m_grid;
    const int cells0 = grid.m_cellArea->m_cellsDrawn;
    for (auto _ : state) {
        grid.SetData(&list.doc->m_data);
        grid.RepaintAll();
        QApplication::processEvents();
    }
    Counters(state, grid, cells0);
}
BENCHMARK(BM_FillAndPaint)->Arg(10000)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(3);

// A heading double click: the file sorted by the item, the list filled again and painted. The
// sort itself is the card data's; the list's share is BM_FillAndPaint.
void BM_SortByHeading(benchmark::State& state) {
    List& list = ListOf(static_cast<int>(state.range(0)));
    MyCug& grid = list.view->m_grid;
    for (auto _ : state) {
        grid.NotifyTopHeadingDoubleClick(2, -1, nullptr, nullptr, FALSE);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SortByHeading)->Arg(10000)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CtrlEndCtrlHome(benchmark::State& state) {
    MyCug& grid = ListOf(static_cast<int>(state.range(0))).view->m_grid;
    bool end = true;
    const int cells0 = grid.m_cellArea->m_cellsDrawn;
    for (auto _ : state) {
        SendKey(grid, end ? VK_END : VK_HOME, true);
        end = !end;
    }
    Counters(state, grid, cells0);
}
BENCHMARK(BM_CtrlEndCtrlHome)->Arg(10000)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond);

void BM_MoveToAnyCard(benchmark::State& state) {
    List& list = ListOf(static_cast<int>(state.range(0)));
    MyCug& grid = list.view->m_grid;
    std::mt19937 random(7);
    const int cells0 = grid.m_cellArea->m_cellsDrawn;
    for (auto _ : state) grid.MoveToRow(static_cast<int>(random() % static_cast<unsigned>(grid.RowCount())));
    Counters(state, grid, cells0);
}
BENCHMARK(BM_MoveToAnyCard)->Arg(10000)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond);

void BM_ThumbReleasedAnywhere(benchmark::State& state) {
    MyCug& grid = ListOf(static_cast<int>(state.range(0))).view->m_grid;
    std::mt19937 random(13);
    int low = 0, high = 0;
    grid.m_vScroll->GetScrollRange(&low, &high);
    const int cells0 = grid.m_cellArea->m_cellsDrawn;
    for (auto _ : state) {
        const int position = low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
        grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), 0);
    }
    Counters(state, grid, cells0);
}
BENCHMARK(BM_ThumbReleasedAnywhere)->Arg(10000)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond);

// One arrow step in the middle of the window: the current card, the counter and the card form
// beside the list follow.
void BM_ArrowStep(benchmark::State& state) {
    List& list = ListOf(static_cast<int>(state.range(0)));
    MyCug& grid = list.view->m_grid;
    grid.SetTopRow(grid.RowCount() / 2);
    grid.MoveToCell(3, grid.TopRow() + 10);
    bool down = true;
    const int shown0 = list.card->shown;
    const int cells0 = grid.m_cellArea->m_cellsDrawn;
    for (auto _ : state) {
        SendKey(grid, down ? VK_DOWN : VK_UP, false);
        down = !down;
    }
    Counters(state, grid, cells0);
    state.counters["card_form_shows"] = (list.card->shown - shown0) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ArrowStep)->Arg(10000)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMicrosecond);

// An edit ended with Enter: one card written, its row refreshed, the undo snapshot taken.
void BM_EditEnd(benchmark::State& state) {
    List& list = ListOf(static_cast<int>(state.range(0)));
    MyCug& grid = list.view->m_grid;
    const int row = grid.RowCount() / 2;
    int i = 0;
    for (auto _ : state) {
        grid.BeginEditAt(5, row, 0);
        CString text;
        text.Format("edited %d", ++i);
        grid.m_editor.SetWindowText(text);
        grid.m_editor.SetModify(TRUE);
        grid.EndEdit(text, FALSE, FALSE, 5, row);
    }
}
BENCHMARK(BM_EditEnd)->Arg(10000)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond);

// The date and time in the saved format written into one cell (command ID_EDIT_INSERT_NOW), with the undo
// snapshot it takes; the cell is emptied between runs so that each writes a new text.
void BM_InsertDateTime(benchmark::State& state) {
    List& list = ListOf(static_cast<int>(state.range(0)));
    MyCug& grid = list.view->m_grid;
    const int row = grid.RowCount() / 2;
    grid.MoveToCell(5, row);
    for (auto _ : state) {
        state.PauseTiming();
        list.doc->m_data.WritableCardAt(row)->SetValue(5, "");
        state.ResumeTiming();
        list.view->SendMessage(WM_COMMAND, ID_EDIT_INSERT_NOW, 0);
    }
}
BENCHMARK(BM_InsertDateTime)->Arg(10000)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond);

// A click on a column heading selects the whole column.
void BM_HeadingSelectsColumn(benchmark::State& state) {
    MyCug& grid = ListOf(static_cast<int>(state.range(0))).view->m_grid;
    int column = 0;
    for (auto _ : state) {
        grid.NotifyTopHeadingButton(column, -1, TRUE, nullptr, nullptr, FALSE);
        column = (column + 1) % 12;
    }
    grid.DropSelection();
}
BENCHMARK(BM_HeadingSelectsColumn)->Arg(10000)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond);

// Copying a whole column: both clipboard texts of every card's value.
void BM_CopyColumn(benchmark::State& state) {
    List& list = ListOf(static_cast<int>(state.range(0)));
    MyCug& grid = list.view->m_grid;
    grid.NotifyTopHeadingButton(1, -1, TRUE, nullptr, nullptr, FALSE);
    for (auto _ : state) list.view->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
    grid.DropSelection();
}
BENCHMARK(BM_CopyColumn)->Arg(10000)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(2);

// The longest time the event loop did not run while an operation went on: a timer asks every
// millisecond, and the widest gap between two of its calls is the pause the user sees.
class PauseMeter {
public:
    PauseMeter() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(1);
    }
    void Start() {
        m_last = Clock::now();
        m_longest = 0;
    }
    double StopMs() {
        Tick();
        return m_longest;
    }

private:
    using Clock = std::chrono::steady_clock;
    void Tick() {
        const Clock::time_point now = Clock::now();
        m_longest = std::max(m_longest, std::chrono::duration<double, std::milli>(now - m_last).count());
        m_last = now;
    }
    QTimer m_timer;
    Clock::time_point m_last = Clock::now();
    double m_longest = 0;
};

// An operation run the way the program runs it, with the program's own progress dialog; the
// longest pause of the window over the runs.
template <class Operation>
void MeasurePauses(benchmark::State& state, Operation operation) {
    CQueltHostServices host;
    IHostServices* before = SetHostServices(&host);
    PauseMeter meter;
    double longest = 0;
    for (auto _ : state) {
        meter.Start();
        operation();
        longest = std::max(longest, meter.StopMs());
    }
    SetHostServices(before);
    state.counters["longest_pause_ms"] = longest;
}

void BM_PausesLoading(benchmark::State& state) {
    const std::string path = FilePath(static_cast<int>(state.range(0)));
    // The cards read are freed after the measure: closing a file is not loading it.
    std::vector<std::unique_ptr<CQueltData>> loaded;
    MeasurePauses(state, [&] {
        loaded.push_back(std::make_unique<CQueltData>());
        benchmark::DoNotOptimize(loaded.back()->LoadFile(path.c_str(), 0, 0));
    });
}
BENCHMARK(BM_PausesLoading)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PausesSortByHeading(benchmark::State& state) {
    MyCug& grid = ListOf(static_cast<int>(state.range(0))).view->m_grid;
    MeasurePauses(state, [&] {
        grid.NotifyTopHeadingDoubleClick(4, -1, nullptr, nullptr, FALSE);
        QApplication::processEvents();
    });
}
BENCHMARK(BM_PausesSortByHeading)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PausesSaving(benchmark::State& state) {
    List& list = ListOf(static_cast<int>(state.range(0)));
    // A folder of its own: the settings file is written beside the card file.
    char folder[] = "/tmp/quelt-listbench-save-XXXXXX";
    if (!::mkdtemp(folder)) return;
    const std::string path = std::string(folder) + "/saved.csv";
    MeasurePauses(state, [&] { list.doc->m_data.SaveFile(path.c_str(), 0, 0, 0); });
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PausesSaving)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(2);

// Saving a file with computed items: the recalculation before the save stores into the cards on
// the window's thread, which repaints between its steps. The first save stores every value, the
// second finds them stored.
void BM_PausesSavingComputed(benchmark::State& state) {
    CQueltData data;
    if (data.LoadFile(FilePath(static_cast<int>(state.range(0))).c_str(), 0, 0) != 1) return;
    const int first = data.GetItemCount();
    data.AppendItem(SJ("合計"));
    data.AppendItem(SJ("税込"));
    data.m_header.GetItemProperty(first).m_calcString = SJ("SUM(%[金額])");
    data.m_header.GetItemProperty(first + 1).m_calcString = SJ("%[金額]*1.1");
    char folder[] = "/tmp/quelt-listbench-save-XXXXXX";
    if (!::mkdtemp(folder)) return;
    const std::string path = std::string(folder) + "/saved.csv";
    MeasurePauses(state, [&] { data.SaveFile(path.c_str(), 0, 0, 0); });
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PausesSavingComputed)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(2);

// A command that rewrites values over every card, as the document runs it beside the list: the
// undo snapshot before the first store, then the views told. Each run changes the values again.
template <class Pass>
void MeasureRewritePauses(benchmark::State& state, Pass pass) {
    List& list = ListOf(static_cast<int>(state.range(0)));
    CQueltDoc& doc = *list.doc;
    long long stored = 0;
    MeasurePauses(state, [&] {
        stored += pass(doc.m_data, [&doc] { doc.SaveUndo(); });
        doc.UpdateAllViews(nullptr, kHintItemsChanged);
        QApplication::processEvents();
    });
    state.counters["changed"] = static_cast<double>(stored) / static_cast<double>(state.iterations());
}

// One item of every card rewritten (the width conversions, the text put before every value, the
// number and date forms, one text for an item, serial numbers).
void BM_PausesRewriteItem(benchmark::State& state) {
    MeasureRewritePauses(state, [](CQueltData& data, const std::function<void()>& snapshot) {
        return data.RewriteItem(
            7, nullptr,
            [](int, std::string_view value, std::string& out) {
                out.assign(value);
                if (!out.empty() && out.back() == '!')
                    out.pop_back();
                else
                    out += '!';
                return true;
            },
            snapshot);
    });
}
BENCHMARK(BM_PausesRewriteItem)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(2);

// Doubled quotes made single in every value of the file: every value read, few stored.
void BM_PausesCollapseQuotes(benchmark::State& state) {
    MeasureRewritePauses(state, [](CQueltData& data, const std::function<void()>& snapshot) {
        return data.CollapseQuotePairs(snapshot);
    });
}
BENCHMARK(BM_PausesCollapseQuotes)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(2);

// A reference table applied in turn to 区分 (five values): every value moves on once a run.
void BM_PausesReplaceFromTable(benchmark::State& state) {
    std::vector<std::pair<CString, CString>> table;
    const char* const kinds[] = {"取引先", "非会員", "会員", "法人", "個人"};
    table.emplace_back(CStringFromUtf8(kinds[0]), CString("x"));
    for (int i = 1; i < 5; ++i) table.emplace_back(CStringFromUtf8(kinds[i]), CStringFromUtf8(kinds[i - 1]));
    table.emplace_back(CString("x"), CStringFromUtf8(kinds[4]));
    MeasureRewritePauses(state, [&table](CQueltData& data, const std::function<void()>& snapshot) {
        return data.ReplaceEqualValuesInTurn(std::vector<int>{8}, table, snapshot);
    });
}
BENCHMARK(BM_PausesReplaceFromTable)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(2);

// An item inserted, exchanged with its neighbour and deleted again over every card, each after
// the undo snapshot as the item commands take it, the views told after each.
void BM_PausesItems(benchmark::State& state) {
    List& list = ListOf(static_cast<int>(state.range(0)));
    CQueltDoc& doc = *list.doc;
    const auto told = [&doc] {
        doc.UpdateAllViews(nullptr, kHintItemsChanged);
        QApplication::processEvents();
    };
    MeasurePauses(state, [&] {
        doc.SaveUndo();
        doc.m_data.InsertItem(3, "new");
        told();
        doc.SaveUndo();
        doc.m_data.SwapItems(3, 4, TRUE);
        told();
        doc.SaveUndo();
        doc.m_data.DeleteItem(4);
        told();
    });
}
BENCHMARK(BM_PausesItems)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(2);

// Every card marked, then every mark taken off (commands ID_MARK_ALL and ID_UNMARK_ALL).
void BM_PausesMarkRange(benchmark::State& state) {
    List& list = ListOf(static_cast<int>(state.range(0)));
    MeasurePauses(state, [&] {
        list.view->SendMessage(WM_COMMAND, ID_MARK_ALL, 0);
        QApplication::processEvents();
        list.view->SendMessage(WM_COMMAND, ID_UNMARK_ALL, 0);
        QApplication::processEvents();
    });
}
BENCHMARK(BM_PausesMarkRange)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(2);

// Aggregation of 金額 by 区分 over every card, into a result of its own.
void BM_PausesAggregate(benchmark::State& state) {
    List& list = ListOf(static_cast<int>(state.range(0)));
    CAggregation aggregation;
    aggregation.m_keyItem = 8;
    aggregation.m_valueItems = {3};
    MeasurePauses(state, [&] {
        CQueltData result;
        aggregation.Build(list.doc->m_data, result);
        benchmark::DoNotOptimize(result.GetAllCardCount());
    });
}
BENCHMARK(BM_PausesAggregate)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(2);

// Every column fitted over every card (ListAutoWidth 2, command ID_VIEW_FIT_WIDTHS).
void BM_FitEveryColumn(benchmark::State& state) {
    MyCug& grid = ListOf(static_cast<int>(state.range(0))).view->m_grid;
    for (auto _ : state) grid.FitColumnsToText(0, grid.ColumnCount() - 1, grid.RowCount(), 1);
}
BENCHMARK(BM_FitEveryColumn)->Arg(10000)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(1);

// Every tenth card marked, then the marked cards deleted the way command ID_DATA_DELETE_MARKED does after its
// question: the marked cards found, the undo snapshot, the delete, every card left shown and the
// views told. Last of all: the list has fewer cards afterwards.
void BM_PausesDeleteMarked(benchmark::State& state) {
    List& list = ListOf(static_cast<int>(state.range(0)));
    CQueltDoc& doc = *list.doc;
    CQueltData& data = doc.m_data;
    for (int i = 0; i < data.DisplayCardCount(); i += 10) data.WritableCardAt(i)->SetMark(1);
    MeasurePauses(state, [&] {
        CUIntArray marked;
        for (int i = 0; i < data.DisplayCardCount(); ++i) {
            if (data.CardAt(i)->IsMarked()) marked.Add(static_cast<UINT>(i));
        }
        doc.SaveUndo();
        data.DeleteCards(marked);
        data.ShowAllCards();
        doc.UpdateAllViews(nullptr, kHintCardsChanged);
        QApplication::processEvents();
    });
}
BENCHMARK(BM_PausesDeleteMarked)->Arg(1000000)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(1);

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
