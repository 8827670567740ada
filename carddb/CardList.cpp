/*
 * Implements the chunked card list. Chunks are shared by count: refs counts every list using a
 * chunk, and owners counts the owning lists among them. A chunk holds its cards only while owners
 * is above zero, and a card is deleted when ReleaseCard drops its m_refs to zero. Each change
 * first calls Unshare on the chunk it touches, so other lists keep their contents. Reindex, or the
 * step-by-step update in push_back_held, then rebuilds m_starts and m_lookup, which operator[] and
 * ChunkIndexOf read.
 */
#include "CardList.h"

#include <algorithm>
#include <cstring>

#include "Quelt.h"

CCardList::~CCardList() { clear(); }

CCardList::Chunk* CCardList::NewChunk() const {
    auto* c = new Chunk;
    c->refs = 1;
    // A view's chunk counts no owner, so releasing it never releases cards.
    c->owners = m_owning ? 1 : 0;
    c->count = 0;
    return c;
}

void CCardList::HoldCards(const Chunk* c) const {
    if (!m_owning) return;
    for (std::uint32_t i = 0; i < c->count; ++i) ++c->cards[i]->m_refs;
}

void CCardList::ReleaseCard(Quelt* card) const {
    if (m_owning && --card->m_refs == 0) delete card;
}

void CCardList::ReleaseChunk(Chunk* c) const {
    --c->refs;
    // The last owning list gives up the chunk's holds (views sharing it keep only the pointers).
    if (m_owning && --c->owners == 0) {
        for (std::uint32_t i = 0; i < c->count; ++i) ReleaseCard(c->cards[i]);
    }
    // The chunk's memory goes with the last list of any kind, which may come after the last owner
    // has given up its holds.
    if (c->refs == 0) delete c;
}

CCardList::Chunk* CCardList::Unshare(std::size_t k) {
    Chunk* c = m_chunks[k];
    if (c->refs == 1) return c;
    Chunk* copy = NewChunk();
    copy->count = c->count;
    std::memcpy(copy->cards, c->cards, sizeof(Quelt*) * c->count);
    // With owners 2 (this list and another owning list), the copy takes fresh holds, so each
    // card's m_refs goes up by one. The copy's own owners count of 1 comes from NewChunk.
    if (m_owning) {
        if (c->owners == 1) {
            c->owners = 0;  // only views share the old chunk: its holds move to the copy
        } else {
            HoldCards(copy);
            --c->owners;
        }
    }
    --c->refs;  // still shared by another list
    m_chunks[k] = copy;
    return copy;
}

// Example: chunks of 1024, 500 and 1024 cards give starts 0, 1024, 1524, 2548. m_uniform becomes
// false because the middle chunk is short. The lookup entries for positions 0, 1024 and 2048 name
// chunks 0, 1 and 2, followed by a last entry of 2.
void CCardList::Reindex() {
    const std::size_t n = m_chunks.size();
    m_starts.resize(n + 1);
    std::size_t at = 0;
    m_uniform = true;
    for (std::size_t k = 0; k < n; ++k) {
        m_starts[k] = at;
        at += m_chunks[k]->count;
        // Only the last chunk may be short without breaking the direct index in operator[].
        if (k + 1 < n && m_chunks[k]->count != kChunkCards) m_uniform = false;
    }
    m_starts[n] = at;
    m_size = at;
    m_lookup.clear();
    if (m_size == 0) return;
    // One entry per 1024 positions, rounded up; the extra entry bounds ChunkIndexOf's search in
    // the last block.
    const std::size_t entries = ((m_size - 1) >> kLookupShift) + 1;
    m_lookup.resize(entries + 1);
    std::size_t k = 0;
    for (std::size_t j = 0; j < entries; ++j) {
        const std::size_t pos = j << kLookupShift;
        while (m_starts[k + 1] <= pos) ++k;
        m_lookup[j] = static_cast<std::uint32_t>(k);
    }
    m_lookup[entries] = static_cast<std::uint32_t>(n - 1);
}

// Example: 2500 cards give chunks of 1024, 1024 and 452.
void CCardList::AppendChunksOf(Quelt* const* cards, std::size_t n, std::vector<Chunk*>& out,
                               bool hold) const {
    for (std::size_t done = 0; done < n;) {
        Chunk* c = NewChunk();
        const std::size_t take = std::min<std::size_t>(kChunkCards, n - done);
        std::memcpy(c->cards, cards + done, sizeof(Quelt*) * take);
        c->count = static_cast<std::uint32_t>(take);
        if (hold) HoldCards(c);
        out.push_back(c);
        done += take;
    }
}

void CCardList::push_back(Quelt* card) {
    if (m_owning) ++card->m_refs;
    push_back_held(card);
}

void CCardList::push_back_held(Quelt* card) {
    Chunk* last = m_chunks.empty() ? nullptr : m_chunks.back();
    // A shared last chunk is never written into, because that would change the other lists. A new
    // chunk is started instead, and leaving a short chunk behind clears m_uniform.
    if (!last || last->count == kChunkCards || last->refs > 1) {
        if (last && last->count != kChunkCards) m_uniform = false;
        last = NewChunk();
        m_chunks.push_back(last);
        // The old last entry, which held the size, becomes the new chunk's start; this new entry
        // is set to the size below.
        m_starts.push_back(m_size);
    }
    last->cards[last->count++] = card;
    const std::size_t pos = m_size++;
    m_starts.back() = m_size;
    const auto lastIndex = static_cast<std::uint32_t>(m_chunks.size() - 1);
    // A card at a multiple of 1024 opens a lookup block. Example: pushing position 1024 onto one
    // full chunk turns m_lookup from 0, 0 into 0, 1, 1.
    if ((pos & ((std::size_t{1} << kLookupShift) - 1)) == 0) {
        if (m_lookup.empty()) {
            m_lookup.push_back(lastIndex);
        } else {
            m_lookup.back() = lastIndex;
        }
        m_lookup.push_back(lastIndex);
    } else {
        m_lookup.back() = lastIndex;
    }
}

void CCardList::insert(std::size_t at, Quelt* const* cards, std::size_t n) {
    if (n == 0) return;
    // At or past the end this is an append. A block adds full chunks after a possibly short last
    // chunk, so it needs Reindex.
    if (at >= m_size) {
        if (n == 1) {
            push_back(cards[0]);
            return;
        }
        AppendChunksOf(cards, n, m_chunks);
        Reindex();
        return;
    }
    const std::size_t k = ChunkIndexOf(at);
    std::size_t off = at - m_starts[k];
    if (n == 1) {
        Chunk* c = Unshare(k);
        if (c->count == kChunkCards) {
            // A full chunk splits in two halves; the card goes into the half of its place.
            Chunk* upper = NewChunk();
            const std::uint32_t half = kChunkCards / 2;
            upper->count = c->count - half;
            std::memcpy(upper->cards, c->cards + half, sizeof(Quelt*) * upper->count);
            c->count = half;
            m_chunks.insert(m_chunks.begin() + static_cast<std::ptrdiff_t>(k) + 1, upper);
            // Example: with half 512, off 700 goes to the upper chunk at offset 188, while off 512
            // lands at the end of the lower chunk.
            if (off > half) {
                c = upper;
                off -= half;
            }
        }
        std::memmove(c->cards + off + 1, c->cards + off, sizeof(Quelt*) * (c->count - off));
        c->cards[off] = cards[0];
        ++c->count;
        // Cards moved into the upper chunk keep the holds they had in c; only the new card takes
        // one.
        if (m_owning) ++cards[0]->m_refs;
        Reindex();
        return;
    }
    // A block: chunk k is cut at the place and the new cards go between its two parts.
    Chunk* old = m_chunks[k];
    std::vector<Chunk*> middle;
    AppendChunksOf(old->cards, off, middle);
    AppendChunksOf(cards, n, middle);
    AppendChunksOf(old->cards + off, old->count - off, middle);
    m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(k));
    m_chunks.insert(m_chunks.begin() + static_cast<std::ptrdiff_t>(k), middle.begin(), middle.end());
    // This works whether or not old is shared: the new chunks took their own holds, and old gives
    // up its holds only if this was its last owning list.
    ReleaseChunk(old);
    Reindex();
}

void CCardList::erase(std::size_t at) {
    const std::size_t k = ChunkIndexOf(at);
    Chunk* c = Unshare(k);
    const std::size_t off = at - m_starts[k];
    Quelt* card = c->cards[off];
    std::memmove(c->cards + off, c->cards + off + 1, sizeof(Quelt*) * (c->count - off - 1));
    --c->count;
    // An emptied chunk holds no cards, so it is freed directly without ReleaseChunk.
    if (c->count == 0) {
        delete c;  // unshared: the list's only
        m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(k));
    }
    ReleaseCard(card);
    Reindex();
}

void CCardList::Set(std::size_t at, Quelt* card) {
    const std::size_t k = ChunkIndexOf(at);
    Chunk* c = Unshare(k);
    Quelt*& slot = c->cards[at - m_starts[k]];
    // Same card: nothing changes, though Unshare may already have copied the chunk.
    if (slot == card) return;
    if (m_owning) ++card->m_refs;
    Quelt* old = slot;
    slot = card;
    ReleaseCard(old);
}

void CCardList::SwapPositions(std::size_t a, std::size_t b) {
    if (a == b) return;
    const std::size_t ka = ChunkIndexOf(a), kb = ChunkIndexOf(b);
    Chunk* ca = Unshare(ka);
    // ka and kb may be the same chunk; the second Unshare then finds refs 1 and returns it. Counts
    // are unchanged, so no Reindex is needed.
    Chunk* cb = Unshare(kb);
    std::swap(ca->cards[a - m_starts[ka]], cb->cards[b - m_starts[kb]]);
}

void CCardList::clear() {
    for (Chunk* c : m_chunks) ReleaseChunk(c);
    m_chunks.clear();
    m_starts.assign(1, 0);
    m_lookup.clear();
    m_size = 0;
    m_uniform = true;
    // An emptied list holds nothing another list holds.
    m_mayShare = false;
}

void CCardList::Assign(std::span<Quelt* const> cards) {
    std::vector<Chunk*> fresh;
    fresh.reserve(cards.size() / kChunkCards + 1);
    // The new chunks take their holds before the old ones release theirs, so a card in both the
    // old and new contents never reaches zero in between.
    AppendChunksOf(cards.data(), cards.size(), fresh);
    for (Chunk* c : m_chunks) ReleaseChunk(c);
    m_chunks.swap(fresh);
    Reindex();
}

void CCardList::Reorder(std::span<Quelt* const> cards) {
    // A different count is not a reordering. Also, when another owning list shares a chunk, the
    // holds cannot simply move. Both cases fall back to Assign.
    if (cards.size() != m_size || (m_owning && SharesChunksWithOwners())) {
        Assign(cards);
        return;
    }
    if (HasSharedChunks()) {
        // Only views share chunks: new chunks take over the holds of the old ones, which the
        // views keep as mere pointers, so no card is touched.
        std::vector<Chunk*> fresh;
        fresh.reserve(m_chunks.size());
        AppendChunksOf(cards.data(), cards.size(), fresh, false);
        for (Chunk* c : m_chunks) {
            // Owners 0 leaves the views the chunk's memory without its holds, which now belong to
            // the fresh chunks made without hold.
            if (m_owning) c->owners = 0;
            if (--c->refs == 0) delete c;
        }
        m_chunks.swap(fresh);
        Reindex();
        return;
    }
    // Each card keeps its one hold: the chunks are refilled in place.
    std::size_t done = 0;
    for (Chunk* c : m_chunks) {
        // Chunk counts stay the same, so m_starts, m_lookup and m_uniform stay valid without
        // Reindex.
        std::memcpy(c->cards, cards.data() + done, sizeof(Quelt*) * c->count);
        done += c->count;
    }
}

std::vector<Quelt*> CCardList::ToVector() const {
    std::vector<Quelt*> out;
    out.reserve(m_size);
    for (const Chunk* c : m_chunks) out.insert(out.end(), c->cards, c->cards + c->count);
    return out;
}

void CCardList::ShareFrom(const CCardList& other) {
    if (&other == this) return;
    for (Chunk* c : other.m_chunks) {
        // The other's chunks are counted before clear releases this list's chunks, so a chunk both
        // lists already use never drops to zero refs in between.
        ++c->refs;
        // A chunk that only views shared holds its cards again.
        if (m_owning && c->owners++ == 0) HoldCards(c);
    }
    clear();
    m_chunks = other.m_chunks;
    m_starts = other.m_starts;
    m_lookup = other.m_lookup;
    m_size = other.m_size;
    m_uniform = other.m_uniform;
    // Both lists are marked, since either may now hold cards the other holds; m_mayShare is
    // mutable so the const other can be marked.
    m_mayShare = other.m_mayShare = true;
}

void CCardList::ShareView(const CCardList& owner) {
    // Only a non-owning list can view, and only an owning list can be viewed; any other pairing
    // leaves both unchanged.
    if (&owner == this || m_owning || !owner.m_owning) return;
    // Shared as any list shares, but a view makes neither list hold cards another one holds.
    const bool ownerMayShare = owner.m_mayShare;
    ShareFrom(owner);
    m_mayShare = false;
    owner.m_mayShare = ownerMayShare;
}

void CCardList::swap(CCardList& other) noexcept {
    std::swap(m_owning, other.m_owning);
    std::swap(m_uniform, other.m_uniform);
    std::swap(m_mayShare, other.m_mayShare);
    std::swap(m_size, other.m_size);
    m_chunks.swap(other.m_chunks);
    m_starts.swap(other.m_starts);
    m_lookup.swap(other.m_lookup);
}

bool CCardList::IsOwn(std::size_t at) const {
    const std::size_t k = ChunkIndexOf(at);
    const Chunk* c = m_chunks[k];
    // For a view, whether the chunk is shared is all that decides.
    if (!m_owning) return c->refs == 1;
    // An owning list also needs the card itself held once, since another owning list may hold it
    // through a different chunk.
    return c->owners == 1 && c->cards[at - m_starts[k]]->m_refs == 1;
}

bool CCardList::HasSharedChunks() const {
    for (const Chunk* c : m_chunks) {
        if (c->refs > 1) return true;
    }
    return false;
}

bool CCardList::SharesChunksWithOwners() const {
    for (const Chunk* c : m_chunks) {
        if (c->owners > 1) return true;
    }
    return false;
}
