#pragma once
// CCardChunkReader: reads a large comma or TAB card file on several threads. The file is cut into
// chunks at line starts; a worker thread reads each chunk, converts it to code page 932 and parses
// its lines into cards' values, and the chunks come back to the caller in file order.
//
// When lines are joined, a quoted value may run over several lines, so a chunk may begin inside
// one. How a chunk begins follows from how each chunk before it ends, which the workers tell one
// another as soon as they know it: a chunk without a quote ends as it begins, and one that begins
// inside a value that it does not close ends inside it. A chunk whose start is known is read only
// that way. One whose start is not known yet is read as if it began with a card and also, from
// its start until the two readings meet at a line where both begin a card, as if a value were
// still open; the caller, who knows how the previous chunk ended, takes the right reading. Until
// such a chunk's start is known, the cards of a reading that may prove wrong (every line of a
// long value read as a card) are counted against a budget of the reader's, and a worker that
// would pass it waits until the start is known or the caller takes chunks.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "CString.h"
#include "Codec932.h"
#include "Quelt.h"
#include "WinTypes.h"

struct CardChunk {
    struct Record {
        Quelt* card;              // taken by the caller (then null)
        std::uint32_t firstLine;  // the chunk's lines on which the record begins and ends
        std::uint32_t lastLine;
        int count;    // values
        bool bad;     // held a zero byte (read as a blank) or values past the 300th
        bool joined;  // made of more than one line
        bool held;    // the card counts the hold of the list that takes it (CardMaker)
    };
    struct Reading {
        std::vector<Record> records;
        std::string open;           // a quoted value still open at the chunk's end, joined so far
        std::uint32_t openFirst = 0;  // the line its record began on
    };

    CardChunk() = default;
    CardChunk(const CardChunk&) = delete;
    CardChunk& operator=(const CardChunk&) = delete;
    ~CardChunk();  // deletes the cards not taken (on the caller's thread)

    std::uint32_t lines = 0;   // physical lines
    std::uint64_t bytes = 0;   // the file's bytes
    int lost = 0;              // characters that could not be converted
    cp932::LookAlikes lookAlikes;  // UTF-8's look-alike characters met
    bool failed = false;       // memory ran out or the file could not be read
    bool notUtf8 = false;      // checked for UTF-8 and not well-formed (nothing read then)
    // How the chunk was read: both ways (-1), or only as beginning with a card (0: atCard alone)
    // or only as beginning inside an open value (1: continued and afterClose, to the chunk's end
    // when they do not meet), its start being known in time.
    int readAs = -1;
    std::size_t atRisk = 0;    // the bytes counted against the reader's budget
    Reading atCard;            // read as if the chunk began with a card
    // Read as if a quoted value were open at the chunk's start: the lines that go on with it,
    // joined as the reader joins them; whether it closes (on closeLine); the cards after it until
    // the two readings meet; and from which of atCard's records on they agree.
    std::string continued;
    bool closes = false;
    std::uint32_t closeLine = 0;
    Reading afterClose;
    bool meets = false;
    std::size_t meet = 0;
};

class CCardChunkReader {
public:
    // Chunk size: files larger than one chunk are read this way.
    static std::size_t s_chunkBytes;

    CCardChunkReader();
    CCardChunkReader(const CCardChunkReader&) = delete;
    CCardChunkReader& operator=(const CCardChunkReader&) = delete;
    ~CCardChunkReader();

    // Starts the workers over the file (length bytes) in the given encoding (any but JIS), with
    // TAB or comma separators, joining lines of open quoted values or not. With checkUtf8, each
    // chunk is first checked to be well-formed UTF-8 (see CardChunk::notUtf8). FALSE when the
    // file cannot be opened. Where the caller has the file open, fd is its descriptor, and the
    // workers read that file, whatever the name holds by then; -1 opens the path.
    BOOL Start(const CString& path, ULONGLONG length, int encoding, BOOL tab, bool joining,
               bool checkUtf8 = false, int fd = -1);
    // The next chunk in file order, waiting up to waitMs for it; null when it is not ready yet or
    // when every chunk has been handed out (Finished()).
    std::unique_ptr<CardChunk> Next(int waitMs);
    bool Finished() const { return m_next >= m_count; }
    // Stops the workers; chunks not handed out are dropped.
    void Stop();

    // The record of one whole card's text as the line-by-line reader reads it: a zero byte
    // reads as a blank and makes the record bad, as values past the 300th do; an empty text
    // holds one empty value. Its card comes from the batch and maker, or from the heap (on the
    // card data's thread) without them. Lines and joining are left to the caller. Throws when
    // memory runs out.
    static CardChunk::Record MakeRecord(std::string_view text, BOOL tab, std::string& scratch,
                                        Quelt::BlockBatch* batch, Quelt::CardMaker* maker);
    // The same for a very large text, which the parse takes instead of copying it (see
    // Quelt::ParseBlockTaking); the card comes from the heap.
    static CardChunk::Record MakeRecordTaking(std::string& text, BOOL tab);

private:
    struct WorkerState;
    class Watch;
    void Work(WorkerState& w);
    void ReadChunk(std::size_t k, CardChunk& out, WorkerState& w);
    // Reads the chunk's lines (in w.lines) into cards, joining lines of open quoted values.
    void ReadJoined(std::size_t k, WorkerState& w, CardChunk& out);
    // How chunk k begins: 0 with a card, 1 inside an open value, -1 not known yet (line: how far
    // its reading has come, of lines).
    int StartOf(std::size_t k, std::uint32_t line, std::uint32_t lines) const;
    // How chunk k ends when it begins with a card (fromOpen false) or inside an open value.
    void Publish(std::size_t k, bool fromOpen, bool endsOpen);
    // Gives back what the chunk counted against the budget.
    void Release(CardChunk& out);
    std::unique_ptr<CardChunk> ReadOneChunk(std::size_t k, WorkerState& w);
    bool ReadAt(std::uint64_t at, std::size_t n, char* into);
    std::uint64_t LineStartFrom(std::uint64_t at);

    int m_fd = -1;
    std::uint64_t m_length = 0;
    int m_encoding = 0;
    BOOL m_tab = FALSE;
    bool m_joining = false;
    bool m_checkUtf8 = false;
    std::size_t m_chunk = 0;
    std::size_t m_count = 0;
    std::size_t m_next = 0;  // the next chunk to hand out
    int m_waiting = 0;       // workers waiting for the caller to catch up
    std::atomic<std::size_t> m_claim{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::condition_variable m_ready;   // a chunk was read
    std::condition_variable m_taken;   // a chunk was handed out
    std::vector<std::unique_ptr<CardChunk>> m_done;
    // Each chunk's start (-1 not known), and how it ends from either start (-1 not known); the
    // starts are known up to chunk m_known.
    std::unique_ptr<std::atomic<std::int8_t>[]> m_start;
    std::vector<std::int8_t> m_endFromCard;
    std::vector<std::int8_t> m_endFromOpen;
    std::size_t m_known = 0;
    std::atomic<std::size_t> m_atRisk{0};  // bytes of cards that may be dropped, held now
    std::size_t m_budget = 0;
    std::condition_variable m_learned;  // a start became known or held cards went
    std::vector<std::thread> m_workers;
    std::vector<std::unique_ptr<WorkerState>> m_states;  // the workers', dropped after them
};

// The quote state at the end of a line read from a field's start, as CQueltData::NextQuoteState
// gives it from state 0: 1 when a quoted value stays open, 0 when not; -1 for a line holding a
// zero byte or a line feed, which it leaves to NextQuoteState. The line's masks are kept for its
// direct reading (Quelt::BlockBatch::ParseDirect), if that comes next.
int DirectQuoteState(std::string_view line, BOOL tab);

namespace carddb_testing {
// Makes every start of the chunk readers fail, as when their threads cannot be made.
void FailChunkReaderStart(bool fail);
// Reads every chunk on the caller's thread as the reader starts, so that a run takes the same
// paths every time (the fuzz targets).
void ReadChunksInline(bool inlineRead);
// Makes the lines' masks 16 bytes at a time even where the processor could take 32.
void UseNarrowLineMasks(bool narrow);
}  // namespace carddb_testing
