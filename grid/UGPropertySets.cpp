/*
 * Interns cells' non-text properties into reference-counted sets, each addressed by an id that
 * stays fixed while the set lives. Intern finds an equal set through two hints and then a hash
 * multimap, or builds a new set. The store then calls AddRef, and Release frees a set once it has
 * no users, putting its id on a free list that later new sets reuse.
 */
#include "UGPropertySets.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "UGStoreAlloc.h"

UGPropertySets::UGPropertySets() = default;
UGPropertySets::~UGPropertySets() = default;

namespace {
// Mixes each value into the running hash together with shifts of the hash itself, so the order of
// the fields changes the result.
inline void Mix(size_t& h, size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }
inline size_t HashText(const CString& s) { return std::hash<std::string_view>()(s.View()); }
}  // namespace

size_t UGPropertySets::Hash(const CUGCell& c) {
    const DWORD f = c.m_flags;
    // The flags seed the hash, and only properties whose flag is set are mixed in; pens, fonts,
    // bitmaps, formats and styles are hashed by their address.
    size_t h = f;
    if (f & UGCELL_MASK) Mix(h, HashText(c.m_mask));
    if (f & UGCELL_LABEL) Mix(h, HashText(c.m_label));
    if (f & UGCELL_DATATYPE) Mix(h, static_cast<size_t>(c.m_dataType));
    if (f & UGCELL_PARAM) Mix(h, static_cast<size_t>(c.m_param));
    if (f & UGCELL_CELLTYPE) Mix(h, static_cast<size_t>(c.m_cellType));
    if (f & UGCELL_CELLTYPESTYLE) Mix(h, static_cast<size_t>(c.m_cellTypeStyle));
    if (f & UGCELL_TEXTCOLOR) Mix(h, c.m_textColor);
    if (f & UGCELL_BACKCOLOR) Mix(h, c.m_backColor);
    if (f & UGCELL_HTEXTCOLOR) Mix(h, c.m_hTextColor);
    if (f & UGCELL_HBACKCOLOR) Mix(h, c.m_hBackColor);
    if (f & UGCELL_BORDER) Mix(h, static_cast<size_t>(c.m_border));
    if (f & UGCELL_BORDERPEN) Mix(h, reinterpret_cast<size_t>(c.m_borderPen));
    if (f & UGCELL_FONT) Mix(h, reinterpret_cast<size_t>(c.m_font));
    if (f & UGCELL_BITMAP) Mix(h, reinterpret_cast<size_t>(c.m_bitmap));
    if (f & UGCELL_ALIGNMENT) Mix(h, static_cast<size_t>(c.m_alignment));
    if (f & UGCELL_EXTRA) Mix(h, static_cast<size_t>(c.m_extraSize));
    if (f & UGCELL_JOIN) Mix(h, static_cast<size_t>(c.m_joinRow) * 31 + static_cast<size_t>(c.m_joinColumn));
    if (f & UGCELL_FORMAT) Mix(h, reinterpret_cast<size_t>(c.m_format));
    if (f & UGCELL_STYLE) Mix(h, reinterpret_cast<size_t>(c.m_style));
    if (f & UGCELL_READONLY) Mix(h, static_cast<size_t>(c.m_readOnly));
    if (f & UGCELL_DECIMALS) Mix(h, static_cast<size_t>(c.m_decimals));
    return h;
}

bool UGPropertySets::Same(const CUGCell& a, const CUGCell& b) { return a.HasSameProperties(b) != FALSE; }

uint32_t UGPropertySets::Intern(const CUGCell& cell, uint32_t hint1, uint32_t hint2) {
    // The hints are compared directly, with no hash computed, since cells in one column often
    // share a set.
    if (IsLive(hint1) && Same(m_sets[hint1]->cell, cell)) return hint1;
    if (IsLive(hint2) && Same(m_sets[hint2]->cell, cell)) return hint2;
    const size_t h = Hash(cell);
    const auto range = m_index.equal_range(h);
    for (auto it = range.first; it != range.second; ++it)
        if (Same(m_sets[it->second]->cell, cell)) return it->second;

    // A new set: everything that may fail comes before the table changes.
    StoreAllocationCheck();
    auto set = std::make_unique<Set>();
    CUGCell::Transfer(cell, set->cell, UGCELL_TEXT);
    set->cell.m_flags = cell.m_flags;  // the text bit says that cells of this set carry a text
    set->hash = h;
    // Reserving before any change means the push_back below cannot reallocate, so the emplace is
    // the last step that can throw; capacity doubles, starting from at least 16.
    if (m_free.empty() && m_sets.size() == m_sets.capacity()) m_sets.reserve(std::max<size_t>(16, m_sets.size() * 2));
    // A freed id is reused before the vector grows.
    const uint32_t id = m_free.empty() ? static_cast<uint32_t>(m_sets.size()) : m_free.back();
    m_index.emplace(h, id);  // the last step that may throw
    if (m_free.empty()) {
        m_sets.push_back(std::move(set));  // capacity is reserved: no throw
    } else {
        m_free.pop_back();
        m_sets[id] = std::move(set);
    }
    return id;
}

void UGPropertySets::Free(uint32_t id) {
    // Several sets may share a hash, so only the entry that carries this id is erased.
    const auto range = m_index.equal_range(m_sets[id]->hash);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == id) {
            m_index.erase(it);
            break;
        }
    }
    m_sets[id].reset();
    try {
        m_free.push_back(id);
    } catch (...) {
        // The slot stays empty and unused; nothing else depends on the free list.
    }
}

void UGPropertySets::Release(uint32_t id) {
    if (!IsLive(id)) return;
    Set& s = *m_sets[id];
    // Refs never go below zero, and a set that was interned but never given a user is freed on its
    // first release.
    if (s.refs > 0) s.refs--;
    if (s.refs == 0) Free(id);
}

void UGPropertySets::ReleaseIfUnused(uint32_t id) {
    // A set that already had users, such as one that Intern found, is left alone.
    if (IsLive(id) && m_sets[id]->refs == 0) Free(id);
}

void UGPropertySets::Clear() {
    m_index.clear();
    m_free.clear();
    m_sets.clear();
    // shrink_to_fit gives back the table's capacity, and ids start again at 0.
    m_sets.shrink_to_fit();
}
