#include "CardChunkReader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

#include "Codec932.h"
#include "LargePageAllocator.h"
#include "Parallel.h"
#include "Paths.h"
#include "QueltData.h"
#include "ReadOpen.h"
#include "SystemCalls.h"
#include "TextEncoding.h"
#include "TextFile.h"

std::size_t CCardChunkReader::s_chunkBytes = std::size_t{2} << 20;

// The lines of a chunk's text without their line ends (a LF, or CR LF as the reader turns it into
// a LF): what the line-by-line reader reads, whose line ends make no difference to the cards. A
// text whose CR LFs were already made LFs (crLf false) keeps a CR before a LF: it stood before a
// CR LF. Four bytes a line, where it begins: a file of short lines would otherwise cost more in
// its lines than in its bytes. Every line of a chunk begins within the chunk's size of its start
// (the chunk ends at the first line that begins past that), which four bytes hold. (Outside the
// unnamed namespace: a worker's state holds one.)
class ChunkLines {
public:
    void Split(std::string_view text, bool crLf) {
        m_text = text;
        m_crLf = crLf;
        m_starts.clear();
        const char* const begin = text.data();
        const char* p = begin;
        const char* const end = p + text.size();
        m_lastStop = 0;
        while (p < end) {
            m_starts.push_back(static_cast<std::uint32_t>(p - begin));
            const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            if (!found) {
                m_lastStop = text.size();
                break;
            }
            const char* lf = static_cast<const char*>(found);
            m_lastStop = static_cast<std::size_t>((crLf && lf > p && lf[-1] == '\r' ? lf - 1 : lf) - begin);
            p = lf + 1;
        }
        const void* quote = ::memrchr(begin, '"', text.size());
        m_lastQuote = quote ? static_cast<std::size_t>(static_cast<const char*>(quote) - begin) : kNone;
    }
    std::size_t size() const { return m_starts.size(); }
    // Whether no quote stands in line j or after it.
    bool QuoteFreeFrom(std::size_t j) const {
        return m_lastQuote == kNone || j >= m_starts.size() || m_lastQuote < m_starts[j];
    }
    std::string_view operator[](std::size_t j) const {
        const std::size_t begin = m_starts[j];
        std::size_t stop = m_lastStop;
        if (j + 1 < m_starts.size()) {
            stop = m_starts[j + 1] - 1;  // the line feed
            if (m_crLf && stop > begin && m_text[stop - 1] == '\r') --stop;
        }
        return m_text.substr(begin, stop - begin);
    }
    void Release() {
        std::vector<std::uint32_t>().swap(m_starts);
        m_text = std::string_view();
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::string_view m_text;
    bool m_crLf = false;
    std::vector<std::uint32_t> m_starts;
    std::size_t m_lastStop = 0;  // where the last line's text ends
    std::size_t m_lastQuote = kNone;
};

namespace {

// Appends the lines from the line from up to the line to, each followed by the line break they
// are joined with.
void AppendJoined(const ChunkLines& lines, std::uint32_t from, std::uint32_t to, std::string& text) {
    std::size_t bytes = text.size();
    for (std::uint32_t j = from; j < to; ++j) bytes += lines[j].size() + 2;
    text.reserve(bytes);
    for (std::uint32_t j = from; j < to; ++j) {
        text += lines[j];
        text += "\x01\x02";
    }
}

// Fills a record (all zero) as CCardChunkReader::MakeRecord makes one.
void FillRecord(CardChunk::Record& r, std::string_view text, BOOL tab, std::string& scratch,
                Quelt::BlockBatch* batch, Quelt::CardMaker* maker);

}  // namespace

// Told of the lines a reading comes to and of the cards it makes; a reading stops where it
// is told to. (Outside the unnamed namespace: the reader's own watch derives from it.)
class ChunkReadingWatch {
public:
    // False: the reading stops before the line.
    virtual bool Line(std::uint32_t line) = 0;
    // A card was made of a record's text of these bytes.
    virtual void Made(std::size_t bytes) = 0;
    // A value opened that stays open to the chunk's end: the reading ends inside it.
    virtual void OpenToTheEnd() = 0;

protected:
    ~ChunkReadingWatch() = default;
};

namespace {

// Reads cards from the line from on, beginning with no value open, as the sequential reader
// does. With stops (sorted line numbers), ends at the first line in them where a card begins,
// with that line in meetLine (the number of lines counts as a stop at the end). A watch, when
// given, is told of the lines up to watchUntil and of the cards of records that begin on them.
// A value that opens where no quote follows stays open to the end: the watch is told at once,
// and the lines after it are joined to it unread.
class CardLines {
public:
    enum End { kEnded, kMet, kLeft };

    CardLines(const ChunkLines& lines, BOOL tab, bool joining, Quelt::BlockBatch& batch,
              Quelt::CardMaker& maker)
        : m_lines(lines), m_tab(tab), m_joining(joining), m_batch(batch), m_maker(maker) {}

    End Read(std::uint32_t from, CardChunk::Reading& out, const std::vector<std::uint32_t>* stops,
             std::uint32_t* meetLine, ChunkReadingWatch* watch = nullptr, std::uint32_t watchUntil = 0) {
        std::string& open = out.open;
        open.clear();
        m_watch = watch;
        m_watchUntil = watchUntil;
        const auto n = static_cast<std::uint32_t>(m_lines.size());
        // At most a record a line: room made once instead of grown and copied.
        if (!stops && from < n) out.records.reserve(n - from);
        std::size_t s = 0;
        int state = 0;
        auto atStop = [&](std::uint32_t j) {
            if (!stops) return false;
            while (s < stops->size() && (*stops)[s] < j) ++s;
            if (s < stops->size() && (*stops)[s] == j) {
                *meetLine = j;
                return true;
            }
            return false;
        };
        for (std::uint32_t j = from; j < n; ++j) {
            if (watch && j <= watchUntil && !watch->Line(j)) return kLeft;
            const std::string_view line = m_lines[j];
            if (open.empty()) {
                if (atStop(j)) return kMet;
                if (m_joining) {
                    // Most lines are scanned once, for their quote state and their values.
                    const int direct = DirectQuoteState(line, m_tab);
                    state = direct > 0 ? 2 : 0;
                    if (direct > 0 || (direct < 0 && CQueltData::NextQuoteState(line, m_tab, state))) {
                        // A quoted value goes on on the next line: the line break as 01 02.
                        open.assign(line);
                        open += "\x01\x02";
                        out.openFirst = j;
                        if (m_lines.QuoteFreeFrom(j + 1)) {
                            if (watch) watch->OpenToTheEnd();
                            AppendJoined(m_lines, j + 1, n, open);
                            return kEnded;
                        }
                        continue;
                    }
                }
                Emit(line, j, j, false, out);
            } else {
                open += line;
                if (CQueltData::NextQuoteState(line, m_tab, state)) {
                    open += "\x01\x02";
                    continue;
                }
                Emit(open, out.openFirst, j, true, out);
                open.clear();
            }
        }
        return open.empty() && atStop(n) ? kMet : kEnded;
    }

private:
    void Emit(std::string_view rec, std::uint32_t first, std::uint32_t last, bool joined,
              CardChunk::Reading& out) {
        // Filled where it stands: a record made aside and copied in costs a stalled reload of
        // the bytes just stored, on every card.
        CardChunk::Record& r = out.records.emplace_back();
        try {
            FillRecord(r, rec, m_tab, m_scratch, &m_batch, &m_maker);
        } catch (...) {
            out.records.pop_back();
            throw;
        }
        r.firstLine = first;
        r.lastLine = last;
        r.joined = joined;
        if (m_watch && first <= m_watchUntil) m_watch->Made(rec.size());
    }

    const ChunkLines& m_lines;
    BOOL m_tab;
    bool m_joining;
    Quelt::BlockBatch& m_batch;
    Quelt::CardMaker& m_maker;
    std::string m_scratch;
    ChunkReadingWatch* m_watch = nullptr;
    std::uint32_t m_watchUntil = 0;
};

// As if a quoted value were open at the chunk's start: whether one of the lines closes it, and
// which (closes, closeLine). True when the text holds no quote at all, so that either reading
// ends as it began.
bool ScanOpenStart(const ChunkLines& lines, BOOL tab, CardChunk& out) {
    out.closes = false;
    out.closeLine = 0;
    if (lines.QuoteFreeFrom(0)) return true;
    int state = 2;
    for (std::uint32_t j = 0; j < out.lines; ++j) {
        if (CQueltData::NextQuoteState(lines[j], tab, state)) continue;
        out.closes = true;
        out.closeLine = j;
        break;
    }
    return false;
}

// The lines that go on with a value open at the chunk's start, joined as the reader joins them:
// up to the closing line, or every line.
void JoinContinued(const ChunkLines& lines, CardChunk& out) {
    out.continued.clear();
    AppendJoined(lines, 0, out.closes ? out.closeLine + 1 : out.lines, out.continued);
    // The value ends on its closing line.
    if (out.closes) out.continued.resize(out.continued.size() - 2);
}

// The cards after the closing line of a value open at the chunk's start, until that reading
// meets the one that began with a card (which must be whole); kLeft when the watch stopped it.
CardLines::End ReadAfterClose(CardLines& reader, CardChunk& out, ChunkReadingWatch* watch) {
    // The lines where the first reading begins a card, the end counting as one when no value is
    // open there.
    std::vector<std::uint32_t> starts;
    starts.reserve(out.atCard.records.size() + 1);
    for (const CardChunk::Record& r : out.atCard.records) starts.push_back(r.firstLine);
    starts.push_back(out.atCard.open.empty() ? out.lines : out.atCard.openFirst);
    std::uint32_t meetLine = 0;
    const CardLines::End end = reader.Read(out.closeLine + 1, out.afterClose, &starts, &meetLine,
                                           watch, watch ? out.lines : 0);
    out.meets = end == CardLines::kMet;
    if (out.meets) {
        const auto it = std::lower_bound(
            out.atCard.records.begin(), out.atCard.records.end(), meetLine,
            [](const CardChunk::Record& r, std::uint32_t line) { return r.firstLine < line; });
        out.meet = static_cast<std::size_t>(it - out.atCard.records.begin());
    }
    return end;
}

void FreeRecords(std::vector<CardChunk::Record>& records) {
    for (CardChunk::Record& r : records) {
        delete r.card;
        r.card = nullptr;
    }
}

// Drops a reading that proved wrong, its cards and all, on the worker's thread: the cards go
// back to the maker that made them.
void DropReading(CardChunk::Reading& reading, Quelt::CardMaker& maker) {
    for (CardChunk::Record& r : reading.records) maker.Unmake(r.card);
    std::vector<CardChunk::Record>().swap(reading.records);
    std::string().swap(reading.open);
}

}  // namespace

// What a worker keeps from one chunk to the next: its buffers, and its batch of blocks and its maker of cards.
struct CCardChunkReader::WorkerState {
    // A worker's read buffer, kept from one chunk to the next: a private mapping aligned to 2 MiB,
    // whose whole 2 MiB parts the system may back with large pages, so that filling it costs a page
    // fault or two instead of one for every 4 KiB.
    class ReadBuffer {
    public:
        ReadBuffer() = default;
        ReadBuffer(const ReadBuffer&) = delete;
        ReadBuffer& operator=(const ReadBuffer&) = delete;
        ~ReadBuffer() { Free(); }
        char* data() const { return m_at; }
        void Release() { Free(); }
        // Room for n bytes, without keeping what it held; throws when memory runs out.
        char* Reserve(std::size_t n) {
            if (n <= m_size) return m_at;
            Free();
            const std::size_t size = (std::max<std::size_t>(n, 1) + 4095) & ~std::size_t{4095};
            // A small chunk (a small file's, or the tail of one) gains nothing from a mapping of its
            // own, whose setting up and unmapping cost more than reading it.
            if (size < large_pages::kLargePage) {
                m_at = static_cast<char*>(std::malloc(size));
                if (!m_at) throw std::bad_alloc();
                m_size = size;
                m_heap = true;
                return m_at;
            }
            m_at = static_cast<char*>(large_pages::MapAligned(size));
            m_size = size;
            return m_at;
        }

    private:
        void Free() {
            if (m_heap) {
                std::free(m_at);
            } else if (m_at) {
                ::munmap(m_at, m_size);
            }
            m_at = nullptr;
            m_size = 0;
            m_heap = false;
        }
        char* m_at = nullptr;
        std::size_t m_size = 0;
        bool m_heap = false;  // from malloc, not a mapping
    };

    explicit WorkerState(bool large) : batch(large) {}
    ReadBuffer raw;
    std::string converted;
    ChunkLines lines;
    Quelt::BlockBatch batch;
    Quelt::CardMaker maker;
    // The line start found for the boundary before chunk endOf + 1: the end of the chunk this
    // worker read last, and so the start of the next when the worker takes that one too.
    std::size_t endOf = static_cast<std::size_t>(-1);
    std::uint64_t endAt = 0;
    // Gives back the buffers once the worker has no chunk left, so that they are not part of the
    // load's peak while the last chunks are being taken, and the unused end of the batch's last
    // allocation (the blocks in it stay).
    void ReleaseBuffers() {
        batch.ReleaseTail();
        raw.Release();
        std::string().swap(converted);
        lines.Release();
    }
};

CardChunk::~CardChunk() {
    FreeRecords(atCard.records);
    FreeRecords(afterClose.records);
}

CCardChunkReader::CCardChunkReader() = default;

namespace {
// Gives the record a card holding the block (freed when that fails).
void MakeCard(CardChunk::Record& r, Quelt::Block* block, Quelt::CardMaker* maker) {
    try {
        if (maker) {
            r.card = maker->Make(block);
            r.held = true;
        } else {
            r.card = new Quelt;
            r.card->TakeBlock(block);
        }
    } catch (...) {
        Quelt::FreeBlock(block);
        throw;
    }
}

// Gives the record a card of the block parsed for it.
void FinishRecord(CardChunk::Record& r, Quelt::Block* block, bool truncated, Quelt::CardMaker* maker) {
    if (!block) throw std::bad_alloc();
    r.bad = r.bad || truncated;
    r.count = block->count;
    MakeCard(r, block, maker);
}

void FillRecord(CardChunk::Record& r, std::string_view text, BOOL tab, std::string& scratch,
                Quelt::BlockBatch* batch, Quelt::CardMaker* maker) {
    // Most lines are read straight into their block in one scan.
    Quelt::Block* block = batch ? batch->ParseDirect(text, tab, &r.bad) : nullptr;
    if (block) {
        r.count = block->count;
        MakeCard(r, block, maker);
        return;
    }
    // An empty line holds one empty value.
    if (text.empty()) text = "\n";
    if (std::memchr(text.data(), '\0', text.size())) {
        // A value cannot hold a zero byte: it reads as a blank.
        scratch.assign(text);
        std::replace(scratch.begin(), scratch.end(), '\0', ' ');
        text = scratch;
        r.bad = true;
    }
    bool truncated = false;
    block = batch ? batch->Parse(text, tab, &truncated) : Quelt::ParseBlock(text, tab, &truncated);
    FinishRecord(r, block, truncated, maker);
}
}  // namespace

CardChunk::Record CCardChunkReader::MakeRecordTaking(std::string& text, BOOL tab) {
    CardChunk::Record r{};
    if (text.empty()) text = "\n";
    if (std::memchr(text.data(), '\0', text.size())) {
        std::replace(text.begin(), text.end(), '\0', ' ');
        r.bad = true;
    }
    bool truncated = false;
    Quelt::Block* block = Quelt::ParseBlockTaking(text, tab, &truncated);
    FinishRecord(r, block, truncated, nullptr);
    return r;
}

CardChunk::Record CCardChunkReader::MakeRecord(std::string_view text, BOOL tab,
                                               std::string& scratch, Quelt::BlockBatch* batch,
                                               Quelt::CardMaker* maker) {
    CardChunk::Record r{};
    FillRecord(r, text, tab, scratch, batch, maker);
    return r;
}

CCardChunkReader::~CCardChunkReader() { Stop(); }

namespace {
bool g_failStart = false;
bool g_inline = false;
}  // namespace

namespace carddb_testing {
void FailChunkReaderStart(bool fail) { g_failStart = fail; }
void ReadChunksInline(bool inlineRead) { g_inline = inlineRead; }
}  // namespace carddb_testing

BOOL CCardChunkReader::Start(const CString& path, ULONGLONG length, int encoding, BOOL tab,
                             bool joining, bool checkUtf8, int fd) {
    Stop();
    if (g_failStart) {
        errno = EIO;
        return FALSE;
    }
    if (fd >= 0) {
        // The workers read at offsets of their own (pread), so the caller's descriptor serves.
        m_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    } else {
        std::string fs;
        if (!ToFsPath(path, fs)) {
            errno = EINVAL;
            return FALSE;
        }
        CNameStamp verdict;
        m_fd = CReadOpen::OpenFs(fs, verdict);
    }
    if (m_fd < 0) return FALSE;
    m_length = length;
    m_encoding = encoding;
    m_tab = tab;
    m_joining = joining;
    m_checkUtf8 = checkUtf8;
    // A chunk's lines begin within its size of its start (see ChunkLines).
    m_chunk = std::clamp<std::size_t>(s_chunkBytes, 1, std::numeric_limits<std::uint32_t>::max());
    m_count = static_cast<std::size_t>((length + m_chunk - 1) / m_chunk);
    m_next = 0;
    m_claim = 0;
    m_stop = false;
    m_done.clear();
    m_done.resize(m_count);
    m_start = std::make_unique<std::atomic<std::int8_t>[]>(std::max<std::size_t>(m_count, 1));
    for (std::size_t k = 0; k < m_count; ++k) m_start[k].store(k == 0 ? 0 : -1, std::memory_order_relaxed);
    m_endFromCard.assign(m_count, -1);
    m_endFromOpen.assign(m_count, -1);
    m_known = 0;
    m_atRisk = 0;
    // Cards that may be dropped: a quarter of the file, and at least a few megabytes, so that the
    // readings of ordinary files, whose wrong readings end within a few lines, never wait.
    m_budget = static_cast<std::size_t>(std::clamp<std::uint64_t>(length / 4, std::uint64_t{4} << 20,
                                                                  std::uint64_t{64} << 20));
    if (g_inline) {
        m_states.push_back(std::make_unique<WorkerState>(false));
        for (std::size_t k = 0; k < m_count; ++k) m_done[k] = ReadOneChunk(k, *m_states.back());
        m_claim = m_count;
        return TRUE;
    }
    const unsigned workers = std::min<std::size_t>(ParallelWorkers(), std::max<std::size_t>(m_count, 1));
    // A worker of a file of more than some 16 MiB a worker holds many megabytes of cards.
    const bool large = length / workers >= (std::uint64_t{16} << 20);
    try {
        for (unsigned i = 0; i < workers; ++i) {
            m_states.push_back(std::make_unique<WorkerState>(large));
            WorkerState* w = m_states.back().get();
            m_workers.emplace_back([this, w] { Work(*w); });
        }
    } catch (const std::system_error&) {
        if (m_workers.empty()) {
            Stop();
            return FALSE;
        }
    }
    return TRUE;
}

void CCardChunkReader::Stop() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_taken.notify_all();
    m_learned.notify_all();
    for (std::thread& t : m_workers) t.join();
    m_workers.clear();
    m_done.clear();
    m_states.clear();
    if (m_fd >= 0) sys_io::Close(m_fd);
    m_fd = -1;
}

std::unique_ptr<CardChunk> CCardChunkReader::Next(int waitMs) {
    std::unique_lock<std::mutex> hold(m_lock);
    if (m_next >= m_count) return nullptr;
    if (!m_done[m_next] &&
        !m_ready.wait_for(hold, std::chrono::milliseconds(waitMs), [&] { return m_done[m_next] != nullptr; }))
        return nullptr;
    std::unique_ptr<CardChunk> chunk = std::move(m_done[m_next]);
    ++m_next;
    const bool waiting = m_waiting > 0;
    // The chunk's cards leave the reader's hands: the caller keeps or drops them at once.
    const bool atRisk = chunk->atRisk > 0;
    m_atRisk -= chunk->atRisk;
    chunk->atRisk = 0;
    hold.unlock();
    if (waiting) m_taken.notify_all();
    if (atRisk) m_learned.notify_all();
    return chunk;
}

void CCardChunkReader::Work(WorkerState& w) {
    // Workers stay at most a few chunks (and some 64 MiB) ahead of the caller, so that memory
    // stays bounded.
    const std::size_t ahead = std::max<std::size_t>(2 * ParallelWorkers() + 2, (64u << 20) / m_chunk);
    for (;;) {
        const std::size_t k = m_claim.fetch_add(1);
        if (k >= m_count) {
            w.ReleaseBuffers();
            return;
        }
        {
            std::unique_lock<std::mutex> hold(m_lock);
            ++m_waiting;
            m_taken.wait(hold, [&] { return m_stop || k < m_next + ahead; });
            --m_waiting;
            if (m_stop) {
                w.ReleaseBuffers();
                return;
            }
        }
        std::unique_ptr<CardChunk> chunk = ReadOneChunk(k, w);
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_done[k] = std::move(chunk);
        }
        m_ready.notify_one();
    }
}

std::unique_ptr<CardChunk> CCardChunkReader::ReadOneChunk(std::size_t k, WorkerState& w) {
    auto chunk = std::make_unique<CardChunk>();
    try {
        ReadChunk(k, *chunk, w);
    } catch (const std::bad_alloc&) {
        chunk->failed = true;
    }
    return chunk;
}

bool CCardChunkReader::ReadAt(std::uint64_t at, std::size_t n, char* into) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = sys_io::Pread(m_fd, into + got, n - got, static_cast<off_t>(at + got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

// The first line start at or after the position: the position itself after a line feed, else
// the byte after the next line feed (the file's length when none follows).
std::uint64_t CCardChunkReader::LineStartFrom(std::uint64_t at) {
    if (at == 0) return 0;
    if (at >= m_length) return m_length;
    char probe[4096];
    std::uint64_t from = at - 1;
    // Most lines are short: the first look reads a little, the later ones more.
    std::size_t want = 256;
    while (from < m_length) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(m_length - from, want));
        if (!ReadAt(from, n, probe)) return m_length;
        if (const void* lf = std::memchr(probe, '\n', n))
            return from + static_cast<std::uint64_t>(static_cast<const char*>(lf) - probe) + 1;
        from += n;
        want = std::min(want * 2, sizeof probe);
    }
    return m_length;
}

void CCardChunkReader::ReadChunk(std::size_t k, CardChunk& out, WorkerState& w) {
    const std::uint64_t start =
        k > 0 && w.endOf == k - 1 ? w.endAt : LineStartFrom(k * static_cast<std::uint64_t>(m_chunk));
    const std::uint64_t end =
        k + 1 >= m_count ? m_length : LineStartFrom((k + 1) * static_cast<std::uint64_t>(m_chunk));
    w.endOf = k;
    w.endAt = end;
    if (start >= end) {
        // No line begins in the chunk (a line is longer than it): it ends as it begins.
        Publish(k, false, false);
        Publish(k, true, true);
        return;
    }
    out.bytes = end - start;
    const auto size = static_cast<std::size_t>(end - start);
    char* const raw = w.raw.Reserve(size);
    if (!ReadAt(start, size, raw)) {
        out.failed = true;
        return;
    }
    std::string_view text(raw, size);
    if (start == 0 && m_encoding == ENCODING_UTF8 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // Only the file's final byte 0x1A ends the text.
    if (end == m_length && !text.empty() && text.back() == '\x1A') text.remove_suffix(1);
    // Chunks begin after a line feed, which no multi-byte sequence holds: the file is
    // well-formed when every chunk is. A UTF-8 chunk is checked by its conversion below.
    if (m_checkUtf8 && m_encoding != ENCODING_UTF8 && !IsWellFormedUtf8(text)) {
        out.notUtf8 = true;
        return;
    }
    const bool converted = m_encoding == ENCODING_EUCJP || m_encoding == ENCODING_UTF8;
    if (converted) {
        // Line ends become LFs, as the line-by-line reader has them (in the read buffer itself,
        // which is the worker's own). UTF-8 is converted there too, its CR LFs as it goes: its
        // code page 932 form is never longer.
        char* const at = raw + (text.data() - raw);
        if (m_encoding == ENCODING_UTF8) {
            // Dropping the CR of a CR LF neither makes nor mends a broken sequence: the check
            // holds for the text as the file has it. A chunk found not to be UTF-8 is dropped
            // whole (the caller reads the file again).
            bool malformed = false;
            text = std::string_view(
                at, cp932::FromUtf8InPlace(at, text.size(), &out.lost, &out.lookAlikes,
                                           m_checkUtf8 ? &malformed : nullptr, true));
            if (malformed) {
                out.notUtf8 = true;
                out.lost = 0;
                out.lookAlikes = cp932::LookAlikes();
                return;
            }
        } else {
            text = std::string_view(at, CrLfToLf(at, text.size()));
            out.lost = ConvertToCp932(m_encoding, text, w.converted);
            text = w.converted;
        }
    }
    w.lines.Split(text, !converted);
    out.lines = static_cast<std::uint32_t>(w.lines.size());

    if (m_joining) {
        ReadJoined(k, w, out);
    } else {
        CardLines reader(w.lines, m_tab, false, w.batch, w.maker);
        reader.Read(0, out.atCard, nullptr, nullptr);
        out.readAs = 0;
    }
}

// Watches a reading of a chunk: tells the other workers as soon as the reading is known to end
// inside a value. When the chunk's start is not known yet, it also stops the reading once the
// start is known to be the other one, and counts the cards it makes until the start is known
// against the reader's budget, waiting while they would pass it.
class CCardChunkReader::Watch final : public ChunkReadingWatch {
public:
    // fromOpen: the reading is the one that begins inside an open value.
    Watch(CCardChunkReader& reader, std::size_t k, CardChunk& out, bool fromOpen, bool knownStart)
        : m_reader(reader), m_k(k), m_out(out), m_fromOpen(fromOpen), m_known(knownStart) {}
    // The reader is stopping: the reading stopped for that.
    bool Stopped() const { return m_stopped; }

    bool Line(std::uint32_t line) override {
        if (m_known) return true;
        const int start = m_reader.StartOf(m_k, line, m_out.lines);
        if (start == (m_fromOpen ? 0 : 1)) return false;
        if (start >= 0) {
            m_known = true;
            return true;
        }
        return m_pending < kFlushBytes || Flush(line);
    }
    void Made(std::size_t bytes) override {
        if (!m_known) m_pending += bytes + kCardBytes;
    }
    void OpenToTheEnd() override { m_reader.Publish(m_k, m_fromOpen, true); }

private:
    // What a card costs besides its text: its record, its object, its block's header, offsets
    // and flags.
    static constexpr std::size_t kCardBytes = sizeof(CardChunk::Record) + sizeof(Quelt) + sizeof(Quelt::Block) + 8;
    static constexpr std::size_t kFlushBytes = std::size_t{256} << 10;

    bool Flush(std::uint32_t line) {
        m_out.atRisk += m_pending;
        const std::size_t held = m_reader.m_atRisk.fetch_add(m_pending) + m_pending;
        m_pending = 0;
        // A reading on the caller's thread has no one to wait for.
        if (held <= m_reader.m_budget || g_inline) return true;
        std::unique_lock<std::mutex> hold(m_reader.m_lock);
        m_reader.m_learned.wait(hold, [&] {
            return m_reader.m_stop || m_reader.StartOf(m_k, line, m_out.lines) >= 0 ||
                   m_reader.m_atRisk.load() <= m_reader.m_budget;
        });
        if (m_reader.m_stop) {
            m_stopped = true;
            return false;
        }
        hold.unlock();
        return Line(line);
    }

    CCardChunkReader& m_reader;
    std::size_t m_k;
    CardChunk& m_out;
    bool m_fromOpen;
    bool m_known;
    bool m_stopped = false;
    std::size_t m_pending = 0;
};

void CCardChunkReader::ReadJoined(std::size_t k, WorkerState& w, CardChunk& out) {
    const ChunkLines& lines = w.lines;
    const std::uint32_t n = out.lines;
    CardLines reader(lines, m_tab, true, w.batch, w.maker);
    // Read only as beginning with a card, or only as beginning inside an open value.
    auto readFromCard = [&] {
        Watch watch(*this, k, out, false, true);
        reader.Read(0, out.atCard, nullptr, nullptr, &watch);
        out.readAs = 0;
        Publish(k, false, !out.atCard.open.empty());
    };
    auto readFromOpen = [&] {
        JoinContinued(lines, out);
        if (out.closes) {
            Watch watch(*this, k, out, true, true);
            reader.Read(out.closeLine + 1, out.afterClose, nullptr, nullptr, &watch);
        }
        out.meets = false;
        out.readAs = 1;
        Publish(k, true, !out.closes || !out.afterClose.open.empty());
    };

    int start = StartOf(k, 0, n);
    if (start == 0) return readFromCard();
    // Whether and where a value open at the start closes tells how the chunk ends from there
    // when no line closes it, and from either start when the chunk holds no quote.
    if (ScanOpenStart(lines, m_tab, out)) Publish(k, false, false);
    if (!out.closes) Publish(k, true, true);
    start = StartOf(k, 0, n);
    if (start == 0) return readFromCard();
    if (start == 1) return readFromOpen();

    // Both readings, the first watched up to the line where the second one's value closes:
    // its records before it are wrong when the chunk begins inside a value.
    Watch fromCard(*this, k, out, false, false);
    const CardLines::End first =
        reader.Read(0, out.atCard, nullptr, nullptr, &fromCard, out.closes ? out.closeLine : n);
    if (fromCard.Stopped()) return;
    if (first == CardLines::kLeft) {
        DropReading(out.atCard, w.maker);
        Release(out);
        return readFromOpen();
    }
    Publish(k, false, !out.atCard.open.empty());
    if (StartOf(k, n, n) == 0) {
        out.readAs = 0;
        Release(out);
        return;
    }
    JoinContinued(lines, out);
    if (out.closes) {
        Watch fromOpen(*this, k, out, true, false);
        const CardLines::End second = ReadAfterClose(reader, out, &fromOpen);
        if (fromOpen.Stopped()) return;
        if (second == CardLines::kLeft) {
            DropReading(out.afterClose, w.maker);
            std::string().swap(out.continued);
            out.readAs = 0;
            Release(out);
            return;
        }
    }
    Publish(k, true,
            !out.closes || (out.meets ? !out.atCard.open.empty() : !out.afterClose.open.empty()));
    // Learned by now: only the right reading is kept.
    start = StartOf(k, n, n);
    if (start == 0) {
        DropReading(out.afterClose, w.maker);
        std::string().swap(out.continued);
        out.readAs = 0;
    } else if (start == 1) {
        if (out.meets) {
            // The records from the meeting on are those of both readings.
            for (std::size_t i = 0; i < out.meet; ++i) w.maker.Unmake(out.atCard.records[i].card);
            out.atCard.records.erase(out.atCard.records.begin(),
                                     out.atCard.records.begin() + static_cast<std::ptrdiff_t>(out.meet));
            out.meet = 0;
        } else {
            DropReading(out.atCard, w.maker);
        }
        out.readAs = 1;
    }
    if (start >= 0) Release(out);
}

int CCardChunkReader::StartOf(std::size_t k, std::uint32_t line, std::uint32_t lines) const {
    const int start = m_start[k].load(std::memory_order_acquire);
    if (g_inline && start >= 0) {
        // Read on the caller's thread, every start is known in time; the chunks in turn take the
        // roads a threaded reading may: the start known from the outset, learned half-way
        // through, learned at the end.
        if (k % 3 == 1 && line < lines) return -1;
        if (k % 3 == 2 && line < lines / 2) return -1;
    }
    return start;
}

void CCardChunkReader::Publish(std::size_t k, bool fromOpen, bool endsOpen) {
    bool learned = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        (fromOpen ? m_endFromOpen : m_endFromCard)[k] = endsOpen ? 1 : 0;
        // The next chunk begins as this one ends from its own start.
        while (m_known + 1 < m_count) {
            const int start = m_start[m_known].load(std::memory_order_relaxed);
            const int end = start == 0 ? m_endFromCard[m_known] : m_endFromOpen[m_known];
            if (end < 0) break;
            m_start[++m_known].store(static_cast<std::int8_t>(end), std::memory_order_release);
            learned = true;
        }
    }
    if (learned) m_learned.notify_all();
}

void CCardChunkReader::Release(CardChunk& out) {
    if (out.atRisk == 0) return;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_atRisk -= out.atRisk;
        out.atRisk = 0;
    }
    m_learned.notify_all();
}
