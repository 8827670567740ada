/*
 * Numbers distinct keys by their folded forms. Find folds a key, appends its codes to one shared
 * store and looks it up in a linear-probing hash table. That table's size is always a power of
 * two, and it is kept at most half full. Compare then orders two numbered keys by their stored
 * codes.
 */
#include "FoldedKeyIndex.h"

#include <algorithm>
#include <functional>

#include "Mbcs.h"
#include "NumberText.h"

namespace {
std::u16string_view CodeView(const std::uint16_t* codes, std::size_t count) {
    // The 16-bit codes are read as char16_t so the standard string-view hash can be used.
    return std::u16string_view(reinterpret_cast<const char16_t*>(codes), count);
}
}  // namespace

std::size_t CFoldedKeyIndex::HashOf(std::size_t start, std::size_t count) const {
    return std::hash<std::u16string_view>()(CodeView(m_codes.data() + start, count));
}

bool CFoldedKeyIndex::Equal(int key, const std::uint16_t* codes, std::size_t count) const {
    const std::size_t start = m_starts[static_cast<std::size_t>(key)];
    const std::size_t end = m_starts[static_cast<std::size_t>(key) + 1];
    // The lengths are checked first, so std::equal never reads past either key.
    return end - start == count && std::equal(codes, codes + count, m_codes.begin() + static_cast<std::ptrdiff_t>(start));
}

void CFoldedKeyIndex::Grow() {
    // The table starts at 64 slots and doubles, so size - 1 works as a mask. Keys are placed again
    // from their stored hashes, and no key is folded twice.
    const std::size_t size = m_slots.empty() ? 64 : m_slots.size() * 2;
    m_slots.assign(size, 0);
    for (std::size_t key = 0; key < m_hashes.size(); ++key) {
        std::size_t slot = m_hashes[key] & (size - 1);
        while (m_slots[slot] != 0) slot = (slot + 1) & (size - 1);
        m_slots[slot] = static_cast<int>(key) + 1;
    }
}

int CFoldedKeyIndex::Find(std::string_view key, bool& added) {
    // The key's folded codes go to the end of the store; they stay there only for a new key.
    m_fold.Assign(key, m_flags);
    const std::vector<std::uint16_t>& codes = m_fold.Codes();
    const std::size_t start = m_codes.size();
    m_codes.insert(m_codes.end(), codes.begin(), codes.end());
    const std::size_t hash = HashOf(start, codes.size());
    // Grows before probing whenever one more key would fill more than half the slots. The first
    // call grows from 0 to 64 slots, and every probe then meets an empty slot.
    if ((m_hashes.size() + 1) * 2 > m_slots.size()) Grow();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hash & mask;
    for (; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        const int found = m_slots[slot] - 1;
        if (m_hashes[static_cast<std::size_t>(found)] == hash &&
            Equal(found, m_codes.data() + start, codes.size())) {
            // The key was already known, so its tentative codes are removed and the store is as it
            // was before the call.
            m_codes.resize(start);
            added = false;
            return found;
        }
    }
    const int number = GetCount();
    m_slots[slot] = number + 1;
    m_hashes.push_back(hash);
    // The new key's codes end where the store now ends, which closes the range m_starts[number] to
    // m_starts[number + 1].
    m_starts.push_back(m_codes.size());
    added = true;
    return number;
}

int CFoldedKeyIndex::Compare(int a, int b) const {
    // A key that ends first reads code 0 where the other goes on, as the folded comparison does.
    const std::size_t sa = m_starts[static_cast<std::size_t>(a)], ea = m_starts[static_cast<std::size_t>(a) + 1];
    const std::size_t sb = m_starts[static_cast<std::size_t>(b)], eb = m_starts[static_cast<std::size_t>(b) + 1];
    const std::size_t na = ea - sa, nb = eb - sb;
    for (std::size_t i = 0; i < std::max(na, nb); ++i) {
        // For example, with keys "ab" and "abc" the third step compares 0 with the code of 'c', so
        // the shorter key sorts first.
        const int ca = i < na ? m_codes[sa + i] : 0;
        const int cb = i < nb ? m_codes[sb + i] : 0;
        if (ca != cb) return ca - cb;
    }
    return 0;
}

int CFoldedKeyIndex::ReadKeyLength(const CString& text) {
    if (text.IsEmpty()) return -1;
    // Any other text is read by AtoiC. Text such as "0" gives 0, which CutKey turns into an empty
    // key.
    return AtoiC(text.GetString());
}

std::string_view CFoldedKeyIndex::CutKey(std::string_view key, int length) {
    if (length == -1) return key;
    // Covers 0 and every negative length except -1.
    if (length < 1) return std::string_view();
    std::size_t kept = 0;
    while (kept < key.size()) {
        const std::size_t n = static_cast<std::size_t>(
            CharLen932(key.data() + kept, static_cast<int>(key.size() - kept)));
        // Stops before a character that would pass the limit. For example, with length 2, a
        // one-byte character followed by a two-byte one keeps only the first byte.
        if (kept + n > static_cast<std::size_t>(length)) break;
        kept += n;
    }
    return key.substr(0, kept);
}
