// Find: whether a card matches the find condition, stepping from match to match over the
// displayed cards, and searching inside one value.
#include <algorithm>

#include "Codec932.h"
#include "Mbcs.h"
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
    }
    for (; m_findItemPos >= 0 && m_findItemPos < count; m_findItemPos += step) {
        const std::string_view value = ValueOf(card, static_cast<int>(m_findItems[m_findItemPos]));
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

int CQueltData::FindNext(int displayIndex, BOOL first) {
    ClearMatchError();
    m_foundStart = m_foundEnd = -1;
    const int n = DisplayCardCount();
    for (int i = std::max(displayIndex, 0); i < n; ++i) {
        const BOOL fresh = i == displayIndex ? first : TRUE;
        if (MatchCardAt(i, fresh, 1)) return i;
        if (HasMatchError()) return -1;
    }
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
