#pragma once
// CCardList: a sequence of card pointers kept in chunks of up to 1024, so that two card-data
// objects (the data and its undo copy) can share what they have in common. Sharing a list costs
// one pointer per chunk; a change copies only the chunk it touches.
//
// A chunk made by an owning list (AllCard) holds one reference on each of its cards
// (Quelt::m_refs) for as long as an owning list shares it; a card goes when the last chunk holding
// it no longer does. A list that holds no cards (the display list) may share an owning list's
// chunks (ShareView): the cards stay held once. A card is the owning list's own to change in place
// only while it is held once and no other owning list shares its chunk (IsOwn).
//
// Reading (size, [], iteration) does not change the list, so threads may read one list
// together; changes are made from one thread.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

class Quelt;

class CCardList {
    struct Chunk;

public:
    explicit CCardList(bool owning) : m_owning(owning) {}
    ~CCardList();
    CCardList(const CCardList&) = delete;
    CCardList& operator=(const CCardList&) = delete;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    Quelt* operator[](std::size_t i) const {
        // Chunks are full but for the last, as reading and sorting leave them: no search.
        if (m_uniform) return m_chunks[i >> kLookupShift]->cards[i & (kChunkCards - 1)];
        const std::size_t k = ChunkIndexOf(i);
        return m_chunks[k]->cards[i - m_starts[k]];
    }
    Quelt* front() const { return (*this)[0]; }
    Quelt* back() const { return (*this)[m_size - 1]; }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Quelt*;
        using difference_type = std::ptrdiff_t;
        using pointer = Quelt* const*;
        using reference = Quelt*;
        Quelt* operator*() const { return m_list->m_chunks[m_chunk]->cards[m_offset]; }
        const_iterator& operator++() {
            if (++m_offset == m_list->m_chunks[m_chunk]->count) {
                ++m_chunk;
                m_offset = 0;
            }
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_chunk == o.m_chunk && m_offset == o.m_offset; }
        bool operator!=(const const_iterator& o) const { return !(*this == o); }

    private:
        friend class CCardList;
        const_iterator(const CCardList* list, std::size_t chunk) : m_list(list), m_chunk(chunk) {}
        const CCardList* m_list;
        std::size_t m_chunk;
        std::uint32_t m_offset = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_chunks.size()); }

    void push_back(Quelt* card);
    // push_back of a card whose count of holds already includes this list's (a new card made to
    // be taken by one owning list): the card itself is not touched.
    void push_back_held(Quelt* card);
    void insert(std::size_t at, Quelt* card) { insert(at, &card, 1); }
    // Inserts n cards before position at, as one block.
    void insert(std::size_t at, Quelt* const* cards, std::size_t n);
    void erase(std::size_t at);
    // Puts the card at the position in place of the one there.
    void Set(std::size_t at, Quelt* card);
    // The cards at the two positions exchange places.
    void SwapPositions(std::size_t a, std::size_t b);
    void clear();
    // The list becomes these cards, in this order.
    void Assign(std::span<Quelt* const> cards);
    // The same cards in another order (a sort): when no other owning list shares a chunk, no
    // card is touched.
    void Reorder(std::span<Quelt* const> cards);
    std::vector<Quelt*> ToVector() const;
    // This list becomes a list of the same cards sharing the other's chunks.
    void ShareFrom(const CCardList& other);
    // This list, which holds no cards, becomes a view of the owning list's cards in its order,
    // sharing its chunks; neither list then counts as sharing cards (MayShare). The view is
    // left as it is by later changes of the owning list, whose cards it does not keep.
    void ShareView(const CCardList& owner);
    void swap(CCardList& other) noexcept;

    // The card at the position may be changed in place: no other list holds it.
    bool IsOwn(std::size_t at) const;
    // Whether this list may hold cards another list holds too (it shared chunks since it was
    // last emptied); when not, every card is its own.
    bool MayShare() const { return m_mayShare; }
    // Whether this list holds the other's chunks, all of them in the same order (a view of it
    // or a list sharing it): then both hold the same cards in the same order.
    bool SharesAllChunksOf(const CCardList& other) const { return m_chunks == other.m_chunks; }
    // Whether any chunk is shared with another list.
    bool HasSharedChunks() const;
    // Whether another owning list shares any chunk of this owning list.
    bool SharesChunksWithOwners() const;

private:
    static constexpr unsigned kLookupShift = 10;
    static constexpr std::uint32_t kChunkCards = 1u << kLookupShift;
    struct Chunk {
        int refs;    // lists sharing the chunk
        int owners;  // owning lists among them; the chunk holds its cards while there is one
        std::uint32_t count;
        Quelt* cards[kChunkCards];
    };

    std::size_t ChunkIndexOf(std::size_t i) const {
        std::size_t lo = m_lookup[i >> kLookupShift];
        std::size_t hi = m_lookup[(i >> kLookupShift) + 1];
        while (lo < hi) {
            const std::size_t mid = (lo + hi + 1) / 2;
            if (m_starts[mid] <= i) {
                lo = mid;
            } else {
                hi = mid - 1;
            }
        }
        return lo;
    }
    Chunk* NewChunk() const;
    // Takes one more hold on every card of the chunk (owning lists).
    void HoldCards(const Chunk* c) const;
    void ReleaseCard(Quelt* card) const;
    void ReleaseChunk(Chunk* c) const;
    // Makes chunk k this list's own before a change.
    Chunk* Unshare(std::size_t k);
    // The starts of the chunks and the lookup table, after the chunks changed.
    void Reindex();
    // New chunks holding these cards, full but for the last; without hold, the cards' holds are
    // left to the caller.
    void AppendChunksOf(Quelt* const* cards, std::size_t n, std::vector<Chunk*>& out,
                        bool hold = true) const;

    bool m_owning;
    bool m_uniform = true;  // every chunk but the last holds kChunkCards cards
    mutable bool m_mayShare = false;
    std::size_t m_size = 0;
    std::vector<Chunk*> m_chunks;
    // m_starts[k]: the position of chunk k's first card; one more entry holds the size.
    std::vector<std::size_t> m_starts{0};
    // m_lookup[j]: the chunk holding position j << kLookupShift (the last position past the
    // end); one more entry names the last chunk.
    std::vector<std::uint32_t> m_lookup;
};
