#include "FoldedText.h"

#include <algorithm>
#include <memory>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "FoldReader.h"

void CFoldedText::Assign(std::string_view text, int flags, int start) {
    m_flags = flags;
    m_prepared = false;
    m_anchorCount = 0;
    m_pairAnchor = false;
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

CCodeFolder::CCodeFolder(int flags) : m_flags(flags), m_map(fold_detail::MapTable(flags)) {}

std::span<const std::uint16_t> CCodeFolder::Fold(std::string_view text) {
    // Every character takes at least one byte.
    if (m_codes.size() < text.size()) m_codes.resize(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* te = p + text.size();
    std::uint16_t* out = m_codes.data();
    for (;;) {
        unsigned c;
        const int n = fold_detail::ReadChar(p, te, m_flags, c);
        if (n == 0) break;
        *out++ = m_map[c];
        p += n;
    }
    return {m_codes.data(), static_cast<std::size_t>(out - m_codes.data())};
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
    const auto it =
        std::search(m_codes.begin(), m_codes.end(), pattern.m_codes.begin(), pattern.m_codes.end());
    if (it == m_codes.end()) return -1;
    const std::size_t i = static_cast<std::size_t>(it - m_codes.begin());
    matchLen = m_offsets[i + m] - m_offsets[i];
    return m_offsets[i];
}

int CFoldedText::MatchAt(const unsigned char* p, const unsigned char* end, int& charLen) const {
    const std::uint16_t* map = m_map;
    unsigned c;
    charLen = fold_detail::ReadChar(p, end, m_flags, c);
    if (map[c] != m_codes[0]) return 0;
    const unsigned char* tp = p + charLen;
    for (std::size_t k = 1, m = m_codes.size(); k < m; ++k) {
        unsigned tc;
        const int tn = fold_detail::ReadChar(tp, end, m_flags, tc);
        if (tn == 0 || map[tc] != m_codes[k]) return 0;
        tp += tn;
    }
    return static_cast<int>(tp - p);
}

int CFoldedText::MatchPrefix(std::string_view text) const {
    if (m_codes.empty() || text.empty()) return 0;
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    int n = 0;
    return MatchAt(t, t + text.size(), n);
}

int CFoldedText::FindIn(std::string_view text, int& matchLen, int start) const {
    if (m_codes.empty() || start < 0 || static_cast<std::size_t>(start) >= text.size()) return -1;
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    // Every folded character takes at least one byte.
    if (size - static_cast<std::size_t>(start) < m_codes.size()) return -1;
    if (m_anchorCount > 0) return FindAnchored(t, size, static_cast<std::size_t>(start), matchLen);
    const auto* te = t + size;
    for (std::size_t i = static_cast<std::size_t>(start); i < size;) {
        if (m_prepared) {
            // Characters that cannot read as the first one go by without folding them.
            while (const unsigned step = m_skip[t[i]]) {
                i += step;
                if (i >= size) return -1;
            }
        }
        int n = 0;
        if (const int len = MatchAt(t + i, te, n)) {
            matchLen = len;
            return static_cast<int>(i);
        }
        i += static_cast<std::size_t>(n);
    }
    return -1;
}

namespace {

// The first byte in [p, end) that is one of the four anchors (each repeated over 16 bytes), or
// end; text is where the text begins (at or before p).
const unsigned char* ScanForAnchors(const unsigned char* text, const unsigned char* p,
                                    const unsigned char* end,
                                    const std::array<std::uint8_t, 64>& anchors,
                                    const std::array<std::uint8_t, 256>& skip) {
#if defined(__SSE2__)
    const auto* a = reinterpret_cast<const __m128i*>(anchors.data());
    const __m128i a0 = _mm_loadu_si128(a), a1 = _mm_loadu_si128(a + 1);
    const __m128i a2 = _mm_loadu_si128(a + 2), a3 = _mm_loadu_si128(a + 3);
    auto hits = [&](const unsigned char* at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a0), _mm_cmpeq_epi8(v, a1)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, a2), _mm_cmpeq_epi8(v, a3)))));
    };
    for (; end - p >= 16; p += 16) {
        if (const unsigned mask = hits(p)) return p + __builtin_ctz(mask);
    }
    if (p < end && end - text >= 16) {
        // The last few bytes: the 16 that end there are read, and those before p left out.
        const auto left = static_cast<unsigned>(end - p);
        const unsigned mask = hits(end - 16) >> (16 - left);
        return mask ? p + __builtin_ctz(mask) : end;
    }
#else
    (void)text;
    (void)anchors;
#endif
    while (p < end && skip[*p] != 0) ++p;
    return p;
}

}  // namespace

int CFoldedText::FindAnchored(const unsigned char* t, std::size_t size, std::size_t start,
                              int& matchLen) const {
    const unsigned char* te = t + size;
    // A match takes at least one byte per folded character, so it begins no later than this.
    const unsigned char* scanEnd = te - (m_codes.size() - 1);
    const unsigned char* known = t + start;  // a character start at or before the scan
    for (const unsigned char* p = known; p < scanEnd;) {
        const unsigned char* j = ScanForAnchors(t, p, scanEnd, m_anchors, m_skip);
        if (j == scanEnd) return -1;
        if (j + 1 < te && IsLeadByte932(*j) && !m_anchorTrails.test(j[1])) {
            // Whether j starts a character or not, no match starts there.
            p = j + 1;
            continue;
        }
        // The byte after one that is not a lead byte starts a character; from there (or from the
        // known start) the lead bytes before j pair with the bytes after them, so j starts a
        // character when their number is even. The walk back never passes the last known start,
        // so the whole text is walked back over at most once.
        const unsigned char* q = j;
        while (q > known && IsLeadByte932(q[-1])) --q;
        if ((j - q) % 2 != 0) {
            known = j + 1;  // j is the second byte of a character
            p = j + 1;
            continue;
        }
        known = j;
        int n = 0;
        if (const int len = MatchAt(j, te, n)) {
            matchLen = len;
            return static_cast<int>(j - t);
        }
        p = j + 1;
    }
    return -1;
}

std::size_t CFoldedText::NextAnchor(std::string_view text, std::size_t from) const {
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = t + text.size();
    for (const unsigned char* p = t + std::min(from, text.size()); p < end;) {
        const unsigned char* j = ScanForAnchors(t, p, end, m_anchors, m_skip);
        if (j == end) break;
        if (j + 1 < end && j[1] != 0 && IsLeadByte932(*j) && !m_anchorTrails.test(j[1])) {
            p = j + 1;
            continue;
        }
        return static_cast<std::size_t>(j - t);
    }
    return text.size();
}

bool CFoldedText::MayOccurIn(std::string_view text) const {
    if (!m_pairAnchor) return true;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    const std::size_t len = m_literalLen;
    if (text.size() < len) return false;
    const auto* last = end - len;  // the last place the bytes can begin
    auto holdsAt = [&](const unsigned char* at) {
        return std::equal(m_literal.begin() + 2, m_literal.begin() + len, at + 2);
    };
#if defined(__SSE2__)
    // Sixteen places at a time where the first two bytes begin.
    const __m128i first = _mm_set1_epi8(static_cast<char>(m_literal[0]));
    const __m128i second = _mm_set1_epi8(static_cast<char>(m_literal[1]));
    for (; last - p >= 16; p += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second))));
        for (; mask; mask &= mask - 1) {
            if (holdsAt(p + __builtin_ctz(mask))) return true;
        }
    }
#endif
    for (; p <= last; ++p) {
        if (p[0] == m_literal[0] && p[1] == m_literal[1] && holdsAt(p)) return true;
    }
    return false;
}

namespace {

// Per folded code under the flags 0-15: the one code above 0xFF that reads as it, or 0 when
// none, several, or a kana joined with a mark do. Built once per flags, on first use.
const std::uint16_t* OnlyCodeTable(int flags) {
    flags &= 0x0F;
    static std::array<std::unique_ptr<std::uint16_t[]>, 16> tables;
    static std::array<std::once_flag, 16> once;
    std::call_once(once[static_cast<std::size_t>(flags)], [flags] {
        const std::uint16_t* map = fold_detail::MapTable(flags);
        std::vector<std::uint8_t> readers(65536);  // codes reading as each folded code, up to 2
        auto add = [&](unsigned folded) {
            if (readers[folded] < 2) ++readers[folded];
        };
        auto only = std::make_unique<std::uint16_t[]>(65536);
        for (unsigned b = 0; b < 256; ++b) add(map[b]);  // a lead byte too, at the end of a text
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte932(static_cast<unsigned char>(lead))) continue;
            for (unsigned trail = 0; trail < 256; ++trail) {
                const unsigned code = (lead << 8) | trail;
                add(map[code]);
                if (trail != 0) only[map[code]] = static_cast<std::uint16_t>(code);
            }
        }
        // Kana joined with marks, full-width or half-width, count as further readers.
        for (unsigned code = 0x829F; code <= 0x8396; ++code) {
            for (unsigned char mark = 0x4A; mark <= 0x4B; ++mark) {
                readers[map[fold_detail::JoinMark(code, mark)]] = 2;
            }
        }
        for (unsigned b = 0xA1; b <= 0xDF; ++b) {
            for (unsigned char mark = 0xDE; mark <= 0xDF; ++mark) {
                if (const unsigned v = VoicedFullWidthOf(static_cast<unsigned char>(b), mark))
                    readers[map[v]] = 2;
            }
        }
        for (unsigned c = 0; c < 65536; ++c) {
            if (readers[c] != 1) only[c] = 0;
        }
        tables[static_cast<std::size_t>(flags)] = std::move(only);
    });
    return tables[static_cast<std::size_t>(flags)].get();
}

}  // namespace

unsigned CFoldedText::OnlyCodeOf(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= m_codes.size()) return 0;
    return OnlyCodeTable(m_flags)[m_codes[static_cast<std::size_t>(i)]];
}

void CFoldedText::PrepareSearch() {
    m_prepared = !m_codes.empty();
    m_anchorCount = 0;
    m_pairAnchor = false;
    if (!m_prepared) return;
    m_literalLen = 0;
    for (int i = 0; i < GetCount() && m_literalLen < m_literal.size(); ++i) {
        const unsigned only = OnlyCodeOf(i);
        if (!only) break;
        m_literal[m_literalLen++] = static_cast<unsigned char>(only >> 8);
        m_literal[m_literalLen++] = static_cast<unsigned char>(only & 0xFF);
    }
    m_pairAnchor = m_literalLen >= 2;
    const std::bitset<256> first = StartBytesOf(0);
    // Under the width flag a kana and a voiced or semi-voiced mark after it read as one
    // character. Stepping over such a kana by its own bytes lands on the mark, which is then
    // read alone; that is harmless unless a mark on its own can read as the first character, and
    // then every kana is read as the folding reads it.
    const std::uint16_t target = m_codes[0];
    const bool markFirst =
        (m_flags & 0x01) && (m_map[0x814A] == target || m_map[0x814B] == target ||
                             first.test(0xDE) || first.test(0xDF));
    for (unsigned b = 0; b < 256; ++b) {
        // Half-width kana and the lead bytes of full-width kana may join a following mark.
        const bool kana = (b >= 0xA1 && b <= 0xDF) || b == 0x82 || b == 0x83;
        const bool read = first.test(b) || (markFirst && kana);
        m_skip[b] = read ? 0 : IsLeadByte932(static_cast<unsigned char>(b)) ? 2 : 1;
    }
    // A few start bytes are found faster by a scan for them than by stepping character by
    // character; a character start is told by the lead bytes before it.
    if (!markFirst && first.count() > 0 && first.count() <= 4) {
        std::array<std::uint8_t, 4> bytes{};
        for (unsigned b = 0; b < 256; ++b) {
            if (first.test(b))
                bytes[static_cast<std::size_t>(m_anchorCount++)] = static_cast<std::uint8_t>(b);
        }
        for (std::size_t i = 0; i < m_anchors.size(); ++i) {
            const std::size_t k = i / 16;
            m_anchors[i] = bytes[k < static_cast<std::size_t>(m_anchorCount) ? k : 0];
        }
        // The trail bytes with which an anchor that is a lead byte reads as the first character,
        // alone or joined with a following mark.
        m_anchorTrails.reset();
        for (int k = 0; k < m_anchorCount; ++k) {
            const unsigned lead = bytes[static_cast<std::size_t>(k)];
            if (!IsLeadByte932(static_cast<unsigned char>(lead))) continue;
            for (unsigned trail = 0; trail < 256; ++trail) {
                const unsigned code = (lead << 8) | trail;
                bool reads = m_map[code] == target;
                for (unsigned char mark = 0x4A; mark <= 0x4B && !reads; ++mark) {
                    if (code >= 0x829F && code <= 0x8396)
                        reads = m_map[fold_detail::JoinMark(code, mark)] == target;
                }
                if (reads) m_anchorTrails.set(trail);
            }
        }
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
