// The XML and JSON card files over the generated file (a million cards): saving and loading
// speed, the loaders' peak memory against the file's size, and a new card numbered over every
// card.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "BenchFolder.h"
#include "CardDbHost.h"
#include "CardFileGenerator.h"
#include "ProfileStore.h"
#include "QueltData.h"

namespace {

// The card count of the generated file, also checked against each load in LoadBench.
constexpr int kCards = 1'000'000;

class NoQuartCheck : public ICardDbHost {
public:
    int GetQuartCheck() override { return 0; }
};

// The run's folder for the generated files, with the host installed.
std::string Folder() {
    // Built once, on first use: the host is installed before any folder or file is made, and
    // Generated and Saved both pass through here, so every load runs with it.
    static const std::string folder = [] {
        static NoQuartCheck host;
        SetCardDbHost(&host);
        return BenchFolder();
    }();
    return folder;
}

// The generated file, read once.
CQueltData& Generated() {
    static CQueltData data;
    // Writes and loads the generated file on first call only; a failure aborts, since every
    // benchmark here works on it.
    static const bool loaded = [] {
        CardFileSpec spec;
        spec.cards = kCards;
        const std::string path = Folder() + "/generated.csv";
        return WriteCardFile(path, spec) > 0 && data.LoadFile(path.c_str(), 0, 0) == 1;
    }();
    if (!loaded) std::abort();
    return data;
}

long long FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// The generated file saved in the format (once), for the loaders.
const std::string& Saved(bool xml) {
    // One path per format, index 1 for XML; an empty path means that format is not yet saved.
    static std::string paths[2];
    std::string& path = paths[xml ? 1 : 0];
    if (path.empty()) {
        path = Folder() + (xml ? "/saved.xml" : "/saved.qcj");
        const int written =
            xml ? Generated().SaveXml(path.c_str()) : Generated().SaveJson(path.c_str());
        if (!written) std::abort();
    }
    return path;
}

// The process's resident memory now and at its peak since the last reset, in bytes.
long long StatusKb(const char* key) {
    // Returns the value in the units that /proc writes after the key, kB for these keys: atoll
    // skips the spaces and stops at " kB". It returns -1 when no line has the key.
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::atoll(line.c_str() + prefix.size());
    }
    return -1;
}
void ResetPeak() {
    // Gives freed heap back to the system first, so the resident baseline read next is not
    // inflated by an earlier run.
    malloc_trim(0);
    // Writing 5 to clear_refs resets the kernel's peak resident size (VmHWM) to the current one,
    // so the next VmHWM read is this load's peak.
    std::ofstream("/proc/self/clear_refs") << "5";
}

void SaveBench(benchmark::State& state, bool xml) {
    CQueltData& data = Generated();
    const std::string out = Folder() + (xml ? "/out.xml" : "/out.qcj");
    for (auto _ : state) {
        const int written = xml ? data.SaveXml(out.c_str()) : data.SaveJson(out.c_str());
        if (!written) state.SkipWithError("not written");
    }
    // The last written file's size times the iterations, e.g. 3 × size for the three iterations
    // set below.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FileSize(out));
    ::unlink(out.c_str());
}
void BM_SaveXml(benchmark::State& state) { SaveBench(state, true); }
void BM_SaveJson(benchmark::State& state) { SaveBench(state, false); }
BENCHMARK(BM_SaveXml)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SaveJson)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void LoadBench(benchmark::State& state, bool xml) {
    const std::string& path = Saved(xml);
    const long long size = FileSize(path);
    double peak = 0;
    for (auto _ : state) {
        // The memory reset and the status reads are kept out of the timed span.
        state.PauseTiming();
        ResetPeak();
        const long long before = StatusKb("VmRSS");
        state.ResumeTiming();
        auto data = std::make_unique<CQueltData>();
        if (data->LoadFile(path.c_str(), 0, 0) != 1 || data->GetAllCardCount() != kCards)
            state.SkipWithError("not read");
        state.PauseTiming();
        // Growth of the peak over the baseline, in kB turned to bytes, over the file's size:
        // 200,000 kB grown on a 100,000,000-byte file gives 204,800,000 / 100,000,000 ≈ 2.05. Only
        // the last iteration's value is reported.
        peak = static_cast<double>(StatusKb("VmHWM") - before) * 1024.0 / static_cast<double>(size);
        data.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
    state.counters["peak_x_file"] = peak;
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
}
void BM_LoadXml(benchmark::State& state) { LoadBench(state, true); }
void BM_LoadJson(benchmark::State& state) { LoadBench(state, false); }
BENCHMARK(BM_LoadXml)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LoadJson)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A card appended with an AutoNumber() item over a million cards.
void BM_NewCardAutoNumber(benchmark::State& state) {
    CQueltData& data = Generated();
    // The default string of item 10 is changed for this run only and restored after the loop, so
    // benchmarks that run later see the generated data's own default.
    CItemProperty& item = data.m_header.GetItemProperty(10);
    const CString before = item.m_defaultStr;
    item.m_defaultStr = "AutoNumber()";
    for (auto _ : state) {
        data.NewCard(-1);
        state.PauseTiming();
        // Untimed: removes the last shown card, taken to be the new one, so each iteration appends
        // over the same count of cards.
        data.DeleteCard(data.DisplayCardCount() - 1);
        state.ResumeTiming();
    }
    item.m_defaultStr = before;
}
BENCHMARK(BM_NewCardAutoNumber)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
