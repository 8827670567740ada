#include "FoldedText.h"

#include <algorithm>

#include "FoldReader.h"

void CFoldedText::Assign(std::string_view text, int flags, int start) {
    m_flags = flags;
    m_prepared = false;
    m_codes.clear();
    m_offsets.clear();
    if (start < 0) start = 0;
    if (static_cast<std::size_t>(start) > text.size()) start = static_cast<int>(text.size());
    const std::uint16_t* map = fold_detail::MapTable(flags);
    m_map = map;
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
    const std::uint16_t* map = m_map;
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    const auto* te = t + size;
    const std::uint16_t first = m_codes[0];
    const std::size_t m = m_codes.size();
    for (std::size_t i = static_cast<std::size_t>(start); i < size;) {
        if (m_prepared) {
            // Characters that cannot read as the first one go by without folding them.
            while (const unsigned step = m_skip[t[i]]) {
                i += step;
                if (i >= size) return -1;
            }
        }
        const unsigned char* p = t + i;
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
                matchLen = static_cast<int>(tp - p);
                return static_cast<int>(i);
            }
        }
        i += static_cast<std::size_t>(n);
    }
    return -1;
}

void CFoldedText::PrepareSearch() {
    m_prepared = !m_codes.empty();
    if (!m_prepared) return;
    const std::bitset<256> first = StartBytesOf(0);
    for (unsigned b = 0; b < 256; ++b) {
        // Half-width kana and the lead bytes of full-width kana may join a following mark.
        const bool read = first.test(b) || (b >= 0xA1 && b <= 0xDF) || b == 0x82 || b == 0x83;
        m_skip[b] = read ? 0 : IsLeadByte932(static_cast<unsigned char>(b)) ? 2 : 1;
    }
}

std::bitset<256> CFoldedText::StartBytesOf(int i) const {
    std::bitset<256> bytes;
    if (i < 0 || static_cast<std::size_t>(i) >= m_codes.size()) return bytes;
    const std::uint16_t target = m_codes[static_cast<std::size_t>(i)];
    const std::uint16_t* map = fold_detail::MapTable(m_flags);
    // A single byte (a lead byte too, at the end of a text), and every two-byte code.
    for (unsigned b = 0; b < 256; ++b) {
        if (map[b] == target) bytes.set(b);
    }
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte932(static_cast<unsigned char>(lead)) || bytes.test(lead)) continue;
        for (unsigned trail = 0; trail < 256; ++trail) {
            if (map[(lead << 8) | trail] == target) {
                bytes.set(lead);
                break;
            }
        }
    }
    // Kana joined with a following voiced or semi-voiced mark, full-width or half-width (a
    // half-width kana with its mark reads as a full-width kana, which may join a mark again).
    auto joinsToTarget = [&](unsigned code) {
        if (map[code] == target) return true;
        for (unsigned char mark = 0x4A; mark <= 0x4B; ++mark) {
            if (map[fold_detail::JoinMark(code, mark)] == target) return true;
        }
        return false;
    };
    for (unsigned code = 0x829F; code <= 0x8396; ++code) {
        if (joinsToTarget(code)) bytes.set(code >> 8);
    }
    for (unsigned b = 0xA1; b <= 0xDF; ++b) {
        for (unsigned char mark = 0xDE; mark <= 0xDF; ++mark) {
            const unsigned v = VoicedFullWidthOf(static_cast<unsigned char>(b), mark);
            if (v && joinsToTarget(v)) bytes.set(b);
        }
    }
    return bytes;
}
