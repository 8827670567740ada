#include "FoldedText.h"

#include <algorithm>

#include "FoldReader.h"

void CFoldedText::Assign(std::string_view text, int flags, int start) {
    m_flags = flags;
    m_codes.clear();
    m_offsets.clear();
    if (start < 0) start = 0;
    if (static_cast<std::size_t>(start) > text.size()) start = static_cast<int>(text.size());
    const std::uint16_t* map = fold_detail::MapTable(flags);
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto* te = t + text.size();
    const auto* p = t + start;
    for (;;) {
        m_offsets.push_back(static_cast<int>(p - t));
        unsigned c;
        const int n = fold_detail::ReadChar(p, te, flags, c);
        if (n == 0) break;
        m_codes.push_back(map[c]);
        p += n;
    }
}

int CFoldedText::Compare(const CFoldedText& a, const CFoldedText& b) {
    // The text that ends first reads code 0 where the other one goes on.
    const std::size_t na = a.m_codes.size(), nb = b.m_codes.size();
    for (std::size_t i = 0, n = std::max(na, nb); i < n; ++i) {
        const int ca = i < na ? a.m_codes[i] : 0;
        const int cb = i < nb ? b.m_codes[i] : 0;
        if (ca != cb) return ca - cb;
    }
    return 0;
}

int CFoldedText::Find(const CFoldedText& pattern, int& matchLen) const {
    const std::size_t m = pattern.m_codes.size();
    if (m == 0 || m > m_codes.size()) return -1;
    const auto it = std::search(m_codes.begin(), m_codes.end(), pattern.m_codes.begin(),
                                pattern.m_codes.end());
    if (it == m_codes.end()) return -1;
    const std::size_t i = static_cast<std::size_t>(it - m_codes.begin());
    matchLen = m_offsets[i + m] - m_offsets[i];
    return m_offsets[i];
}

int CFoldedText::FindIn(std::string_view text, int& matchLen, int start) const {
    if (m_codes.empty() || start < 0 || static_cast<std::size_t>(start) >= text.size()) return -1;
    const std::uint16_t* map = fold_detail::MapTable(m_flags);
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto* te = t + text.size();
    const std::uint16_t first = m_codes[0];
    const std::size_t m = m_codes.size();
    for (const unsigned char* p = t + start; p < te;) {
        unsigned c;
        const int n = fold_detail::ReadChar(p, te, m_flags, c);
        if (map[c] == first) {
            const unsigned char* tp = p + n;
            std::size_t k = 1;
            for (; k < m; ++k) {
                unsigned tc;
                const int tn = fold_detail::ReadChar(tp, te, m_flags, tc);
                if (tn == 0 || map[tc] != m_codes[k]) break;
                tp += tn;
            }
            if (k == m) {
                matchLen = static_cast<int>(tp - t) - static_cast<int>(p - t);
                return static_cast<int>(p - t);
            }
        }
        p += n;
    }
    return -1;
}
