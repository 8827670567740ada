// A simple regular expression tested over a million short code page 932 values, as a
// regular-expression filter over one item of a million cards does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Codec932.h"
#include "RegExpDriver.h"

namespace {

// The number of generated values in each set.
constexpr int kValues = 1'000'000;

// Short values such as an address item holds: a prefecture, a ward and a block number.
const std::vector<CString>& JapaneseValues() {
    // Built on the first call, which each benchmark makes before its timed loop.
    static const std::vector<CString> values = [] {
        const char* prefectures[] = {"東京都", "大阪府", "北海道", "神奈川県", "福岡県"};
        const char* wards[] = {"中央区", "港区", "北区", "西区", "表町"};
        std::vector<CString> v;
        v.reserve(kValues);
        std::uint32_t seed = 12345;
        for (int i = 0; i < kValues; ++i) {
            // A linear congruential step. Different bit ranges pick the prefecture, the ward and
            // the two numbers: 1 to 20, then 1 to 30.
            seed = seed * 1103515245u + 12345u;
            CString s = CStringFromUtf8(prefectures[(seed >> 8) % 5]);
            s += CStringFromUtf8(wards[(seed >> 12) % 5]);
            CString n;
            n.Format("%u-%u", (seed >> 16) % 20 + 1, (seed >> 20) % 30 + 1);
            v.push_back(s + n);
        }
        return v;
    }();
    return values;
}

const std::vector<CString>& AsciiValues() {
    static const std::vector<CString> values = [] {
        std::vector<CString> v;
        v.reserve(kValues);
        // Another seed: item, five zero-padded digits (0 to 99999), a hyphen and three digits (0
        // to 999).
        std::uint32_t seed = 6789;
        for (int i = 0; i < kValues; ++i) {
            seed = seed * 1103515245u + 12345u;
            CString s;
            s.Format("item%05u-%03u", (seed >> 8) % 100000, (seed >> 16) % 1000);
            v.push_back(s);
        }
        return v;
    }();
    return values;
}

void TestAll(benchmark::State& state, const std::vector<CString>& values, const CString& pattern) {
    CRegExpDriver re;
    for (auto _ : state) {
        int hits = 0;
        for (const CString& value : values) {
            // As the filter does for each card: set the pattern and switches, then test.
            re.SetPattern(pattern);
            re.SetGlobal(TRUE);
            re.SetIgnoreCase(TRUE);
            // Test returns a truth value, which is summed into a hit count; DoNotOptimize keeps
            // that count.
            hits += re.Test(value);
        }
        benchmark::DoNotOptimize(hits);
    }
    // Items are counted per value, one million for each iteration.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void BM_TestJapanese(benchmark::State& state) {
    // The first number ranges from 1 to 20, so 1 followed by an optional digit and then a hyphen
    // matches 1 and 10 to 19, eleven of the twenty. The ward must also end in 区.
    TestAll(state, JapaneseValues(), CStringFromUtf8("^東京都.*区1\\d?-"));
}

void BM_TestAscii(benchmark::State& state) {
    // A 0 after item, any further digits, then a hyphen and 9: only three-digit numbers from 900
    // to 999 match.
    TestAll(state, AsciiValues(), "^item0\\d+-9");
}

void BM_ReplaceJapanese(benchmark::State& state) {
    const std::vector<CString>& values = JapaneseValues();
    CRegExpDriver re;
    // Here the pattern is set once, outside the loop, unlike in TestAll, so only Replace is timed.
    // $1 and $2 take the two captured numbers.
    re.SetPattern("(\\d+)-(\\d+)");
    re.SetGlobal(TRUE);
    const CString replacement = CStringFromUtf8("$1丁目$2番");
    for (auto _ : state) {
        std::int64_t length = 0;
        for (const CString& value : values) length += re.Replace(value, replacement).GetLength();
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

BENCHMARK(BM_TestJapanese)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestAscii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceJapanese)->Unit(benchmark::kMillisecond);

}  // namespace
