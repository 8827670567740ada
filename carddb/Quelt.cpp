#include "Quelt.h"

#include <sys/mman.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <new>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "ChangeStamps.h"
#include "Escaping.h"
#include "Codec932.h"
#include "HostServices.h"
#include "TextFold.h"
#include "TextMeasure.h"

namespace {

// A free list of card-sized slots carved from large slabs. The card data is used from one
// thread. The sanitizer builds use the heap, so that they still see every card's life (g++
// says so by __SANITIZE_ADDRESS__, clang 14 only through __has_feature).
#if defined(__SANITIZE_ADDRESS__)
#define QUELT_CARDS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUELT_CARDS_ON_HEAP 1
#endif
#endif
#if defined(QUELT_CARDS_ON_HEAP)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

struct FreeSlot {
    FreeSlot* next;
};

// The size of a pooled card's slot.
constexpr std::size_t kCardSlot =
    (sizeof(Quelt) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);

// Slots freed on the card data's thread are gathered into runs of kRun; a run is what the
// makers of cards on the reading threads take (under a lock, once per run), so that a file loaded
// again and again in one session reuses the slots of the cards that went instead of growing.
class CardPool {
public:
    static constexpr std::size_t kRun = 4096;

    // Card data's thread.
    void* Take() {
        if (!m_free) {
            if (m_gather) {
                m_free = m_gather;
                m_gather = nullptr;
                m_gathered = 0;
            } else {
                m_free = TakeRun();
                if (!m_free) Grow();
            }
        }
        FreeSlot* slot = m_free;
        m_free = slot->next;
        return slot;
    }
    void Give(void* p) noexcept {
        FreeSlot* slot = static_cast<FreeSlot*>(p);
        slot->next = m_gather;
        m_gather = slot;
        if (++m_gathered < kRun) return;
        std::lock_guard<std::mutex> hold(m_lock);
        try {
            m_runs.push_back(m_gather);
        } catch (...) {
            return;  // the slots stay gathered
        }
        m_gather = nullptr;
        m_gathered = 0;
    }

    // Any thread: a run of free slots linked by FreeSlot::next, null when there is none.
    FreeSlot* TakeRun() {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_runs.empty()) return nullptr;
        FreeSlot* run = m_runs.back();
        m_runs.pop_back();
        return run;
    }
    // Any thread: a new slab of slots.
    char* NewSlab(std::size_t slots) {
        char* slab = static_cast<char*>(::operator new(kCardSlot * slots));
        m_slabBytes.fetch_add(kCardSlot * slots, std::memory_order_relaxed);
        return slab;
    }
    std::size_t SlabBytes() const { return m_slabBytes.load(std::memory_order_relaxed); }

private:
    static constexpr std::size_t kSlotsPerSlab = 8192;
    void Grow() {
        char* slab = NewSlab(kSlotsPerSlab);
        for (std::size_t i = kSlotsPerSlab; i-- > 0;) {
            auto* slot = reinterpret_cast<FreeSlot*>(slab + i * kCardSlot);
            slot->next = m_free;
            m_free = slot;
        }
    }
    FreeSlot* m_free = nullptr;    // taken from first
    FreeSlot* m_gather = nullptr;  // freed slots, until they make a run
    std::size_t m_gathered = 0;
    std::mutex m_lock;
    std::vector<FreeSlot*> m_runs;
    std::atomic<std::size_t> m_slabBytes{0};
};

CardPool& Pool() {
    static CardPool* pool = new CardPool;  // slabs live as long as the program
    return *pool;
}

}  // namespace

void* Quelt::operator new(std::size_t size) {
    if (!kPooled || size != sizeof(Quelt)) return ::operator new(size);
    return Pool().Take();
}

std::size_t Quelt::CardSlotBytes() { return Pool().SlabBytes(); }

Quelt* Quelt::CardMaker::Make(Block* block) {
    Quelt* card;
    if (!kPooled) {
        card = new Quelt;
    } else if (m_run || (m_next == m_end && (m_run = Pool().TakeRun()) != nullptr)) {
        // Slots of cards that went.
        auto* slot = static_cast<FreeSlot*>(m_run);
        m_run = slot->next;
        card = ::new (static_cast<void*>(slot)) Quelt;
    } else {
        // A deleted card's slot goes to the pool, as any pooled card's does.
        constexpr std::size_t kSlots = 4096;
        if (m_next == m_end) {
            m_next = Pool().NewSlab(kSlots);
            m_end = m_next + kCardSlot * kSlots;
        }
        card = ::new (m_next) Quelt;
        m_next += kCardSlot;
    }
    card->m_block = block;
    card->m_refs = 1;
    return card;
}

void Quelt::CardMaker::Unmake(Quelt* card) noexcept {
    if (!card) return;
    if (!kPooled) {
        delete card;
        return;
    }
    // The slot is this maker's again, for its next card: the pool is the card data thread's.
    card->~Quelt();
    auto* slot = reinterpret_cast<FreeSlot*>(card);
    slot->next = static_cast<FreeSlot*>(m_run);
    m_run = slot;
}

Quelt::CardMaker::~CardMaker() {
    for (; m_next != m_end; m_next += kCardSlot) Pool().Give(m_next);
    while (m_run) {
        auto* slot = static_cast<FreeSlot*>(m_run);
        m_run = slot->next;
        Pool().Give(slot);
    }
}

void Quelt::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kPooled || size != sizeof(Quelt)) {
        ::operator delete(p);
        return;
    }
    Pool().Give(p);
}

namespace {

// The head of a batch's allocation: the blocks living in it, and the batch's own hold.
struct SlabHead {
    std::atomic<std::int64_t> live;
    std::int64_t mapped;  // 1: a mapping of kSlab bytes; 0: from malloc
};

// A batch's allocations are 2 MiB, aligned so that the system may back each with one large
// page: a million cards then cost a few hundred page faults instead of some fifty thousand.
constexpr std::size_t kSlab = std::size_t{2} << 20;
// Batches of a smaller file use allocations of this size from malloc. Both kinds are aligned
// to their size, so that a block finds its allocation's head from its own address.
constexpr std::size_t kSmallSlab = std::size_t{64} << 10;

// Mapped allocations whose blocks all went, kept for the next batches (at most kKeptSlabs of
// them): a recalculation that replaces the blocks of a large file, or a file loaded after
// another one closed, takes memory that is already mapped, without page faults.
class KeptSlabs {
public:
    static constexpr int kKeptSlabs = 8;
    char* Take() noexcept {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_count ? m_slabs[--m_count] : nullptr;
    }
    bool Keep(char* slab) noexcept {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_count == kKeptSlabs) return false;
        m_slabs[m_count++] = slab;
        return true;
    }

private:
    std::mutex m_lock;
    char* m_slabs[kKeptSlabs] = {};
    int m_count = 0;
};

KeptSlabs& Kept() {
    static KeptSlabs* kept = new KeptSlabs;  // its slabs live as long as the program
    return *kept;
}

char* MapSlab() {
    if (char* kept = Kept().Take()) return kept;
    void* p = ::mmap(nullptr, 2 * kSlab, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (at + kSlab - 1) & ~(std::uintptr_t{kSlab} - 1);
    if (aligned > at) ::munmap(p, aligned - at);
    if (aligned + kSlab < at + 2 * kSlab) ::munmap(reinterpret_cast<void*>(aligned + kSlab), at + 2 * kSlab - aligned - kSlab);
    ::madvise(reinterpret_cast<void*>(aligned), kSlab, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

void ReleaseSlab(void* slab) noexcept {
    auto* head = static_cast<SlabHead*>(slab);
    if (head->live.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (head->mapped) {
        if (!Kept().Keep(static_cast<char*>(slab))) ::munmap(slab, kSlab);
    } else {
        std::free(slab);
    }
}

static_assert(sizeof(Quelt::Block) == 8, "the header of every card's values");
// Offsets are read as the low bytes of a 32-bit load.
static_assert(std::endian::native == std::endian::little);

// The head of the batch allocation holding a block that is not alone.
void* SlabOf(const Quelt::Block* b) {
    const std::uintptr_t size = b->home == Quelt::Block::kLargeSlab ? kSlab : kSmallSlab;
    return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(b) & ~(size - 1));
}

}  // namespace

Quelt::Block* Quelt::AllocBlock(int count, std::size_t textBytes) {
    Block* b = static_cast<Block*>(std::malloc(BlockSize(count, textBytes)));
    if (!b) return nullptr;
    b->home = Block::kAlone;
    b->Init(count, textBytes);
    return b;
}

void Quelt::ReleaseBlock(Block* b) noexcept {
    if (!b || --b->refs != 0) return;
    if (b->home == Block::kAlone) {
        std::free(b);
        return;
    }
    ReleaseSlab(SlabOf(b));
}

Quelt::BlockBatch::~BlockBatch() { Drop(); }

// Gives up the batch's hold on its current allocation.
void Quelt::BlockBatch::Drop() noexcept {
    if (!m_slab) return;
    ReleaseSlab(m_slab);
    m_slab = nullptr;
}

void Quelt::BlockBatch::ReleaseTail() noexcept {
    if (!m_slab) return;
    if (reinterpret_cast<SlabHead*>(m_slab)->mapped) {
        // Only whole pages past the last block; a large page is split by the system.
        constexpr std::size_t kPage = 4096;
        const std::size_t from = (m_used + kPage - 1) & ~(kPage - 1);
        if (from < m_size) ::madvise(m_slab + from, m_size - from, MADV_DONTNEED);
    }
    Drop();
}

Quelt::Block* Quelt::BlockBatch::Place(int count, std::size_t textBytes) {
    // Blocks need only their header's alignment.
    const std::size_t bytes = (BlockSize(count, textBytes) + 3) & ~std::size_t{3};
    if (!m_slab || m_used + bytes > m_size) {
        // Large blocks stand alone, so that few bytes of an allocation go unused.
        if (bytes > (m_large ? kSlab : kSmallSlab) / 4) {
            Block* b = AllocBlock(count, textBytes);
            if (!b) throw std::bad_alloc();
            return b;
        }
        Drop();
        const bool mapped = m_large;
        m_slab = mapped ? MapSlab() : static_cast<char*>(std::aligned_alloc(kSmallSlab, kSmallSlab));
        if (!m_slab) throw std::bad_alloc();
        auto* head = new (m_slab) SlabHead{};
        head->live.store(1, std::memory_order_relaxed);
        head->mapped = mapped ? 1 : 0;
        m_used = sizeof(SlabHead);
        m_size = mapped ? kSlab : kSmallSlab;
    }
    Block* b = reinterpret_cast<Block*>(m_slab + m_used);
    b->home = m_large ? Block::kLargeSlab : Block::kSmallSlab;
    m_used += bytes;
    reinterpret_cast<SlabHead*>(m_slab)->live.fetch_add(1, std::memory_order_relaxed);
    return b;
}

Quelt::Quelt() = default;

Quelt::Quelt(LPCTSTR line) { ParseLine(line, FALSE); }

Quelt::Quelt(const Quelt& other)
    : CObject(other), m_block(other.m_block), m_mark(other.m_mark), m_visible(other.m_visible) {
    if (m_block) ++m_block->refs;
}

Quelt& Quelt::operator=(const Quelt& other) {
    if (this == &other) return *this;
    change_stamps::NoteStructureChanged();
    if (other.m_block) ++other.m_block->refs;
    ReleaseBlock(m_block);
    m_block = other.m_block;
    m_mark = other.m_mark;
    m_visible = other.m_visible;
    return *this;
}

Quelt::~Quelt() { ReleaseBlock(m_block); }

Quelt::Block* Quelt::MakeBlock(const std::string_view* values, const BYTE* flags, int count) {
    if (count <= 0) return nullptr;
    std::size_t text = 0;
    for (int i = 0; i < count; ++i) text += values[i].size() + 1;
    Block* b = AllocBlock(count, text);
    if (!b) throw std::bad_alloc();
    FillBlock(b, values, flags, count, text);
    return b;
}

void Quelt::FillBlock(Block* b, const std::string_view* values, const BYTE* flags, int count,
                      std::size_t textBytes) {
    b->Init(count, textBytes);
    char* t = b->text();
    std::uint32_t pos = 0;
    for (int i = 0; i < count; ++i) {
        b->SetOffset(i, pos);
        if (!values[i].empty()) std::memcpy(t + pos, values[i].data(), values[i].size());
        pos += static_cast<std::uint32_t>(values[i].size());
        t[pos++] = 0;
    }
    b->SetOffset(count, pos);
    b->SetFlags(flags);
}

void Quelt::Rebuild(const std::string_view* values, const BYTE* flags, int count) {
    Block* b = MakeBlock(values, flags, count);
    ReleaseBlock(m_block);
    m_block = b;
}

void Quelt::TakeBlock(Block* b) noexcept {
    change_stamps::NoteStructureChanged();
    ReleaseBlock(m_block);
    m_block = b;
}

void Quelt::MakeOwnBlock() {
    if (!m_block || m_block->refs == 1) return;
    const int count = m_block->count;
    const std::size_t bytes = Block::Bytes(m_block->shift, static_cast<std::size_t>(count), m_block->TextBytes());
    Block* b = static_cast<Block*>(std::malloc(bytes));
    if (!b) throw std::bad_alloc();
    std::memcpy(static_cast<void*>(b), static_cast<const void*>(m_block), bytes);
    b->refs = 1;
    b->home = Block::kAlone;
    --m_block->refs;
    m_block = b;
}

void Quelt::SetQuoted(int i, int flag) {
    if (i < 0 || i >= GetCount()) return;
    if (m_block->Flag(i) == (flag != 0)) return;
    MakeOwnBlock();
    m_block->SetFlag(i, flag != 0);
}

void Quelt::DeleteValue(int i) {
    change_stamps::NoteStructureChanged();
    const int count = GetCount();
    if (i < 0 || i >= count) return;
    std::vector<std::string_view> values;
    std::vector<BYTE> flags;
    values.reserve(count);
    flags.reserve(count);
    for (int k = 0; k < count; ++k) {
        if (k == i) continue;
        values.push_back(ValueView(k));
        flags.push_back(static_cast<BYTE>(GetQuoteFlag(k)));
    }
    Block* keep = m_block;
    ++keep->refs;  // the views point into it until the new block is built
    Rebuild(values.data(), flags.data(), count - 1);
    ReleaseBlock(keep);
}

void Quelt::DeleteValues(const std::vector<int>& indices) {
    change_stamps::NoteStructureChanged();
    const int count = GetCount();
    std::vector<std::string_view> values;
    std::vector<BYTE> flags;
    values.reserve(count);
    flags.reserve(count);
    std::size_t next = 0;
    for (int k = 0; k < count; ++k) {
        while (next < indices.size() && indices[next] < k) ++next;
        if (next < indices.size() && indices[next] == k) continue;
        values.push_back(ValueView(k));
        flags.push_back(static_cast<BYTE>(GetQuoteFlag(k)));
    }
    if (static_cast<int>(values.size()) == count) return;
    Block* keep = m_block;
    ++keep->refs;  // the views point into it until the new block is built
    Rebuild(values.data(), flags.data(), static_cast<int>(values.size()));
    ReleaseBlock(keep);
}

void Quelt::AppendValue(LPCTSTR text) {
    InsertValue(-1);
    SetValue(GetCount() - 1, text);
}

void Quelt::InsertValue(int i) {
    change_stamps::NoteStructureChanged();
    const int count = GetCount();
    if (i == -1) i = count;
    if (i < 0 || i > count || count >= kMaxValues) return;
    std::vector<std::string_view> values;
    std::vector<BYTE> flags;
    values.reserve(count + 1);
    flags.reserve(count + 1);
    for (int k = 0; k <= count; ++k) {
        if (k == i) {
            values.emplace_back();
            flags.push_back(1);
        }
        if (k < count) {
            values.push_back(ValueView(k));
            flags.push_back(static_cast<BYTE>(GetQuoteFlag(k)));
        }
    }
    Block* keep = m_block;
    if (keep) ++keep->refs;
    Rebuild(values.data(), flags.data(), count + 1);
    ReleaseBlock(keep);
}

BOOL Quelt::SetValue(int i, LPCTSTR text) {
    if (i < 0 || i >= GetCount() || !text) return FALSE;
    if (ReplaceValue(i, text)) return TRUE;
    AfxMessageBox(SJ("メモリーオーバーフロー"));
    return FALSE;
}

bool Quelt::ReplaceValue(int i, std::string_view value) {
    const ValueStore store{i, value};
    Block* replaced = nullptr;
    if (!ReplaceValues(&store, 1, &replaced)) return false;
    // The new value may have lain in the old block's text: it goes only now that it is copied.
    ReleaseBlock(replaced);
    return true;
}

bool Quelt::ReplaceValues(const ValueStore* stores, int n, Block** replaced, BlockBatch* batch) {
    *replaced = nullptr;
    const int count = GetCount();
    // The stores that change a value, in item order, the later of two stores to one item kept.
    ValueStore local[8];
    std::vector<ValueStore> many;
    ValueStore* changes = local;
    if (n > 8) {
        many.resize(static_cast<std::size_t>(n));
        changes = many.data();
    }
    int m = 0;
    for (int s = 0; s < n; ++s) {
        const ValueStore& store = stores[s];
        if (store.item < 0 || store.item >= count) return false;
        int at = m;
        while (at > 0 && changes[at - 1].item > store.item) --at;
        if (at > 0 && changes[at - 1].item == store.item) {
            changes[at - 1].text = store.text;
            continue;
        }
        for (int k = m; k > at; --k) changes[k] = changes[k - 1];
        changes[at] = store;
        ++m;
    }
    int kept = 0;
    std::ptrdiff_t growth = 0;
    bool sameLengths = true;
    for (int k = 0; k < m; ++k) {
        const std::string_view old = ValueView(changes[k].item);
        if (old == changes[k].text) continue;
        growth += static_cast<std::ptrdiff_t>(changes[k].text.size()) - static_cast<std::ptrdiff_t>(old.size());
        sameLengths = sameLengths && old.size() == changes[k].text.size();
        changes[kept++] = changes[k];
    }
    if (kept == 0) return true;
    const char* own = Text();
    const bool inOwnText = [&] {
        for (int k = 0; k < kept; ++k) {
            if (changes[k].text.data() >= own && changes[k].text.data() < own + m_block->TextBytes()) return true;
        }
        return false;
    }();
    if (sameLengths && m_block->refs == 1 && !inOwnText) {
        for (int k = 0; k < kept; ++k) {
            change_stamps::NoteValueChanged(changes[k].item);
            if (!changes[k].text.empty())
                std::memcpy(m_block->text() + m_block->Offset(changes[k].item), changes[k].text.data(),
                            changes[k].text.size());
        }
        return true;
    }
    // A new block: the runs of unchanged values copied whole, the new values between them.
    const std::size_t oldText = m_block->TextBytes();
    const auto newText = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(oldText) + growth);
    Block* b = nullptr;
    try {
        b = batch ? batch->New(count, newText) : AllocBlock(count, newText);
    } catch (const std::bad_alloc&) {
    }
    if (!b) return false;
    std::memcpy(b->flagBits(), m_block->flagBits(), Block::FlagBytes(count));
    char* t = b->text();
    std::uint32_t from = 0;  // the next unchanged byte of the old text
    std::uint32_t to = 0;    // where it goes in the new text
    int item = 0;
    for (int k = 0; k <= kept; ++k) {
        const int next = k < kept ? changes[k].item : count;
        // Values [item, next) keep their text, shifted by what the changes before them grew.
        const std::uint32_t runEnd = m_block->Offset(next);
        for (int v = item; v < next; ++v) b->SetOffset(v, m_block->Offset(v) - from + to);
        std::memcpy(t + to, own + from, runEnd - from);
        to += runEnd - from;
        if (k == kept) break;
        change_stamps::NoteValueChanged(next);
        const std::string_view text = changes[k].text;
        b->SetOffset(next, to);
        if (!text.empty()) std::memcpy(t + to, text.data(), text.size());
        to += static_cast<std::uint32_t>(text.size());
        t[to++] = 0;
        from = m_block->Offset(next + 1);
        item = next + 1;
    }
    b->SetOffset(count, to);
    *replaced = m_block;
    m_block = b;
    return true;
}

void Quelt::ResetEmpty(int n) {
    change_stamps::NoteStructureChanged();
    if (n < 1) n = 1;
    if (n > kMaxValues) n = kMaxValues;
    std::vector<std::string_view> values(static_cast<std::size_t>(n));
    std::vector<BYTE> flags(static_cast<std::size_t>(n), 1);
    Rebuild(values.data(), flags.data(), n);
}

BOOL Quelt::SetValues(const std::string_view* values, const BYTE* flags, int count) {
    change_stamps::NoteStructureChanged();
    if (count > kMaxValues) count = kMaxValues;
    try {
        Rebuild(values, flags, count);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

int Quelt::GetTextWidth(ITextMeasure& dc, int i) const {
    return dc.MeasureTextWidth(GetValue(i), GetValueLength(i));
}

void Quelt::Clear() {
    change_stamps::NoteStructureChanged();
    ReleaseBlock(m_block);
    m_block = nullptr;
    m_mark = 0;
    m_visible = 1;
}

int Quelt::FindValue(LPCTSTR text) const {
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        if (CompareFolded(GetValue(i), text, FOLD_ALL) == 0) return i;
    }
    return -1;
}

BOOL Quelt::HasLineBreak(int i) const {
    return ValueView(i).find("\r\n") != std::string_view::npos ? TRUE : FALSE;
}

int Quelt::GetLineCount(int i) const {
    const std::string_view v = ValueView(i);
    int n = 1;
    for (char c : v) n += (c == '\n');
    return n;
}

int Quelt::GetTotalLength() const { return m_block ? static_cast<int>(m_block->TextBytes()) : 0; }

BOOL Quelt::IsEqual(const Quelt& other) const {
    const int count = GetCount();
    if (count != other.GetCount()) return FALSE;
    if (m_block == other.m_block) return TRUE;
    for (int i = 0; i < count; ++i) {
        if (ValueView(i) != other.ValueView(i)) return FALSE;
    }
    return TRUE;
}

BOOL Quelt::HasSameValues(const Quelt& other, const CUIntArray& items) const {
    for (UINT item : items) {
        const int i = static_cast<int>(item);
        if (i >= GetCount() || i >= other.GetCount()) {
            if (i < GetCount() || i < other.GetCount()) return FALSE;
            continue;
        }
        if (ValueView(i) != other.ValueView(i)) return FALSE;
    }
    return TRUE;
}

namespace {

// The position of the first case-insensitive occurrence of an ASCII extension, stepping by
// character, or -1.
int FindNoCase(const CString& text, const char* ext) {
    CString lower = text;
    lower.MakeLower();
    return lower.Find(ext);
}

}  // namespace

CString Quelt::GetValueAsHtml(int i) const {
    std::string out;
    AppendValueAsHtml(out, i);
    return CString(out);
}

void Quelt::AppendValueAsHtml(std::string& out, int i) const {
    const std::string_view value = ValueView(i);
    if (value.empty()) {
        out += SJ("　").View();
        return;
    }
    // The tests look at the stored value; what is written is escaped, so no value leaves its
    // text or attribute. A link never becomes an image.
    if (value.starts_with("http://") || value.starts_with("https://") || value.starts_with("ftp://")) {
        out += "<a href=\"";
        AppendHtmlEscaped(out, value);
        out += "\">";
        AppendHtmlEscaped(out, value);
        out += "</a>";
        return;
    }
    for (const char* ext : {".gif", ".jpg", ".jpeg", ".png"}) {
        const std::size_t n = std::strlen(ext);
        if (value.size() < n) continue;
        // Only a value ending in the extension can be an image: then its first occurrence
        // (without regard to case) must be that ending.
        bool ends = true;
        for (std::size_t k = 0; k < n && ends; ++k) {
            const char c = value[value.size() - n + k];
            ends = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == ext[k];
        }
        if (!ends) continue;
        const CString text(value);
        const int at = FindNoCase(text, ext);
        if (at >= 0 && at + static_cast<int>(n) == text.GetLength()) {
            out += "<img src=\"";
            AppendHtmlEscaped(out, value);
            out += "\">";
            return;
        }
    }
    AppendHtmlEscaped(out, value);
}

void Quelt::PadValues(int n) {
    change_stamps::NoteStructureChanged();
    const int count = GetCount();
    if (n > kMaxValues) n = kMaxValues;
    if (n <= count) return;
    std::vector<std::string_view> values(static_cast<std::size_t>(n));
    std::vector<BYTE> flags(static_cast<std::size_t>(n), 1);
    for (int k = 0; k < count; ++k) {
        values[k] = ValueView(k);
        flags[k] = static_cast<BYTE>(GetQuoteFlag(k));
    }
    Block* keep = m_block;
    if (keep) ++keep->refs;
    Rebuild(values.data(), flags.data(), n);
    ReleaseBlock(keep);
}

void Quelt::EmptyAllValues() {
    change_stamps::NoteStructureChanged();
    const int count = GetCount();
    if (count == 0) return;
    std::vector<std::string_view> values(static_cast<std::size_t>(count));
    std::vector<BYTE> flags = FlagList();
    Rebuild(values.data(), flags.data(), count);
}

void Quelt::SwapValues(Quelt& other) noexcept {
    change_stamps::NoteStructureChanged();
    std::swap(m_block, other.m_block);
}

void Quelt::SwapValuePair(int a, int b) {
    change_stamps::NoteStructureChanged();
    const int count = GetCount();
    if (a == b || a < 0 || b < 0 || a >= count || b >= count) return;
    std::vector<std::string_view> values(static_cast<std::size_t>(count));
    std::vector<BYTE> flags = FlagList();
    for (int k = 0; k < count; ++k) values[k] = ValueView(k);
    std::swap(values[a], values[b]);
    std::swap(flags[a], flags[b]);
    Block* keep = m_block;
    ++keep->refs;
    Rebuild(values.data(), flags.data(), count);
    ReleaseBlock(keep);
}

std::vector<BYTE> Quelt::FlagList() const {
    std::vector<BYTE> flags(static_cast<std::size_t>(GetCount()));
    for (int i = 0; i < GetCount(); ++i) flags[static_cast<std::size_t>(i)] = m_block->Flag(i) ? 1 : 0;
    return flags;
}

std::size_t Quelt::BlockBytes() const {
    if (!m_block) return 0;
    return Block::Bytes(m_block->shift, m_block->count, m_block->TextBytes());
}
