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
#include <new>
#include <string_view>

#include "Codec932.h"
#include "Parallel.h"
#include "Paths.h"
#include "QueltData.h"
#include "SystemCalls.h"
#include "TextEncoding.h"
#include "TextFile.h"

std::size_t CCardChunkReader::s_chunkBytes = std::size_t{2} << 20;

namespace {

using Lines = std::vector<std::string_view>;

// The lines of a text without their line ends (a LF, or CR LF as the reader turns it into a LF):
// what the line-by-line reader reads, whose line ends make no difference to the cards. A text
// whose CR LFs were already made LFs (crLf false) keeps a CR before a LF: it stood before a CR LF.
void SplitLines(std::string_view text, Lines& lines, bool crLf) {
    lines.clear();
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* lf = found ? static_cast<const char*>(found) : end;
        const char* stop = crLf && found && lf > p && lf[-1] == '\r' ? lf - 1 : lf;
        lines.emplace_back(p, static_cast<std::size_t>(stop - p));
        p = found ? lf + 1 : end;
    }
}

// Fills a record (all zero) as CCardChunkReader::MakeRecord makes one.
void FillRecord(CardChunk::Record& r, std::string_view text, BOOL tab, std::string& scratch,
                Quelt::BlockBatch* batch, Quelt::CardMaker* maker);

// Reads cards from the line from on, beginning with no value open, as the sequential reader
// does. With stops (sorted line numbers), ends at the first line in them where a card begins and
// returns true with that line in meetLine (the number of lines counts as a stop at the end).
class CardLines {
public:
    CardLines(const Lines& lines, BOOL tab, bool joining, Quelt::BlockBatch& batch,
              Quelt::CardMaker& maker)
        : m_lines(lines), m_tab(tab), m_joining(joining), m_batch(batch), m_maker(maker) {}

    bool Read(std::uint32_t from, CardChunk::Reading& out, const std::vector<std::uint32_t>* stops,
              std::uint32_t* meetLine) {
        std::string& open = out.open;
        open.clear();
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
            const std::string_view line = m_lines[j];
            if (open.empty()) {
                if (atStop(j)) return true;
                if (m_joining) {
                    // Most lines are scanned once, for their quote state and their values.
                    const int direct = DirectQuoteState(line, m_tab);
                    state = direct > 0 ? 2 : 0;
                    if (direct > 0 || (direct < 0 && CQueltData::NextQuoteState(line, m_tab, state))) {
                        // A quoted value goes on on the next line: the line break as 01 02.
                        open.assign(line);
                        open += "\x01\x02";
                        out.openFirst = j;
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
        return open.empty() && atStop(n);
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
    }

    const Lines& m_lines;
    BOOL m_tab;
    bool m_joining;
    Quelt::BlockBatch& m_batch;
    Quelt::CardMaker& m_maker;
    std::string m_scratch;
};

// Reads the chunk as if a quoted value were open at its start, until the reading meets the one
// that began with a card.
void ReadOpenStart(const Lines& lines, BOOL tab, CardLines& reader, CardChunk& out) {
    // As if a quoted value were open at the start: the lines that go on with it.
    int state = 2;
    for (std::uint32_t j = 0; j < out.lines; ++j) {
        const std::string_view line = lines[j];
        out.continued += line;
        if (CQueltData::NextQuoteState(line, tab, state)) {
            out.continued += "\x01\x02";
            continue;
        }
        out.closes = true;
        out.closeLine = j;
        break;
    }
    if (!out.closes) return;
    // The lines where the first reading begins a card, the end counting as one when no value is
    // open there.
    std::vector<std::uint32_t> starts;
    starts.reserve(out.atCard.records.size() + 1);
    for (const CardChunk::Record& r : out.atCard.records) starts.push_back(r.firstLine);
    starts.push_back(out.atCard.open.empty() ? out.lines : out.atCard.openFirst);
    std::uint32_t meetLine = 0;
    out.meets = reader.Read(out.closeLine + 1, out.afterClose, &starts, &meetLine);
    if (out.meets) {
        const auto it = std::lower_bound(
            out.atCard.records.begin(), out.atCard.records.end(), meetLine,
            [](const CardChunk::Record& r, std::uint32_t line) { return r.firstLine < line; });
        out.meet = static_cast<std::size_t>(it - out.atCard.records.begin());
    }
}

void FreeRecords(std::vector<CardChunk::Record>& records) {
    for (CardChunk::Record& r : records) {
        delete r.card;
        r.card = nullptr;
    }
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
            constexpr std::size_t kLarge = std::size_t{2} << 20;
            const std::size_t size = (std::max<std::size_t>(n, 1) + 4095) & ~std::size_t{4095};
            // A small chunk (a small file's, or the tail of one) gains nothing from a mapping of its
            // own, whose setting up and unmapping cost more than reading it.
            if (size < kLarge) {
                m_at = static_cast<char*>(std::malloc(size));
                if (!m_at) throw std::bad_alloc();
                m_size = size;
                m_heap = true;
                return m_at;
            }
            void* p = ::mmap(nullptr, size + kLarge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED) throw std::bad_alloc();
            const auto at = reinterpret_cast<std::uintptr_t>(p);
            const std::uintptr_t aligned = (at + kLarge - 1) & ~(std::uintptr_t{kLarge} - 1);
            if (aligned > at) ::munmap(p, aligned - at);
            const std::uintptr_t stop = at + size + kLarge;
            if (aligned + size < stop) ::munmap(reinterpret_cast<void*>(aligned + size), stop - aligned - size);
            // Only whole large pages: a part page past them would be cleared whole for a few bytes.
            if (size >= kLarge) ::madvise(reinterpret_cast<void*>(aligned), size & ~(kLarge - 1), MADV_HUGEPAGE);
            m_at = reinterpret_cast<char*>(aligned);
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
    std::vector<std::string_view> lines;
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
        std::vector<std::string_view>().swap(lines);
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
                             bool joining, bool checkUtf8) {
    Stop();
    if (g_failStart) return FALSE;
    std::string fs;
    if (!ToFsPath(path, fs)) return FALSE;
    m_fd = sys_io::OpenToRead(fs.c_str());
    if (m_fd < 0) return FALSE;
    m_length = length;
    m_encoding = encoding;
    m_tab = tab;
    m_joining = joining;
    m_checkUtf8 = checkUtf8;
    m_chunk = std::max<std::size_t>(s_chunkBytes, 1);
    m_count = static_cast<std::size_t>((length + m_chunk - 1) / m_chunk);
    m_next = 0;
    m_claim = 0;
    m_stop = false;
    m_done.clear();
    m_done.resize(m_count);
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
    hold.unlock();
    if (waiting) m_taken.notify_all();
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
    if (start >= end) return;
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
    SplitLines(text, w.lines, !converted);
    out.lines = static_cast<std::uint32_t>(w.lines.size());

    CardLines reader(w.lines, m_tab, m_joining, w.batch, w.maker);
    reader.Read(0, out.atCard, nullptr, nullptr);
    if (m_joining) ReadOpenStart(w.lines, m_tab, reader, out);
}
