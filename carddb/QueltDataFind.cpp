// Find: whether a card matches the find condition, stepping from match to match over the
// displayed cards, and searching inside one value.
#include <algorithm>
#include <atomic>
#include <climits>
#include <vector>

#include "Codec932.h"
#include "Mbcs.h"
#include "Parallel.h"
#include "QueltData.h"
#include "TextFold.h"

void CQueltData::ClearMatchError() {
    if (m_matchStatus == RegExpStatus::Ok) return;
    m_matchStatus = RegExpStatus::Ok;
    m_matchErrorText.Empty();
}

BOOL CQueltData::TakeRegExpError() {
    const RegExpStatus status = m_regExp.GetStatus();
    if (status == RegExpStatus::Ok) return FALSE;
    m_matchStatus = status;
    m_matchErrorText = m_regExp.GetErrorText();
    return TRUE;
}

void CQueltData::SplitSearchWords(const CString& text, CStringArray& words, CUIntArray& operators) {
    CPreparedFind::SplitWords(text, words, operators);
}

BOOL CQueltData::MatchCard(const Quelt& card, BOOL fresh, int step) {
    ClearMatchError();
    switch (m_findMark) {
        case kMarkOnlyMarked:
            if (!card.IsMarked()) return FALSE;
            break;
        case kMarkOnlyUnmarked:
            if (card.IsMarked()) return FALSE;
            break;
        case kMarkMarkedMatch:
            if (card.IsMarked()) {
                m_findItemPos = -1;
                return TRUE;
            }
            break;
        case kMarkUnmarkedMatch:
            if (!card.IsMarked()) {
                m_findItemPos = -1;
                return TRUE;
            }
            break;
        default:
            break;
    }
    if (m_findText.IsEmpty() && m_findType != kFindEqual && m_findType != kFindNotEqual)
        return FALSE;

    const int count = m_findItems.GetSize();
    if (fresh) {
        m_findItemPos = step > 0 ? 0 : count - 1;
    } else {
        m_findItemPos += step;
    }
    if (m_findType == kFindRegExp) {
        m_regExp.SetPattern(m_findText);
        m_regExp.SetGlobal(TRUE);
        m_regExp.SetIgnoreCase((m_foldFlags & 0x02) != 0);
    } else {
        m_prepared.Prepare(m_findType, m_findText, m_foldFlags);
        if (fresh && !m_prepared.MayMatchCard(card, m_findItems)) {
            // Where the walk over the items would have ended.
            m_findItemPos = step > 0 ? count : -1;
            return FALSE;
        }
    }
    // The values a search passes over without testing them: those that cannot match.
    const std::uint64_t may =
        m_findType == kFindRegExp ? ~std::uint64_t{0} : m_prepared.MayMatchValues(card);
    for (; m_findItemPos >= 0 && m_findItemPos < count; m_findItemPos += step) {
        const UINT item = m_findItems[m_findItemPos];
        if (item < 64 && !((may >> item) & 1)) continue;
        const std::string_view value = ValueOf(card, static_cast<int>(item));
        if (m_findType == kFindRegExp) {
            const BOOL hit = m_regExp.Test(CString(value));
            if (TakeRegExpError()) return FALSE;
            if (hit) return TRUE;
        } else if (m_prepared.Match(value, m_foundStart, m_foundEnd)) {
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CQueltData::MatchCardAt(int displayIndex, BOOL fresh, int step) {
    return MatchCard(*CardAt(displayIndex), fresh, step);
}

namespace {

// The cards FindNext tries on the calling thread before it searches the rest on all cores: a
// search that finds its next card soon (the common case when stepping from match to match)
// pays no thread start.
constexpr int kFindAlone = 16384;
// Cards per task of a search on all cores.
constexpr int kFindBlock = 8192;
// How often a task looks whether an earlier card has matched already.
constexpr int kFindCheck = 256;

}  // namespace

int CQueltData::FindNext(int displayIndex, BOOL first) {
    ClearMatchError();
    m_foundStart = m_foundEnd = -1;
    const int n = DisplayCardCount();
    const int from = std::max(displayIndex, 0);
    const int alone = m_findType == kFindRegExp || n - from <= kFindAlone ? n : from + kFindAlone;
    for (int i = from; i < alone; ++i) {
        PrefetchCards(m_display, static_cast<std::size_t>(i));
        const BOOL fresh = i == displayIndex ? first : TRUE;
        if (MatchCardAt(i, fresh, 1)) return i;
        if (HasMatchError()) return -1;
    }
    if (alone >= n) return -1;

    // The rest in blocks on all cores. Every block stops at its first match and skips the cards
    // after a match found earlier; the first match in display order is then matched again here,
    // so that the item, the stretch and the rest of the state are the ones a search card by card
    // leaves. Without a match the last card searched is matched again for the same reason.
    m_prepared.Prepare(m_findType, m_findText, m_foldFlags);
    const std::size_t blocks = static_cast<std::size_t>((n - alone + kFindBlock - 1) / kFindBlock);
    std::atomic<int> found{INT_MAX};
    std::vector<int> lastSearched(blocks, -1);
    RunParallel(blocks, [&](std::size_t b) {
        const int begin = alone + static_cast<int>(b) * kFindBlock;
        const int end = std::min(n, begin + kFindBlock);
        for (int i = begin; i < end; ++i) {
            if ((i - begin) % kFindCheck == 0 && found.load(std::memory_order_relaxed) < i) return;
            PrefetchCards(m_display, static_cast<std::size_t>(i));
            switch (m_prepared.TestCard(*m_display[static_cast<std::size_t>(i)], m_findItems,
                                        m_findMark)) {
                case CPreparedFind::CardOutcome::Passed:
                    break;
                case CPreparedFind::CardOutcome::NoMatch:
                    lastSearched[b] = i;
                    break;
                default: {
                    int seen = found.load(std::memory_order_relaxed);
                    while (i < seen && !found.compare_exchange_weak(seen, i)) {
                    }
                    return;
                }
            }
        }
    });
    const int match = found.load();
    if (match != INT_MAX) {
        MatchCardAt(match, TRUE, 1);
        return match;
    }
    const int last = *std::max_element(lastSearched.begin(), lastSearched.end());
    if (last >= 0) MatchCardAt(last, TRUE, 1);
    return -1;
}

int CQueltData::FindPrevious(int displayIndex) {
    ClearMatchError();
    m_foundStart = m_foundEnd = -1;
    for (int i = std::min(displayIndex, DisplayCardCount() - 1); i >= 0; --i) {
        if (MatchCardAt(i, i != displayIndex, -1)) return i;
        if (HasMatchError()) return -1;
    }
    return -1;
}

namespace {

// The first character start at or after the offset (an offset on a trail byte moves on).
int AlignToChar(std::string_view s, int offset) {
    int i = 0;
    while (i < offset && i < static_cast<int>(s.size()))
        i += CharLen932(s.data() + i, static_cast<int>(s.size()) - i);
    return i;
}

}  // namespace

BOOL CQueltData::FindInItemForward(int displayIndex, int offset) {
    if (m_findItems.IsEmpty() || m_findText.IsEmpty()) return FALSE;
    const CString value(ValueOf(*CardAt(displayIndex), static_cast<int>(m_findItems[0])));
    const int start = AlignToChar(value.View(), std::max(offset, 0));
    if (start >= value.GetLength()) return FALSE;
    int len = 0;
    const int at = FindFoldedStr(value, m_findText, m_foldFlags, len, start);
    if (at < 0) return FALSE;
    m_foundStart = at;
    m_foundEnd = at + len;
    return TRUE;
}

BOOL CQueltData::FindInItemBackward(int displayIndex, int offset) {
    if (m_findItems.IsEmpty() || m_findText.IsEmpty()) return FALSE;
    const std::string_view whole = ValueOf(*CardAt(displayIndex), static_cast<int>(m_findItems[0]));
    // Only the whole characters before the offset are searched.
    int end = 0;
    const int limit = std::clamp(offset, 0, static_cast<int>(whole.size()));
    while (end < limit) {
        const int n = CharLen932(whole.data() + end, static_cast<int>(whole.size()) - end);
        if (end + n > limit) break;
        end += n;
    }
    const CString part(whole.substr(0, static_cast<std::size_t>(end)));
    int found = -1, foundLen = 0;
    for (int start = 0; start < end;) {
        int len = 0;
        const int at = FindFoldedStr(part, m_findText, m_foldFlags, len, start);
        if (at < 0) break;
        found = at;
        foundLen = len;
        // The next try starts one character after this occurrence's start.
        start = at + CharLen932(part.GetString() + at, end - at);
    }
    if (found < 0) return FALSE;
    m_foundStart = found;
    m_foundEnd = found + foundLen;
    return TRUE;
}
