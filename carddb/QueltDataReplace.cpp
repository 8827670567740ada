// Replacing values across cards: text in an item (plainly or by a pattern), values equal to a
// text, and runs of doubled quotes in every value.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Mbcs.h"
#include "QueltData.h"

namespace {

// The display indexes a replace works on: the listed ones (each once, those out of range left
// out) or every displayed card.
std::vector<int> ListedCards(const CQueltData& data, const CUIntArray* cards) {
    std::vector<int> out;
    const int n = data.DisplayCardCount();
    if (!cards) {
        out.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) out.push_back(i);
        return out;
    }
    std::vector<char> seen(static_cast<std::size_t>(n));
    for (UINT index : *cards) {
        if (index >= static_cast<UINT>(n) || seen[index]) continue;
        seen[index] = 1;
        out.push_back(static_cast<int>(index));
    }
    return out;
}

// Every occurrence of the search text that starts and ends on a character boundary of the
// value, from left to right without overlap, replaced; false when there is none.
bool ReplacePlain(std::string_view value, std::string_view search, std::string_view replacement,
                  std::string& out) {
    if (search.empty() || value.find(search) == std::string_view::npos) return false;
    out.clear();
    bool any = false;
    std::size_t last = 0;
    for (std::size_t i = 0; i < value.size();) {
        if (value.compare(i, search.size(), search) == 0) {
            std::size_t end = i;
            while (end < i + search.size())
                end += static_cast<std::size_t>(
                    CharLen932(value.data() + end, static_cast<int>(value.size() - end)));
            if (end == i + search.size()) {
                out.append(value.substr(last, i - last));
                out.append(replacement);
                i = last = end;
                any = true;
                continue;
            }
        }
        i += static_cast<std::size_t>(
            CharLen932(value.data() + i, static_cast<int>(value.size() - i)));
    }
    if (!any) return false;
    out.append(value.substr(last));
    return true;
}

// The byte length of the character at i as the regular expression reads code page 932: a lead
// byte followed by a trail byte is one character, a lead byte without one stands alone.
std::size_t CharLenStrict(std::string_view s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (IsLeadByte932(c) && i + 1 < s.size() &&
        IsTrailByte932(static_cast<unsigned char>(s[i + 1])))
        return 2;
    return 1;
}

// The value with every run of double quotes that is followed by a character (other than a line
// feed) made one double quote; a run of two or more before a line feed or at the end becomes
// two. This is the global replace of the pattern ""*(.) by "$1. False when nothing changes.
bool CollapseQuotes(std::string_view s, std::string& out) {
    if (s.find('"') == std::string_view::npos) return false;
    out.clear();
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '"') {
            const std::size_t n = CharLenStrict(s, i);
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && s[j] == '"') ++j;
        if (j < s.size() && s[j] != '\n') {
            const std::size_t n = CharLenStrict(s, j);
            out += '"';
            out.append(s.substr(j, n));
            i = j + n;
        } else {
            out.append(j - i >= 2 ? "\"\"" : "\"");
            i = j;
        }
    }
    return out != s;
}

}  // namespace

int CQueltData::ReplaceInItem(int item, const CString& search, const CString& replacement,
                              BOOL regExp, const CUIntArray* cards, BOOL store) {
    CUIntArray items;
    items.Add(static_cast<UINT>(item));
    return ReplaceInItems(items, search, replacement, regExp, cards, [store] { return store; });
}

int CQueltData::ReplaceInItems(const CUIntArray& items, const CString& search,
                               const CString& replacement, BOOL regExp, const CUIntArray* cards,
                               const std::function<BOOL()>& beforeStore) {
    ClearMatchError();
    const std::vector<int> listed = ListedCards(*this, cards);
    // Every new value is made before any is stored, so that a failing pattern changes nothing.
    struct Change {
        int index;
        int item;
        CString value;
    };
    std::vector<Change> changes;
    if (regExp) {
        m_regExp.SetPattern(search);
        m_regExp.SetGlobal(TRUE);
        m_regExp.SetIgnoreCase((m_foldFlags & 0x02) != 0);
    }
    std::string out;
    for (UINT one : items) {
        const int item = static_cast<int>(one);
        for (int index : listed) {
            const Quelt* card = CardAt(index);
            if (item < 0 || item >= card->GetCount()) continue;
            if (regExp) {
                const CString value(card->ValueView(item));
                CString result = m_regExp.Replace(value, replacement);
                if (TakeRegExpError()) return -1;
                if (result != value) changes.push_back({index, item, std::move(result)});
            } else if (ReplacePlain(card->ValueView(item), search.View(), replacement.View(), out)) {
                changes.push_back({index, item, CString(out)});
            }
        }
    }
    if (!changes.empty() && (!beforeStore || beforeStore())) {
        for (Change& c : changes) WritableCardAt(c.index)->SetValue(c.item, c.value);
        NoteChanged();
    }
    return static_cast<int>(changes.size());
}

int CQueltData::ReplaceEqualValues(int item, const CString& oldText, const CString& newText,
                                   const CUIntArray* cards, BOOL store) {
    if (oldText == newText) return 0;
    int count = 0;
    for (int index : ListedCards(*this, cards)) {
        const Quelt* card = CardAt(index);
        if (item < 0 || item >= card->GetCount() || card->ValueView(item) != oldText.View())
            continue;
        if (store) WritableCardAt(index)->SetValue(item, newText);
        ++count;
    }
    if (store && count > 0) NoteChanged();
    return count;
}

int CQueltData::CollapseDoubledQuotes() {
    std::string out;
    bool changed = false;
    for (int pos = 0; pos < GetAllCardCount(); ++pos) {
        const Quelt* card = GetAllCard(pos);
        for (int i = 0; i < card->GetCount(); ++i) {
            if (CollapseQuotes(card->ValueView(i), out)) {
                WritableAllCard(pos)->SetValue(i, CString(out));
                card = GetAllCard(pos);
                changed = true;
            }
        }
    }
    if (changed) NoteChanged();
    return GetAllCardCount();
}
