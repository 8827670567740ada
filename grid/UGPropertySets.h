#pragma once
// The property sets of the memory store: every property of a stored cell but its text, held
// once however many cells share it and counted by the cells that use it. A drop-list label of
// a whole column is therefore one string, not one per cell.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "UGCell.h"

class UGPropertySets {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    UGPropertySets();
    ~UGPropertySets();
    UGPropertySets(const UGPropertySets&) = delete;
    UGPropertySets& operator=(const UGPropertySets&) = delete;

    // The set equal to the cell's properties, text aside; the hints are sets likely to match
    // (kNone for none). A new set starts unused. Throws std::bad_alloc when memory runs out,
    // leaving the table as it was.
    uint32_t Intern(const CUGCell& cell, uint32_t hint1, uint32_t hint2);
    void AddRef(uint32_t id) { m_sets[id]->refs++; }
    // Drops one user; a set nobody uses any more is freed.
    void Release(uint32_t id);
    // Frees a set that has no user (after a store that failed).
    void ReleaseIfUnused(uint32_t id);
    const CUGCell& Cell(uint32_t id) const { return m_sets[id]->cell; }
    bool IsLive(uint32_t id) const { return id < m_sets.size() && m_sets[id] != nullptr; }
    size_t LiveCount() const { return m_sets.size() - m_free.size(); }
    void Clear();

private:
    struct Set {
        CUGCell cell;
        uint32_t refs = 0;
        size_t hash = 0;
    };
    static size_t Hash(const CUGCell& cell);
    static bool Same(const CUGCell& a, const CUGCell& b);
    void Free(uint32_t id);

    std::vector<std::unique_ptr<Set>> m_sets;
    std::vector<uint32_t> m_free;
    std::unordered_multimap<size_t, uint32_t> m_index;
};
