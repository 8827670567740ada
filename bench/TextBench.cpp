// Speed of the Japanese text layer: folded find and compare over card values, and the
// encoding converters in bytes per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CString.h"
#include "FoldedText.h"
#include "TextEncoding.h"
#include "TextFold.h"

namespace {

// A deterministic mix of hiragana, katakana and kanji as Shift_JIS two-byte characters.
struct Mix {
    std::uint32_t seed = 12345;
    // A linear congruential step with a fixed seed, so every run builds the same values; the shift
    // drops the low bits, whose period is short.
    unsigned Next() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    }
    std::string Char() {
        const unsigned r = Next();
        unsigned code;
        switch (r % 3) {
        // r % 3 picks the kind and r / 3 the offset: these codes run from 0x829F to 0x82F1.
        case 0: code = 0x829F + (r / 3) % 0x53; break;                     // hiragana
        case 1: code = 0x8340 + (r / 3) % 0x3F; break;                     // katakana
        // The lead byte spans 0x89 to 0x98 and the trail byte 0x40 to 0x7E.
        default: code = ((0x89 + (r / 3) % 0x10) << 8) | (0x40 + (r / 7) % 0x3F); break;  // kanji
        }
        return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    }
    std::string Value(int chars) {
        std::string s;
        for (int i = 0; i < chars; ++i) s += Char();
        return s;
    }
};

// One million values of 20 two-byte characters, 40 bytes each, built on first use.
const std::vector<std::string>& Values() {
    static const std::vector<std::string> values = [] {
        Mix mix;
        std::vector<std::string> v(1000000);
        for (auto& s : v) s = mix.Value(20);
        return v;
    }();
    return values;
}

const char kAbsent[] = "\x82\x98\x82\x99\x82\x9A";  // ｘｙｚ: never in the values

void BM_FindFoldedAbsentMillionValues(benchmark::State& state) {
    const auto& values = Values();
    for (auto _ : state) {
        int hits = 0, len = 0;
        // The pattern's trail bytes 0x98–0x9A lie below this generator's 0x9F start under lead
        // 0x82, so the raw values never hold it and every call scans a whole value.
        for (const std::string& v : values) hits += FindFoldedAt(v.c_str(), kAbsent, 255, len, 0) >= 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_FindFoldedAbsentMillionValues)->Unit(benchmark::kMillisecond);

void BM_FindPreFoldedPatternMillionValues(benchmark::State& state) {
    const auto& values = Values();
    // The pattern is folded once, outside the loop, where FindFoldedAt takes it raw on every call.
    const CFoldedText pattern(kAbsent, 255);
    for (auto _ : state) {
        int hits = 0, len = 0;
        for (const std::string& v : values) hits += pattern.FindIn(v, len) >= 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_FindPreFoldedPatternMillionValues)->Unit(benchmark::kMillisecond);

void BM_CompareFoldedDifferInLastChar(benchmark::State& state) {
    Mix mix;
    const std::string a = mix.Value(19);
    // The strings share 19 characters and differ only in the last trail byte, so the compare walks
    // to the end.
    const std::string x = a + "\x82\xA0", y = a + "\x82\xA2";
    for (auto _ : state) benchmark::DoNotOptimize(CompareFolded(x.c_str(), y.c_str(), 255));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompareFoldedDifferInLastChar);

void BM_CompareFoldedForms(benchmark::State& state) {
    Mix mix;
    const std::string a = mix.Value(19);
    const CFoldedText x(a + "\x82\xA0", 255), y(a + "\x82\xA2", 255);
    for (auto _ : state) benchmark::DoNotOptimize(CFoldedText::Compare(x, y));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompareFoldedForms);

// About a megabyte of card-file text: kanji and kana, half-width kana, ASCII and line ends.
const std::string& SjisText() {
    static const std::string text = [] {
        Mix mix;
        std::string s;
        while (s.size() < (1u << 20)) s += mix.Value(12) + "\xB6\xC5,ABC 123," + mix.Value(6) + "\r\n";
        return s;
    }();
    return text;
}

template <class Conv>
void RunConverter(benchmark::State& state, const std::string& input, Conv conv) {
    std::string out;
    for (auto _ : state) {
        conv(input, out);
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput counts input bytes, not output, so converters that grow or shrink the text
    // compare on the same base.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_SjisToJis(benchmark::State& state) {
    RunConverter(state, SjisText(), [](const std::string& in, std::string& out) { SjisToJisBuf(in, out); });
}
void BM_JisToSjis(benchmark::State& state) {
    std::string jis;
    // The JIS input is made once, untimed; each call gets a new shift state, so every pass starts
    // from the initial state.
    SjisToJisBuf(SjisText(), jis);
    RunConverter(state, jis, [](const std::string& in, std::string& out) {
        CJisShiftState st;
        JisToSjisBuf(in, out, st);
    });
}
void BM_SjisToEucJp(benchmark::State& state) {
    RunConverter(state, SjisText(), [](const std::string& in, std::string& out) { SjisToEucJpBuf(in, out); });
}
void BM_EucJpToSjis(benchmark::State& state) {
    std::string euc;
    SjisToEucJpBuf(SjisText(), euc);
    RunConverter(state, euc, [](const std::string& in, std::string& out) { EucJpToSjisBuf(in, out); });
}
void BM_AnsiToUtf8(benchmark::State& state) {
    RunConverter(state, SjisText(), [](const std::string& in, std::string& out) {
        out = AnsiToUtf8Str(in).ToStdString();
    });
}
void BM_Utf8ToAnsi(benchmark::State& state) {
    const std::string utf8 = AnsiToUtf8Str(SjisText()).ToStdString();
    RunConverter(state, utf8, [](const std::string& in, std::string& out) {
        out = Utf8ToAnsiStr(in).ToStdString();
    });
}
void BM_AnsiToWide(benchmark::State& state) {
    std::u16string wide;
    // The result goes to the captured `wide`; the output string is unused.
    RunConverter(state, SjisText(), [&](const std::string& in, std::string&) { wide = AnsiToWideAlloc(in); });
}
void BM_WideToAnsi(benchmark::State& state) {
    const std::u16string wide = AnsiToWideAlloc(SjisText());
    std::string out;
    for (auto _ : state) {
        const CString s = WideToAnsiStr(wide);
        benchmark::DoNotOptimize(s.GetString());
    }
    // Input bytes are counted as two per UTF-16 unit.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wide.size() * 2));
}
BENCHMARK(BM_SjisToJis);
BENCHMARK(BM_JisToSjis);
BENCHMARK(BM_SjisToEucJp);
BENCHMARK(BM_EucJpToSjis);
BENCHMARK(BM_AnsiToUtf8);
BENCHMARK(BM_Utf8ToAnsi);
BENCHMARK(BM_AnsiToWide);
BENCHMARK(BM_WideToAnsi);

}  // namespace

BENCHMARK_MAIN();
