// The settings record: reading and writing a large record in either form, copying card data
// that carries it, and the choices of an item that takes them from a million-card file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Archive.h"
#include "BenchFolder.h"
#include "CardDbHost.h"
#include "CardFileGenerator.h"
#include "Codec932.h"
#include "File.h"
#include "JsonPersistence.h"
#include "ProfileStore.h"
#include "QueltData.h"

namespace {

// Varies rects, type and fonts with i so the items differ: i = 7 gives rect (7,14,207,38), label
// (0,14,80,38), type 1, item font on and no calc string, which only multiples of ten get.
CItemProperty Item(int i) {
    CItemProperty p;
    p.m_isProperty = 1;
    p.m_rect = CRect(i, i * 2, i + 200, i * 2 + 24);
    p.m_labelRect = CRect(0, i * 2, 80, i * 2 + 24);
    p.m_type = i % 6;
    p.m_isFont = 1;
    p.m_font = {CStringFromUtf8("ＭＳ ゴシック"), -16, 400, 0, 0, 128};
    p.m_isItemFont = i % 2;
    p.m_itemFont = {CStringFromUtf8("ＭＳ 明朝"), -14, 700, 0, 0, 128};
    p.m_calcString = i % 10 == 0 ? "[a]+[b]" : "";
    p.m_defaultStr = CStringFromUtf8("初期値");
    for (int k = 0; k < 5; ++k) p.m_optionArray.Add(CStringFromUtf8("選択肢") + CString('A' + k));
    return p;
}

// 300 items, 100 condition sets, 100 sort sets, 20 layouts and 10 print settings.
CQueltProperty& BigRecord() {
    // Built on the first call; every later call returns the same record.
    static CQueltProperty record;
    static bool built = false;
    if (built) return record;
    built = true;
    BenchFolder();
    record.m_property = 1;
    record.m_title = CStringFromUtf8("大きな設定");
    for (int i = 0; i < 300; ++i) record.AddItemProp(Item(i));
    for (int s = 0; s < 100; ++s) {
        auto set = std::make_unique<CQueltSelectSet>();
        set->Name.Format("filter %d", s);
        for (int c = 0; c < 3; ++c) {
            auto select = std::make_unique<CQueltSelect>();
            select->SelectString = CStringFromUtf8("検索語");
            // Each condition names items c, c+10 and 299, the last of the 300 items.
            select->Items.Vector() = {static_cast<UINT>(c), static_cast<UINT>(c + 10), 299};
            set->Select.Add(std::move(select));
        }
        record.m_select.Add(std::move(set));
        auto sort = std::make_unique<CQueltSortSet>();
        sort->Name.Format("sort %d", s);
        // The three sorts take (0,0), (7,1) and (14,2).
        for (int k = 0; k < 3; ++k) sort->Sort.Add(new CQueltSort(k * 7, k % 4));
        record.m_sortSet.Add(std::move(sort));
    }
    for (int f = 0; f < 20; ++f) {
        auto layout = std::make_unique<CFormSet>();
        layout->m_name.Format("layout %d", f);
        // Each layout copies all 300 items, so the 20 layouts hold 6,000 item properties, the bulk
        // of the record.
        for (int i = 0; i < 300; ++i) layout->Add(Item(i));
        record.m_formSet.Add(std::move(layout));
    }
    // Cleared first so the record holds only the ten print settings added here.
    record.m_printProps.RemoveAll();
    for (int p = 0; p < 10; ++p) {
        auto print = std::make_unique<CPrintProp>();
        // Print items go to positions 0, 3, … 57.
        for (UINT i = 0; i < 20; ++i) print->AddItem(i * 3, new CPrintItemProp);
        record.m_printProps.Add(std::move(print));
    }
    return record;
}

// Writes the archive form into the file from its start.
void WriteArchive(CMemFile& file) {
    // Truncating and rewinding makes GetLength report only this write's bytes.
    file.SetLength(0);
    file.SeekToBegin();
    CArchive ar(&file, CArchive::store);
    BigRecord().Serialize(ar);
    ar.Close();
}

std::vector<unsigned char> ArchiveBytes() {
    CMemFile file;
    WriteArchive(file);
    return file.Bytes();
}

std::string JsonText() {
    std::string text;
    for (const std::string& block : BigRecord().JsonDocument()) text += block;
    return text;
}

void BM_ArchiveWrite(benchmark::State& state) {
    CMemFile file;  // kept, so that its buffer has grown once
    // An untimed first write grows the buffer, so the loop times rewriting into memory already
    // held.
    WriteArchive(file);
    for (auto _ : state) WriteArchive(file);
    state.counters["bytes"] = static_cast<double>(file.GetLength());
}
BENCHMARK(BM_ArchiveWrite)->Unit(benchmark::kMillisecond);

void BM_ArchiveRead(benchmark::State& state) {
    const std::vector<unsigned char> bytes = ArchiveBytes();
    for (auto _ : state) {
        // A fresh file over the same bytes each time, since reading moves the position.
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        CQueltProperty record;
        record.Serialize(ar);
        benchmark::DoNotOptimize(record.GetItemPropCount());
    }
}
BENCHMARK(BM_ArchiveRead)->Unit(benchmark::kMillisecond);

// The document as the settings file is written from it.
void BM_JsonWrite(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const std::string& block : BigRecord().JsonDocument()) bytes += block.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_JsonWrite)->Unit(benchmark::kMillisecond)->Iterations(5);

// The document read as the settings file is: its text, read from the file into a buffer, is
// handed to the tree.
constexpr int kJsonReads = 5;
void BM_JsonRead(benchmark::State& state) {
    // Parse takes its text by move, so each iteration uses up one copy; Iterations(kJsonReads)
    // below must match, or next runs past the end.
    std::vector<std::string> texts(kJsonReads, JsonText());
    std::size_t next = 0;
    for (auto _ : state) {
        CJsonTree tree;
        if (!tree.Parse(std::move(texts[next++]))) state.SkipWithError("parse failed");
        const JsonNode prop = JsonMember(tree.Root(), "prop");
        if (tree.CountUnmappedTexts(prop) != 0) state.SkipWithError("lost characters");
        CQueltProperty record;
        record.FromJson(prop);
        benchmark::DoNotOptimize(record.GetItemPropCount());
    }
}
BENCHMARK(BM_JsonRead)->Unit(benchmark::kMillisecond)->Iterations(kJsonReads);

// The generated card file of a million cards, loaded once, carrying the large record.
CQueltData& LoadedWithSettings() {
    static CQueltData data;
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        CardFileSpec cardsFile;
        cardsFile.cards = 1'000'000;
        const std::string path = BenchFolder() + "/cards.csv";
        // The file is written to disk and loaded, so the data is as a loaded file leaves it; the
        // large record then replaces the loaded settings.
        WriteCardFile(path, cardsFile);
        data.LoadFile(path.c_str(), 0, 0);
        data.m_property = BigRecord();
    }
    return data;
}

void BM_CopyFromWithSettings(benchmark::State& state) {
    CQueltData& data = LoadedWithSettings();
    for (auto _ : state) {
        CQueltData copy;
        copy.CopyFrom(data);
        // The copy is exchanged into a local that is destroyed with the timer paused, so the
        // timing covers CopyFrom alone.
        state.PauseTiming();
        {
            CQueltData drop;
            drop.Exchange(copy);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyFromWithSettings)->Unit(benchmark::kMillisecond)->Iterations(3);

// The choices of an item that takes them from a referenced file of n cards, once it is loaded.
void BM_ChoicesFromReferencedFile(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    const std::string path = BenchFolder() + "/ref" + std::to_string(cards) + ".csv";
    {
        // One header line, then one line per card: card 42 gives "42,name0000042\r\n"; the
        // longest, card 999,999, is exactly 20 bytes, the size reserved.
        std::string text = "code,name\r\n";
        text.reserve(static_cast<std::size_t>(cards) * 20);
        char line[64];
        for (int i = 0; i < cards; ++i) {
            std::snprintf(line, sizeof line, "%d,name%07d\r\n", i, i);
            text += line;
        }
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    CItemProperty prop;
    prop.m_type = CItemProperty::kTypeChoice;
    prop.m_optionArray.Add("\x01");
    prop.m_optionArray.Add(CString(path));
    prop.m_optionArray.Add("name");
    // The referenced file is loaded here, before timing, and must show exactly `cards` cards; the
    // loop then times only building the choices text.
    if (!prop.GetReferencedData() || prop.GetReferencedData()->DisplayCardCount() != cards)
        state.SkipWithError("the referenced file did not load");
    std::size_t length = 0;
    for (auto _ : state) length = static_cast<std::size_t>(prop.GetChoicesText().GetLength());
    state.counters["bytes"] = static_cast<double>(length);
    // With the oN fit, the two sizes are checked against a linear cost.
    state.SetComplexityN(cards);
}
BENCHMARK(BM_ChoicesFromReferencedFile)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
