// The card database core on one large generated file, in one run: loading (Shift_JIS and UTF-8)
// against the time of merely reading the file, saving, folded find, filter, duplicates, the
// two-key sort, recalculation with aggregates and a linked item, the undo snapshot, and the peak
// memory of a loaded file.
//
//   core_bench [--cards=N] [benchmark options]     (N defaults to 1,000,000)
//
// Every benchmark runs a few repetitions and reports their median. Peak memory is measured in a
// fresh child process (this program started again with --peak-memory=FILE), so that memory the
// other benchmarks left to the allocator does not hide any of it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "CardFileGenerator.h"
#include "Codec932.h"
#include "ProfileStore.h"
#include "QueltData.h"

namespace {

int g_cards = 1'000'000;
constexpr int kRepetitions = 5;

// The generated files' items used here.
constexpr int kName = 0;      // 氏名
constexpr int kAmount = 3;    // 金額, grouped amounts
constexpr int kPostal = 4;    // 郵便番号, nearly unique
constexpr int kMail = 7;      // メール, nearly unique
constexpr int kQuantity = 10;  // 数量

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The processor time of every thread of the process so far, in seconds.
double ProcessSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}


// The two generated files: Shift_JIS with every card on one line (the form the program writes),
// and UTF-8 with line breaks inside quoted values (the form other tools write).
enum Encoding { kSjis = 0, kUtf8 = 1 };
const char* EncodingName(int e) { return e == kSjis ? "sjis" : "utf8"; }

struct Generated {
    std::string path;
    long long size = 0;
};

const Generated& File(int encoding) {
    static Generated files[2];
    Generated& f = files[encoding];
    if (f.path.empty()) {
        CardFileSpec spec;
        spec.cards = g_cards;
        spec.utf8 = encoding == kUtf8;
        spec.multiLine = spec.utf8;
        f.path = BenchFolder() + "/cards-" + EncodingName(encoding) + ".csv";
        f.size = WriteCardFile(f.path, spec);
        if (f.size < 0) std::abort();
    }
    return f;
}

// The machine's limit: `wc -l` over the file, the whole process timed. wc is started directly
// (no shell in between), its output going to /dev/null.
double WcSeconds(const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "wc", option = "-l", file = path;
    char* const argv[] = {program.data(), option.data(), file.data(), nullptr};
    const double start = Seconds();
    pid_t pid = 0;
    int status = -1;
    const bool started = ::posix_spawnp(&pid, "wc", &actions, nullptr, argv, environ) == 0;
    if (started) ::waitpid(pid, &status, 0);
    const double seconds = Seconds() - start;
    posix_spawn_file_actions_destroy(&actions);
    return started && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void Repeat(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->UseManualTime();
}

// ---- Reading and writing ------------------------------------------------------------------------

void BM_WcLines(benchmark::State& state) {
    const Generated& file = File(static_cast<int>(state.range(0)));
    state.SetLabel(EncodingName(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const double seconds = WcSeconds(file.path);
        if (seconds < 0) state.SkipWithError("wc failed");
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(state.iterations() * file.size);
}
BENCHMARK(BM_WcLines)->DenseRange(0, 1)->Apply(Repeat);

// Loading, with the time of `wc -l` over the same file just before: wc_speed_ratio is the speed
// of the load as a fraction of the speed of wc.
void BM_Load(benchmark::State& state) {
    const Generated& file = File(static_cast<int>(state.range(0)));
    state.SetLabel(EncodingName(static_cast<int>(state.range(0))));
    double ratio = 0;
    for (auto _ : state) {
        const double wc = WcSeconds(file.path);
        auto data = std::make_unique<CQueltData>();
        const double start = Seconds();
        const int result = data->LoadFile(file.path.c_str(), 0, 0);
        const double load = Seconds() - start;
        if (result != 1) state.SkipWithError("load failed");
        state.SetIterationTime(load);
        ratio = wc / load;
        data.reset();
    }
    state.SetBytesProcessed(state.iterations() * file.size);
    state.counters["wc_speed_ratio"] = ratio;
}
BENCHMARK(BM_Load)->DenseRange(0, 1)->Apply(Repeat);

void BM_Save(benchmark::State& state) {
    const Generated& file = File(static_cast<int>(state.range(0)));
    state.SetLabel(EncodingName(static_cast<int>(state.range(0))));
    CQueltData data;
    if (data.LoadFile(file.path.c_str(), 0, 0) != 1) state.SkipWithError("load failed");
    const std::string out = BenchFolder() + "/saved.csv";
    for (auto _ : state) {
        const double start = Seconds();
        if (data.SaveFile(out.c_str(), 0, 0, 0) != 1) state.SkipWithError("save failed");
        state.SetIterationTime(Seconds() - start);
    }
    state.SetBytesProcessed(state.iterations() * file.size);
    ::unlink(out.c_str());
}
BENCHMARK(BM_Save)->DenseRange(0, 1)->Apply(Repeat);

// Saving cards sorted out of the file's order (by the mail address, which scatters them over
// memory), each time beside a save of the same cards in the file's order: sorted_vs_file is the
// sorted save's time over the unsorted one's, in the same run, and cpu_sorted_vs_file the same
// for the processor time of every thread (less moved by other work on the machine).
void BM_SaveSorted(benchmark::State& state) {
    const Generated& file = File(kSjis);
    CQueltData data;
    if (data.LoadFile(file.path.c_str(), 0, 0) != 1) state.SkipWithError("load failed");
    const std::string out = BenchFolder() + "/saved.csv";
    CQueltSortArray byMail;
    byMail.Add(new CQueltSort(kMail, 0));
    double sorted = 0, unsorted = 0, cpuSorted = 0, cpuUnsorted = 0;
    for (auto _ : state) {
        CQueltData inFileOrder;
        inFileOrder.CopyFrom(data);
        // Each save writes a new file: one that replaced the file another save wrote would also
        // pay for freeing it (some 50 ms on this file), and the other would not.
        ::unlink(out.c_str());
        double start = Seconds();
        double cpu0 = ProcessSeconds();
        if (inFileOrder.SaveFile(out.c_str(), 0, 0, 0) != 1) state.SkipWithError("save failed");
        unsorted += Seconds() - start;
        cpuUnsorted += ProcessSeconds() - cpu0;
        CQueltData mixed;
        mixed.CopyFrom(data);
        mixed.SetSortKeys(byMail);
        ::unlink(out.c_str());
        start = Seconds();
        cpu0 = ProcessSeconds();
        if (mixed.SaveFile(out.c_str(), 0, 0, 0) != 1) state.SkipWithError("save failed");
        const double seconds = Seconds() - start;
        cpuSorted += ProcessSeconds() - cpu0;
        sorted += seconds;
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(state.iterations() * file.size);
    state.counters["sorted_vs_file"] = unsorted > 0 ? sorted / unsorted : 0;
    state.counters["cpu_sorted_vs_file"] = cpuUnsorted > 0 ? cpuSorted / cpuUnsorted : 0;
    ::unlink(out.c_str());
}
BENCHMARK(BM_SaveSorted)->Apply(Repeat);

// ---- Find, filter, duplicates, sort, undo on the loaded Shift_JIS file ------------------------

CQueltData& Loaded() {
    static CQueltData* data = [] {
        auto* d = new CQueltData;
        if (d->LoadFile(File(kSjis).path.c_str(), 0, 0) != 1) std::abort();
        d->m_foldFlags = 255;
        return d;
    }();
    return *data;
}

CUIntArray AllItems(const CQueltData& data) {
    CUIntArray items;
    for (int i = 0; i < data.GetItemCount(); ++i) items.Add(static_cast<UINT>(i));
    return items;
}

// The search command run over every card: each matching card in turn, every item searched.
// "rare" is an address part written with full-width digits (a few hundred cards hold it with
// ASCII digits); "common" is "ＵＳＥＲ", which the mail address of every card holds in lower-case
// ASCII.
void BM_Find(benchmark::State& state) {
    CQueltData& data = Loaded();
    data.ShowAllCards();
    const bool rare = state.range(0) == 0;
    state.SetLabel(rare ? "rare" : "common");
    data.SetFindConditionItems(AllItems(data), CQueltData::kFindWords,
                               CStringFromUtf8(rare ? "中央区９丁目３０" : "ＵＳＥＲ"),
                               CQueltData::kMarkAny);
    int matches = 0;
    for (auto _ : state) {
        const double start = Seconds();
        matches = 0;
        for (int i = data.FindNext(0, TRUE); i >= 0; i = data.FindNext(i + 1, TRUE)) ++matches;
        state.SetIterationTime(Seconds() - start);
    }
    state.counters["matches"] = matches;
}
BENCHMARK(BM_Find)->DenseRange(0, 1)->Apply(Repeat);

// Keeping the cards that hold a word in any item, as the filter command does.
void BM_Filter(benchmark::State& state) {
    CQueltData& data = Loaded();
    data.ShowAllCards();
    data.SetFindConditionItems(AllItems(data), CQueltData::kFindWords, CStringFromUtf8("大阪"),
                               CQueltData::kMarkAny);
    int shown = 0;
    for (auto _ : state) {
        const double start = Seconds();
        shown = data.FilterMatching();
        state.SetIterationTime(Seconds() - start);
        data.ShowAllCards();
    }
    state.counters["shown"] = shown;
}
BENCHMARK(BM_Filter)->Apply(Repeat);

// The cards whose mail address another card holds too.
void BM_Duplicates(benchmark::State& state) {
    CQueltData& data = Loaded();
    data.ShowAllCards();
    CUIntArray items;
    items.Add(kMail);
    int pairs = 0;
    for (auto _ : state) {
        const double start = Seconds();
        pairs = data.FilterDuplicates(items, FALSE);
        state.SetIterationTime(Seconds() - start);
        data.ShowAllCards();
    }
    state.counters["pairs"] = pairs;
}
BENCHMARK(BM_Duplicates)->Apply(Repeat);

// Two keys, the name as text ascending and the quantity as a number descending; cards equal on
// both keep their order. The cards are mixed by the mail address between repetitions.
void BM_Sort(benchmark::State& state) {
    CQueltData& data = Loaded();
    data.ShowAllCards();
    CQueltSortArray keys, mix;
    keys.Add(new CQueltSort(kName, 0));
    keys.Add(new CQueltSort(kQuantity, 3));
    mix.Add(new CQueltSort(kMail, 0));
    for (auto _ : state) {
        data.SetSortKeys(mix);
        const double start = Seconds();
        data.SetSortKeys(keys);
        state.SetIterationTime(Seconds() - start);
    }
}
BENCHMARK(BM_Sort)->Apply(Repeat);

// The keys of bench/compare.sh's sort job, the postal code as text ascending (nearly every card's
// own) and the quantity as a number descending, on the UTF-8 file that job reads, just loaded:
// the job's sort alone, for the comparison of the whole job with its load and save.
void BM_SortJobKeys(benchmark::State& state) {
    const Generated& file = File(kUtf8);
    CQueltSortArray keys;
    keys.Add(new CQueltSort(kPostal, 0));
    keys.Add(new CQueltSort(kQuantity, 3));
    for (auto _ : state) {
        auto data = std::make_unique<CQueltData>();
        if (data->LoadFile(file.path.c_str(), 0, 0) != 1) state.SkipWithError("load failed");
        const double start = Seconds();
        data->SetSortKeys(keys);
        state.SetIterationTime(Seconds() - start);
    }
}
BENCHMARK(BM_SortJobKeys)->Apply(Repeat);

// The undo snapshot every change takes before it is made: it shares the cards with the data.
void BM_UndoSnapshot(benchmark::State& state) {
    CQueltData& data = Loaded();
    for (auto _ : state) {
        auto copy = std::make_unique<CQueltData>();
        const double start = Seconds();
        copy->CopyFrom(data);
        state.SetIterationTime(Seconds() - start);
    }
}
BENCHMARK(BM_UndoSnapshot)->Apply(Repeat);

// ---- Recalculation -------------------------------------------------------------------------

// The Shift_JIS file with three computed items: the sum of the amounts, the average of the
// quantities, and a linked item showing the address of the card with the same mail address in
// the same file, read as a referenced file.
struct CalcWorkload {
    CQueltData data;
    int first = 0;
    double firstPass = 0;  // seconds of the first recalculation, which reads the referenced file
};

CalcWorkload& Calc() {
    static CalcWorkload* w = [] {
        auto* c = new CalcWorkload;
        CQueltData& data = c->data;
        const std::string& path = File(kSjis).path;
        if (data.LoadFile(path.c_str(), 0, 0) != 1) std::abort();
        c->first = data.GetItemCount();
        data.AppendItem(SJ("合計"));
        data.AppendItem(SJ("平均"));
        data.AppendItem(SJ("連動"));
        data.m_header.GetItemProperty(c->first).m_calcString = SJ("SUM(%[金額])");
        data.m_header.GetItemProperty(c->first + 1).m_calcString = SJ("AVERAGE(%[数量])");
        CItemProperty& key = data.m_header.GetItemProperty(kMail);
        key.m_type = CItemProperty::kTypeChoice;
        key.m_optionArray.Add("\x01");
        key.m_optionArray.Add(CString(path.c_str()));
        key.m_optionArray.Add(SJ("メール"));
        CItemProperty& link = data.m_header.GetItemProperty(c->first + 2);
        link.m_type = CItemProperty::kTypeLinked;
        link.m_refOptionItem = kMail;
        link.m_refItem = SJ("住所");
        const double start = Seconds();
        data.RecalculateFrom(0);  // reads the referenced file once
        c->firstPass = Seconds() - start;
        return c;
    }();
    return *w;
}

// Times a full recalculation of the workload per iteration, after prepare() (untimed); counts
// the processor time of every thread per recalculation.
template <class Prepare>
void TimeRecalculations(benchmark::State& state, Prepare prepare) {
    CQueltData& data = Calc().data;
    double cpu = 0;
    for (auto _ : state) {
        prepare();
        const double start = Seconds();
        const double cpuStart = ProcessSeconds();
        data.RecalculateFrom(0);
        state.SetIterationTime(Seconds() - start);
        cpu += ProcessSeconds() - cpuStart;
    }
    state.counters["all_threads_cpu_ms"] = cpu * 1000 / static_cast<double>(state.iterations());
}

// Changes one amount, so that every card's sum changes.
void ChangeOneAmount(CQueltData& data) {
    Quelt* first = data.WritableAllCard(0);
    first->SetValue(kAmount, first->ValueView(kAmount) == "1" ? "2" : "1");
    data.NoteChanged();
}

// A full recalculation that computes and stores every value anew: the computed items are
// emptied and one amount changed before each repetition. first_pass_ms is the first
// recalculation of the file, which also reads the referenced file.
void BM_Recalculate(benchmark::State& state) {
    CalcWorkload& w = Calc();
    CQueltData& data = w.data;
    TimeRecalculations(state, [&] {
        for (int i = 0; i < data.GetAllCardCount(); ++i) {
            Quelt* card = data.WritableAllCard(i);
            for (int k = 0; k < 3; ++k) card->SetValue(w.first + k, "");
        }
        ChangeOneAmount(data);
    });
    const Quelt* last = data.GetAllCard(data.GetAllCardCount() - 1);
    if (last->ValueView(w.first + 2).empty()) state.SkipWithError("the linked item found nothing");
    // The first pass, beside the median of the later ones: it also reads the referenced file.
    state.counters["first_pass_ms"] = w.firstPass * 1000;
}
BENCHMARK(BM_Recalculate)->Apply(Repeat);

// The recalculation an edit then a save make: one amount changed, so that every card's sum is
// stored anew while the averages and the linked values stay as they are.
void BM_RecalculateAfterOneEdit(benchmark::State& state) {
    Calc().data.RecalculateFrom(0);
    TimeRecalculations(state, [] { ChangeOneAmount(Calc().data); });
}
BENCHMARK(BM_RecalculateAfterOneEdit)->Apply(Repeat);

// A recalculation that finds every value as stored (a save after an edit of no computed value).
void BM_RecalculateUnchanged(benchmark::State& state) {
    Calc().data.RecalculateFrom(0);
    TimeRecalculations(state, [] {});
}
BENCHMARK(BM_RecalculateUnchanged)->Apply(Repeat);

// ---- Peak memory -------------------------------------------------------------------------------

// The process's resident set now and at its highest, in bytes.
void ResidentBytes(long long& now, long long& peak) {
    std::ifstream status("/proc/self/status");
    std::string line;
    now = peak = 0;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) now = std::atoll(line.c_str() + 6) * 1024;
        if (line.rfind("VmHWM:", 0) == 0) peak = std::atoll(line.c_str() + 6) * 1024;
    }
}

// The child's work: load the file, then take an undo snapshot; prints the growth over the start
// of the peak resident set after the load, of the resident set after the load and of the
// resident set after the snapshot. The snapshot's memory shows in the resident set, not in the
// peak: the load's own peak (its buffers, since freed) may stand above it.
int MeasurePeakMemory(const char* path) {
    const std::string folder(path, std::strrchr(path, '/'));
    platform_testing::SetProfileStorePath(folder + "/profile.json");
    long long base, peak;
    {
        CQueltData warm;  // the profile read and the code tables built, as before any load
    }
    ResidentBytes(base, peak);
    CQueltData data;
    if (data.LoadFile(path, 0, 0) != 1) return 1;
    long long afterLoad, loaded, afterSnapshot;
    ResidentBytes(afterLoad, loaded);
    CQueltData undo;
    undo.CopyFrom(data);
    ResidentBytes(afterSnapshot, peak);
    std::printf("%lld %lld %lld\n", loaded - base, afterLoad - base, afterSnapshot - base);
    std::fflush(stdout);
    std::_Exit(0);
}

// Runs the child on the file; false when it failed.
bool ChildPeaks(const std::string& path, long long& loaded, long long& afterLoad,
                long long& afterSnapshot) {
    const std::string command = "/proc/" + std::to_string(::getpid()) + "/exe --peak-memory='" +
                                path + "'";
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return false;
    const int got = std::fscanf(out, "%lld %lld %lld", &loaded, &afterLoad, &afterSnapshot);
    return ::pclose(out) == 0 && got == 3;
}

// Peak resident memory of a fresh process that loads the file; the resident memory after it
// then takes one undo snapshot, and the snapshot's own share of it; as multiples of the file's
// size on disk.
void BM_PeakMemory(benchmark::State& state) {
    const Generated& file = File(static_cast<int>(state.range(0)));
    state.SetLabel(EncodingName(static_cast<int>(state.range(0))));
    long long loaded = 0, afterLoad = 0, afterSnapshot = 0;
    for (auto _ : state) {
        const double start = Seconds();
        if (!ChildPeaks(file.path, loaded, afterLoad, afterSnapshot))
            state.SkipWithError("the child failed");
        state.SetIterationTime(Seconds() - start);
    }
    const double size = static_cast<double>(file.size);
    state.counters["loaded_x_file"] = static_cast<double>(loaded) / size;
    state.counters["with_undo_x_file"] = static_cast<double>(afterSnapshot) / size;
    state.counters["undo_x_file"] = static_cast<double>(afterSnapshot - afterLoad) / size;
    state.counters["file_MB"] = size / 1e6;
}
BENCHMARK(BM_PeakMemory)->DenseRange(0, 1)->Apply(Repeat);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--peak-memory=", 14) == 0) return MeasurePeakMemory(argv[i] + 14);
        if (std::strncmp(argv[i], "--cards=", 8) == 0) {
            g_cards = std::atoi(argv[i] + 8);
            if (g_cards <= 0) {
                std::fprintf(stderr, "core_bench: bad card count\n");
                return 2;
            }
            continue;
        }
        args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    benchmark::AddCustomContext("cards", std::to_string(g_cards));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
