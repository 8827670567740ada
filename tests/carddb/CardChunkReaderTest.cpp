// Reading a card file in chunks on several threads gives exactly what reading it line by line
// gives, wherever the chunks happen to cut it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CardChunkReader.h"
#include "CardFixture.h"
#include "MemoryUse.h"
#include "Codec932.h"
#include "JisEucCodec.h"
#include "QueltData.h"
#include "TextEncoding.h"
#include "TextFile.h"

namespace {

class CardChunkReaderTest : public CardFixture {
protected:
    void TearDown() override {
        CCardChunkReader::s_chunkBytes = m_savedChunk;
        CardFixture::TearDown();
    }

    struct Outcome {
        int result = 0;
        std::vector<std::vector<std::string>> values;
        std::vector<std::vector<int>> flags;
        int msCsvFormat = 0;
        int readOnly = 0;
        int encoding = 0;
        int unclosedLine = 0;
        std::vector<std::string> messages;
        bool operator==(const Outcome& o) const {
            return result == o.result && values == o.values && flags == o.flags &&
                   msCsvFormat == o.msCsvFormat && readOnly == o.readOnly &&
                   encoding == o.encoding && unclosedLine == o.unclosedLine &&
                   messages == o.messages;
        }
    };

    Outcome Load(const std::string& path, std::size_t chunk, int msCsvIn, int mode) {
        CCardChunkReader::s_chunkBytes = chunk;
        Outcome o;
        host.OnUnscripted([&o](const std::string& text) { o.messages.push_back(text); });
        CQueltData data;
        data.m_msCsvIn = msCsvIn;
        o.result = data.LoadFile(path.c_str(), 1, mode);
        o.values.push_back(Values(data.m_header));
        for (int i = 0; i < data.GetAllCardCount(); ++i) {
            o.values.push_back(Values(*data.GetAllCard(i)));
            o.flags.push_back(Flags(*data.GetAllCard(i)));
        }
        o.msCsvFormat = data.m_property.m_msCsvFormat;
        o.readOnly = data.m_readOnly;
        o.encoding = data.m_property.m_fileEncoding;
        o.unclosedLine = data.GetUnclosedLine();
        return o;
    }

    std::size_t m_savedChunk = CCardChunkReader::s_chunkBytes;
};

// A card file in code page 932 made of awkward values: quoted values holding separators, quotes
// and line breaks, lone quotes, zero bytes, lone CRs, empty lines, very many values.
std::string AwkwardFile(std::mt19937& rng, char sep, const char* lineEnd) {
    const std::string pieces[] = {
        "abc",
        B("日本語の値"),
        "",
        "\"q,uo\"\"ted\"",
        std::string("\"two") + lineEnd + "lines\"",
        std::string("\"three") + lineEnd + "\"\"lines\"\"" + lineEnd + "here\"",
        "x\"y",
        "\"\"",
        std::string("nul\0byte", 8),
        "lone\rcr",
        "\"tab\there\"",
        "\"open",
        "close\"",
        B("\"ソ\"\"表\"") + "x",
    };
    const std::size_t common = std::size(pieces) - 2;
    std::string text;
    const int lines = 20 + static_cast<int>(rng() % 60);
    for (int l = 0; l < lines; ++l) {
        int fields = 1 + static_cast<int>(rng() % 8);
        if (rng() % 40 == 0) fields = 305;
        if (rng() % 25 == 0) fields = 0;  // an empty line
        for (int f = 0; f < fields; ++f) {
            if (f) text += sep;
            // The pieces that open or close a value alone are rare, so that most files close.
            const std::size_t pick = rng() % 30 == 0 ? rng() % std::size(pieces) : rng() % common;
            text += pieces[pick];
        }
        text += lineEnd;
    }
    if (rng() % 3 == 0) text.resize(text.size() - std::string(lineEnd).size());
    if (rng() % 4 == 0) text += '\x1A';
    return text;
}

TEST_F(CardChunkReaderTest, ChunksReadAsLinesDo) {
    std::mt19937 rng(20261212);
    const std::size_t whole = std::numeric_limits<std::size_t>::max();
    int compared = 0;
    for (int file = 0; file < 60; ++file) {
        const char sep = file % 5 == 4 ? '\t' : ',';
        const std::string sjis = AwkwardFile(rng, sep, file % 2 ? "\r\n" : "\n");
        // Shift_JIS, UTF-8 (with a byte-order mark at times) and EUC-JP forms of the same cards.
        std::string bytes = sjis;
        if (file % 3 == 1) {
            bytes = (file % 6 == 1 ? "\xEF\xBB\xBF" : "") + cp932::ToUtf8(sjis);
        } else if (file % 3 == 2) {
            SjisToEucJpBuf(sjis, bytes);
        }
        const std::string path = Path(sep == '\t' ? "cards.tsv" : "cards.csv");
        Put(path, bytes);
        for (int msCsvIn : {1, 0}) {
            const Outcome lines = Load(path, whole, msCsvIn, 0);
            for (std::size_t chunk : {5, 64}) {
                const Outcome chunks = Load(path, chunk, msCsvIn, 0);
                EXPECT_TRUE(chunks == lines)
                    << "file " << file << " chunk " << chunk << " joining " << msCsvIn
                    << " result " << chunks.result << "/" << lines.result << " cards "
                    << chunks.values.size() << "/" << lines.values.size();
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 240);
}

// A chunk's start is the first line start at or after its first byte, found by reads that
// grow: lines shorter and longer than each read, and chunk edges inside and between them.
TEST_F(CardChunkReaderTest, LongLinesAcrossChunkEdges) {
    std::string text = "a,b\n";
    for (const std::size_t n : {1, 255, 256, 257, 600, 1500, 5000, 9000, 3})
        text += std::string(n, 'x') + "," + std::to_string(n) + "\n";
    const std::string path = Path("long.csv");
    Put(path, text);
    const Outcome lines = Load(path, std::numeric_limits<std::size_t>::max(), 1, 0);
    ASSERT_EQ(lines.values.size(), 10u);
    EXPECT_EQ(lines.values[6][0], std::string(1500, 'x'));
    for (const std::size_t chunk : {5, 255, 300, 1000, 4097})
        EXPECT_TRUE(Load(path, chunk, 1, 0) == lines) << "chunk " << chunk;
}

TEST_F(CardChunkReaderTest, LoadingAFileAgainReusesTheMemoryOfTheCardsThatWent) {
    std::string text = "n,v\n";
    for (int i = 0; i < 100000; ++i) text += std::to_string(i) + ",ab\n";
    const std::string path = Path("cards.csv");
    Put(path, text);
    CCardChunkReader::s_chunkBytes = 64 << 10;
    const std::size_t before = Quelt::CardSlotBytes();
    std::size_t afterFirst = 0;
    for (int load = 0; load < 6; ++load) {
        CQueltData data;
        ASSERT_EQ(data.LoadFile(path.c_str(), 1, 0), 1);
        ASSERT_EQ(data.GetAllCardCount(), 100000);
        EXPECT_STREQ(data.GetAllCard(99999)->GetValue(0), "99999");
        if (load == 0) afterFirst = Quelt::CardSlotBytes();
    }
    // The later loads take the slots of the cards of the loads before; what the readers' threads
    // happen to share out differently may take a few slabs more, never a load's worth each time.
    EXPECT_LE(Quelt::CardSlotBytes() - afterFirst, (afterFirst - before) / 2);
}

TEST_F(CardChunkReaderTest, AValueOpenOverSeveralChunksJoinsThemAll) {
    // One value whose lines span many small chunks, between ordinary cards.
    std::string text = "a,b\r\n1,\"";
    for (int i = 0; i < 50; ++i) text += "line " + std::to_string(i) + "\r\n";
    text += "end\"\r\n2,x\r\n";
    Put(Path("long.csv"), text);
    const Outcome chunks = Load(Path("long.csv"), 16, 1, 0);
    EXPECT_EQ(chunks, Load(Path("long.csv"), std::numeric_limits<std::size_t>::max(), 1, 0));
    ASSERT_EQ(chunks.result, 1);
    ASSERT_EQ(chunks.values.size(), 3u);
    EXPECT_EQ(chunks.values[1][1].substr(0, 8), "line 0\r\n");
    EXPECT_EQ(chunks.values[2], (std::vector<std::string>{"2", "x"}));
    EXPECT_EQ(chunks.msCsvFormat, 1);
}

TEST_F(CardChunkReaderTest, AnUnclosedValueAtTheEndIsNotASuccess) {
    Put(Path("open.csv"), "a,b\r\n1,2\r\n3,\"never\r\nclosed\r\n4,5\r\n");
    const Outcome chunks = Load(Path("open.csv"), 8, 1, 0);
    EXPECT_EQ(chunks.result, -1);
    EXPECT_EQ(chunks.unclosedLine, 3) << "the line its card began on";
    EXPECT_EQ(chunks, Load(Path("open.csv"), std::numeric_limits<std::size_t>::max(), 1, 0));
}

// A small file worked out by hand: a quoted value over several lines and many chunks, LF and
// CR LF line ends, a lone CR inside a value, marker bytes, an empty line and a last line without
// a line end; the same cards whatever the chunks and encoding, comma or TAB.
TEST_F(CardChunkReaderTest, HandMadeFileGivesItsCardsWhateverTheChunks) {
    for (const char sep : {',', '\t'}) {
        const std::string s(1, sep);
        const std::string other = sep == ',' ? "\t" : ",";
        const std::string text = "name" + s + "note\r\n" +
                                 "a" + s + "\"b\r\nc\"\r\n" +
                                 "\"x" + s + "y\"" + s + "z\n" +
                                 "\r\n" +
                                 "m\x01\x02n" + s + "\"p\x03\x03q\"\r\n" +
                                 "\"a long quoted value" + other + " over" + s + " several chunks\r\n" +
                                 "and lines\"\"\"" + s + "tail\r\n" +
                                 "lone\rcr" + s + B("日本") + "\r\n" +
                                 "last" + s + "line";
        const std::vector<std::vector<std::string>> expected = {
            {"name", "note"},
            {"a", "b\r\nc"},
            {"x" + s + "y", "z"},
            {"", ""},
            {"m\r\nn", "p\"q"},
            {"a long quoted value" + other + " over" + s + " several chunks\r\nand lines\"", "tail"},
            {"lone\rcr", B("日本")},
            {"last", "line"},
        };
        const std::vector<std::vector<int>> flags = {{0, 1}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {0, 0}, {0, 0}};
        const std::string path = Path(sep == ',' ? "hand.csv" : "hand.tsv");
        for (const bool utf8 : {false, true}) {
            Put(path, utf8 ? cp932::ToUtf8(text) : text);
            for (std::size_t chunk : {std::size_t{5}, std::size_t{7}, std::size_t{16}, std::size_t{33},
                                      std::numeric_limits<std::size_t>::max()}) {
                const Outcome o = Load(path, chunk, 1, 0);
                EXPECT_EQ(o.result, 1) << chunk;
                EXPECT_EQ(o.values, expected) << "chunk " << chunk << " utf8 " << utf8;
                EXPECT_EQ(o.flags, flags) << "chunk " << chunk << " utf8 " << utf8;
                EXPECT_EQ(o.msCsvFormat, 1);
            }
        }
    }
}

// A large file is checked for UTF-8 chunk by chunk as it is read: one whose first bytes are
// UTF-8 and whose later bytes are not is read in the encoding the check of the whole file gives,
// with the same cards, notices and read-only state as when it is read line by line.
TEST_F(CardChunkReaderTest, AFileThatStopsBeingUtf8IsReadAsTheWholeCheckDecides) {
    const std::string head = "name,note\r\n1," + cp932::ToUtf8(B("日本")) + "\r\n2,abc\r\n";
    const struct {
        const char* what;
        std::string tail;
        int encoding;
    } cases[] = {
        {"well-formed to the end", "9," + cp932::ToUtf8(B("表")) + "\r\n", ENCODING_UTF8},
        {"overlong and four-byte forms", "9,\xC0\x80,\xF4\x8F\xBF\xBF\r\n", ENCODING_UTF8},
        {"a lone continuation byte", "9,\x80\r\n", ENCODING_SJIS},
        {"a byte no sequence begins with", "9,\xF8x\r\n", ENCODING_SJIS},
        {"Shift_JIS text", "9," + B("表") + "\r\n", ENCODING_SJIS},
        {"a sequence cut by the end", "9,\xE6\x97", ENCODING_SJIS},
        {"a sequence cut by a line end", "9,\xE6\r\n3,x\r\n", ENCODING_SJIS},
    };
    const std::string path = Path("mixed.csv");
    for (const auto& c : cases) {
        Put(path, head + head.substr(11) + c.tail);
        const Outcome lines = Load(path, std::numeric_limits<std::size_t>::max(), 1, 0);
        EXPECT_EQ(lines.encoding, c.encoding) << c.what;
        for (std::size_t chunk : {std::size_t{5}, std::size_t{16}, std::size_t{40}}) {
            const Outcome chunks = Load(path, chunk, 1, 0);
            EXPECT_TRUE(chunks == lines) << c.what << ", chunk " << chunk << " encoding "
                                         << chunks.encoding << " result " << chunks.result;
        }
    }
}

// The chunks' check agrees with the detection's on random texts of the bytes that matter, at
// every length and position across its sixteen-byte steps.
TEST(Utf8CheckTest, AgreesWithTheDetection) {
    const unsigned char bytes[] = {'a', 0x7F, 0x80, 0xBF, 0xC0, 0xC3, 0xDF, 0xE0,
                                   0xE3, 0xEF, 0xF0, 0xF4, 0xF5, 0xF8, 0xFF};
    const std::string ja = cp932::ToUtf8(B("日本語"));
    std::mt19937 rng(20261213);
    int wellFormed = 0;
    for (int n = 0; n < 40000; ++n) {
        std::string text;
        const int len = static_cast<int>(rng() % 70);
        while (static_cast<int>(text.size()) < len) {
            // Mostly whole characters of one to four bytes, so that many texts are well-formed.
            const unsigned pick = rng() % 8;
            if (pick == 0)
                text += static_cast<char>(bytes[rng() % std::size(bytes)]);
            else if (pick < 3)
                text += ja.substr(3 * (rng() % 3), 3);
            else if (pick == 3)
                text += "\xC3\xA9";
            else if (pick == 4)
                text += "\xF0\x9F\x98\x80";
            else if (pick == 5)
                text += rng() % 2 ? "\n" : "\r";
            else if (pick == 6)
                text += "\xE3\x81\xBC\xEF\xBD\x9E\xE3\x80\x9C";  // a look-alike in both forms
            else
                text += 'x';
        }
        const bool expected = IsValidUtf8Buf(text.c_str()) != FALSE;
        EXPECT_EQ(IsWellFormedUtf8(text), expected) << n;
        // A UTF-8 chunk is checked by its conversion, which makes its CR LFs LFs as it goes:
        // the same text, lost characters and look-alikes as a conversion after the CR LFs went.
        std::string crLf = text;
        for (std::size_t at = 0; (at = crLf.find('\n', at)) != std::string::npos; ++at)
            crLf.insert(at++, 1, '\r');
        std::string lf = crLf;
        lf.resize(CrLfToLf(lf.data(), lf.size()));
        int lostCrLf = 0, lostLf = 0;
        bool malformed = false;
        cp932::LookAlikes alikesCrLf, alikesLf;
        crLf.resize(cp932::FromUtf8InPlace(crLf.data(), crLf.size(), &lostCrLf, &alikesCrLf,
                                           &malformed, true));
        lf.resize(cp932::FromUtf8InPlace(lf.data(), lf.size(), &lostLf, &alikesLf));
        EXPECT_EQ(!malformed, expected) << testing::PrintToString(text);
        EXPECT_EQ(crLf, lf) << testing::PrintToString(text);
        EXPECT_EQ(lostCrLf, lostLf);
        EXPECT_EQ(alikesCrLf.JisForms(), alikesLf.JisForms());
        EXPECT_EQ(alikesCrLf.Replaced(), alikesLf.Replaced());
        wellFormed += expected;
    }
    EXPECT_GT(wellFormed, 1000);
}

// One quoted value of a million short lines over several chunks: until the chunks are joined, a
// reading of a chunk as if it began with a card sees every line as a card of its own, at many
// times the line's bytes. The load's peak stays a small multiple of the file, in both encodings.
TEST_F(CardChunkReaderTest, AValueOfAMillionShortLinesLoadsInASmallMultipleOfTheFile) {
    std::string value;
    for (int i = 0; i < 1'200'000; ++i) value += std::to_string(1000 + i % 9000) + "\r\n";
    const std::string text = B("名前,内容,備考\r\n一,短い,a\r\n二,\"") + value +
                             B("\",b\r\n三,また短い,c\r\n");
    // Chunks of a quarter megabyte: many more than the reader has threads, whatever the machine,
    // and what each thread holds for its own chunk small beside the file.
    CCardChunkReader::s_chunkBytes = 256 << 10;
    for (const bool utf8 : {false, true}) {
        const std::string path = Path(utf8 ? "lines-utf8.csv" : "lines.csv");
        Put(path, utf8 ? cp932::ToUtf8(text) : text);
        const double fileBytes = static_cast<double>(text.size());
        long long peak = 0;
        {
            CQueltData data;
            data.m_msCsvIn = 1;
            // Each encoding's peak is its own (what the run before left free is given back first).
            memory_use::ResetPeak();
            ASSERT_EQ(data.LoadFile(path.c_str(), 0, 0), 1);
            peak = memory_use::PeakAdded();
            ASSERT_EQ(data.GetAllCardCount(), 3);
            // Compared whole, not printed: a difference would print megabytes.
            const std::string_view got = data.GetAllCard(1)->ValueView(1);
            EXPECT_TRUE(got == value) << "the value has " << got.size() << " bytes, not " << value.size()
                                      << "; it begins " << testing::PrintToString(got.substr(0, 20));
            EXPECT_EQ(Values(*data.GetAllCard(2)), (std::vector<std::string>{B("三"), B("また短い"), "c"}));
        }
        // Some 4 times on a large file; a little more on this small one, beside which the
        // reader's few megabytes of cards read ahead on a guess weigh more. Each line a card of
        // its own costs 11 to 15 times.
        EXPECT_LE(peak, 5 * fileBytes) << "utf8 " << utf8 << ": " << peak / fileBytes << " times the file";
    }
}

TEST_F(CardChunkReaderTest, ALoadWhoseReadersCannotStartReadsNothing) {
    Put(Path("cards.csv"), "a,b\r\n1,2\r\n3,4\r\n");
    carddb_testing::FailChunkReaderStart(true);
    const Outcome failed = Load(Path("cards.csv"), 4, 1, 0);
    carddb_testing::FailChunkReaderStart(false);
    EXPECT_EQ(failed.result, 0);
    // The empty card data: no items, no cards.
    EXPECT_EQ(failed.values, std::vector<std::vector<std::string>>{{}});
    EXPECT_TRUE(failed.messages.empty());
}

// Another hand puts a FIFO at the card file's name and the file back, over and over, while the
// file is read in chunks: each load reads the file its open found, whole, or tells why it read
// nothing (the name held the FIFO when it looked); it never fails without a reason.
TEST_F(CardChunkReaderTest, ALoadWhoseNameChangesUnderItReadsTheFileItOpenedOrSaysWhy) {
    CCardChunkReader::s_chunkBytes = 1024;
    std::string bytes = "a,b\r\n";
    for (int i = 0; i < 500; ++i) bytes += std::to_string(i) + ",x\r\n";
    const std::string name = Path("cards.csv"), file = Path("file"), fifo = Path("fifo"),
                      swap = Path("swap");
    Put(file, bytes);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto place = [&](const std::string& what) {
        if (::link(what.c_str(), swap.c_str()) == 0) ::rename(swap.c_str(), name.c_str());
    };
    place(file);
    CQueltData quiet;
    ASSERT_EQ(quiet.LoadFile(name.c_str(), 0, 0), 1);
    const int cards = quiet.GetAllCardCount();
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop) {
            place(fifo);
            place(file);
        }
    });
    // Loads go on until enough of them found the file at the name (a busy machine may give the
    // FIFO the name for long stretches).
    int read = 0, refused = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int load = 0; read < 50 && std::chrono::steady_clock::now() < until; ++load) {
        CQueltData data;
        const int result = data.LoadFile(name.c_str(), 0, 0);
        if (result == 1) {
            ++read;
            EXPECT_EQ(data.GetAllCardCount(), cards);
        } else {
            ++refused;
            EXPECT_FALSE(data.GetOpenFailure().IsEmpty()) << "load " << load << " gave " << result;
        }
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(read, 50);
    RecordProperty("refused", refused);
}

}  // namespace

namespace {

TEST(BlockBatchTest, CardsKeepTheirValuesWhateverOrderTheyGoIn) {
    // Enough blocks to fill several of the batch's allocations, large and small.
    for (bool large : {false, true}) {
        std::vector<std::unique_ptr<Quelt>> cards;
        {
            Quelt::BlockBatch batch(large);
            for (int i = 0; i < 30000; ++i) {
                const std::string line = std::to_string(i) + ",\"" + std::string(i % 97, 'x') + "\"";
                auto card = std::make_unique<Quelt>();
                card->TakeBlock(batch.Parse(line, FALSE, nullptr));
                cards.push_back(std::move(card));
            }
            // A block too large to share an allocation.
            auto big = std::make_unique<Quelt>();
            big->TakeBlock(batch.Parse(std::string(1 << 20, 'y'), FALSE, nullptr));
            cards.push_back(std::move(big));
        }
        std::mt19937 rng(7);
        std::shuffle(cards.begin(), cards.end(), rng);
        while (!cards.empty()) {
            // A copy shares the block and keeps it after the card has gone.
            const Quelt copy(*cards.back());
            cards.pop_back();
            if (copy.GetCount() == 1) {
                EXPECT_EQ(copy.GetValueLength(0), 1 << 20);
                continue;
            }
            const int i = std::stoi(std::string(copy.ValueView(0)));
            EXPECT_EQ(copy.ValueView(1), std::string(static_cast<std::size_t>(i % 97), 'x'));
            EXPECT_EQ(copy.GetQuoteFlag(1), 1);
        }
    }
}

}  // namespace

namespace {

// What a block holds, with its count, flags and total length.
struct BlockContents {
    std::vector<std::string> values;
    std::vector<int> flags;
    int total = 0;
    bool truncated = false;
    bool operator==(const BlockContents&) const = default;
};

BlockContents Contents(Quelt::Block* block, bool truncated) {
    Quelt card;
    card.TakeBlock(block);
    return {Values(card), Flags(card), card.GetTotalLength(), truncated};
}

// The direct reading of a line, when it takes the line, equals the full reading.
void ExpectSameReading(Quelt::BlockBatch& batch, const std::string& line, BOOL tab, bool direct) {
    bool fullCut = false, directCut = false;
    Quelt::Block* full = Quelt::ParseBlock(line, tab, &fullCut);
    Quelt::Block* fast = batch.ParseDirect(line, tab, &directCut);
    EXPECT_EQ(fast != nullptr, direct) << testing::PrintToString(line);
    const BlockContents want = Contents(full, fullCut);
    if (fast) {
        EXPECT_EQ(Contents(fast, directCut), want) << testing::PrintToString(line);
    }
}

TEST(BlockBatchTest, DirectReadingGivesWhatTheFullReadingGives) {
    Quelt::BlockBatch batch;
    const std::string q64 = std::string(62, 'x') + "\"a\",b";  // a quote and separator across 64 bytes
    const struct {
        std::string line;
        BOOL tab;
        bool direct;  // read directly (else by the full reading)
    } cases[] = {
        {"abc,def", FALSE, true},
        {"\"a,b\",c", FALSE, true},
        {"\"a\"x,\"b\",c", FALSE, true},
        {"x\"y,z", FALSE, true},
        {"\"unclosed,abc", FALSE, true},
        {"abc,", FALSE, true},
        {",", FALSE, true},
        {"\"", FALSE, true},
        {"\"\"", FALSE, true},
        {"a,\"b\"", FALSE, true},
        {"a,b\"", FALSE, true},
        {"a\rb,c", FALSE, true},
        {"m\x01\x02n,\"p\x03\x03q\",\x04,\x03\x04\x04\x03", FALSE, true},
        {"a\tb\t\"c\td\",e,f", TRUE, true},
        {"\"" + q64, FALSE, true},
        {q64 + std::string(70, 'y') + "\"", FALSE, true},
        // Doubled quotes: empty quoted values, escaped quotes in and out of quoted values, a
        // pair at the first byte only, a pair opening a value with no close after it, a pair
        // before the last byte, markers beside them.
        {"\"\",\"\"", FALSE, true},
        {"a,\"\",\"\",\"x\"\"y\"", FALSE, true},
        {"\"a\"\"b\",c", FALSE, true},
        {"a\"\"b,c", FALSE, true},
        {"\"\"x,y", FALSE, true},
        {"\"\",\"\"\"", FALSE, true},
        {"a,\"\"\"x\"\"\"", FALSE, true},
        {"a,\"b\"\"", FALSE, true},
        {"\"\x03\"\"\x03,\x04\"\"\x04\"", FALSE, true},
        {std::string(63, 'x') + ",\"a\"\"b\"", FALSE, true},
        {std::string("a\0b,c", 5), FALSE, false},  // a zero byte
        {"a\nb", FALSE, false},               // a line feed
        {"", FALSE, false},
    };
    for (const auto& c : cases) ExpectSameReading(batch, c.line, c.tab, c.direct);
    // More values than a card holds.
    std::string many;
    for (int i = 0; i < 305; ++i) many += std::to_string(i) + (i % 7 ? "," : ",\"q\",");
    ExpectSameReading(batch, many, FALSE, true);

    // Random lines of the bytes that matter, compared whenever the direct reading takes them.
    std::mt19937 rng(50);
    const std::string alphabet[] = {"a", "\"", ",", "\t", "\x01", "\x02", "\x03", "\x04", B("日"), "\r", "xyz"};
    int direct = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string line;
        const int parts = 1 + static_cast<int>(rng() % 150);
        for (int k = 0; k < parts; ++k) line += alphabet[rng() % std::size(alphabet)];
        bool fullCut = false, directCut = false;
        Quelt::Block* full = Quelt::ParseBlock(line, n % 2 ? TRUE : FALSE, &fullCut);
        // The joining reader's quote state from the same masks, which the direct reading then
        // takes over.
        int state = 0;
        const bool open = CQueltData::NextQuoteState(line, n % 2 ? TRUE : FALSE, state);
        ASSERT_EQ(DirectQuoteState(line, n % 2 ? TRUE : FALSE), open ? 1 : 0)
            << testing::PrintToString(line);
        Quelt::Block* fast = batch.ParseDirect(line, n % 2 ? TRUE : FALSE, &directCut);
        const BlockContents want = Contents(full, fullCut);
        if (!fast) continue;
        ++direct;
        ASSERT_EQ(Contents(fast, directCut), want) << testing::PrintToString(line);
    }
    EXPECT_GT(direct, 1000);
}

// Lines made of values, as card files hold them: quoted or not, holding separators, doubled
// quotes, marker bytes and multi-byte characters, some across 64-byte words, some cut open,
// some with a stray quote or a byte after a closing quote. Both readings of each line agree with
// the full ones.
class ValueShapedLinesTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { carddb_testing::UseNarrowLineMasks(GetParam()); }
    void TearDown() override { carddb_testing::UseNarrowLineMasks(false); }
};

TEST_P(ValueShapedLinesTest, ReadAsTheFullReadingsDo) {
    Quelt::BlockBatch batch;
    std::mt19937 rng(65);
    const std::string inner[] = {"a", "xyz", ",", "\t", "\x01\x02", "\x03", "\x04", B("日本"), "\r",
                                 "\"\"", std::string(40, 'w')};
    int opened = 0;
    for (int n = 0; n < 30000; ++n) {
        const BOOL tab = n % 3 == 0 ? TRUE : FALSE;
        const char sep = tab ? '\t' : ',';
        std::string line;
        const int values = 1 + static_cast<int>(rng() % (n % 50 == 0 ? 320 : 14));
        for (int v = 0; v < values; ++v) {
            if (v > 0) line += sep;
            std::string text;
            const int parts = static_cast<int>(rng() % 4);
            for (int k = 0; k < parts; ++k) {
                const std::string& part = inner[rng() % std::size(inner)];
                // Unquoted values mostly hold no separator or quote, as written files have them.
                if (rng() % 8 && (part == "\"\"" || part.find(sep) != std::string::npos)) continue;
                text += part;
            }
            const unsigned shape = rng() % 16;
            if (shape < 7) {
                line += '"' + text + '"';
            } else if (shape == 7) {
                line += '"' + text + '"' + "x";  // a byte after the closing quote
            } else if (shape == 8 && v + 1 == values) {
                line += '"' + text;  // left open
            } else if (shape == 9) {
                line += text + '"' + text;  // a quote inside an unquoted value
            } else {
                line += text;
            }
        }
        int state = 0;
        const bool open = CQueltData::NextQuoteState(line, tab, state);
        opened += open;
        ASSERT_EQ(DirectQuoteState(line, tab), open ? 1 : 0) << testing::PrintToString(line);
        bool fullCut = false, directCut = false;
        Quelt::Block* full = Quelt::ParseBlock(line, tab, &fullCut);
        Quelt::Block* fast = batch.ParseDirect(line, tab, &directCut);
        const BlockContents want = Contents(full, fullCut);
        ASSERT_EQ(fast != nullptr, !line.empty());  // an empty line is left to the full reading
        if (!fast) continue;
        ASSERT_EQ(Contents(fast, directCut), want) << testing::PrintToString(line);
    }
    EXPECT_GT(opened, 500);
}

// The masks 32 bytes at a time where the processor can, and 16 bytes at a time.
INSTANTIATE_TEST_SUITE_P(Masks, ValueShapedLinesTest, testing::Bool());

}  // namespace

namespace {

// Offsets are 16 bits while a card's text fits them: cards crossing 64 KiB either way, read or
// changed, keep every value in its place.
TEST(BlockBatchTest, CardsCrossingSixtyFourKilobytesKeepTheirValues) {
    Quelt::BlockBatch batch;
    const std::string big(70000, 'b');
    for (const std::string& line : {"a,\"" + big + "\",c", "a," + std::string(65530, 'x') + ",\"yz\",w"}) {
        Quelt card;
        card.TakeBlock(batch.ParseDirect(line, FALSE, nullptr));
        Quelt full;
        full.ParseLine(line, FALSE);
        EXPECT_EQ(Values(card), Values(full));
        EXPECT_EQ(Flags(card), Flags(full));
    }
    Quelt card;
    card.ParseLine("a,b,c", FALSE);
    const Quelt shared(card);  // the change makes a block of the card's own
    ASSERT_TRUE(card.ReplaceValue(1, big));
    EXPECT_EQ(Values(card), (std::vector<std::string>{"a", big, "c"}));
    EXPECT_EQ(card.GetTotalLength(), 70000 + 5);
    ASSERT_TRUE(card.ReplaceValue(2, std::string(10, 'z')));
    EXPECT_EQ(card.ValueView(2), std::string(10, 'z'));
    ASSERT_TRUE(card.ReplaceValue(1, "B"));
    EXPECT_EQ(Values(card), (std::vector<std::string>{"a", "B", std::string(10, 'z')}));
    EXPECT_EQ(Values(shared), (std::vector<std::string>{"a", "b", "c"}));
    card.InsertValue(0);
    card.SetQuoted(2, 1);
    EXPECT_EQ(Values(card), (std::vector<std::string>{"", "a", "B", std::string(10, 'z')}));
    EXPECT_EQ(Flags(card), (std::vector<int>{1, 0, 1, 0}));
}

}  // namespace
