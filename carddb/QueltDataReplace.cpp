// Replacing values across cards: text in an item (plainly or by a pattern), values equal to a
// text (one text, or a table of them in turn), an item's values rewritten by a function, and
// doubled quotes in every value.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Mbcs.h"
#include "PassDisplay.h"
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

// The value with each pair of double quotes, from left to right, made one; false when it has
// no pair. A quote is never a trail byte, so bytes can be compared.
bool CollapsePairs(std::string_view s, std::string& out) {
    if (s.find("\"\"") == std::string_view::npos) return false;
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        if (s[i] == '"' && i + 1 < s.size() && s[i + 1] == '"') ++i;
    }
    return true;
}

// New values made by a pass that only reads the cards, in one buffer until they are stored.
class PendingValues {
public:
    void Add(int card, int item, std::string_view text) {
        m_changes.push_back({card, item, m_texts.size()});
        m_texts.append(text);
        m_texts += '\0';
    }
    int Count() const { return static_cast<int>(m_changes.size()); }
    // The pass could not make its values (a pattern error): nothing is stored.
    void Fail() { m_failed = true; }
    bool Failed() const { return m_failed; }
    // Stores every value, in the order made, into writable(card) (which gives the card at a
    // display index or an AllCard position as the pass counted), letting the window repaint
    // between the stores.
    template <class Writable>
    void Store(Writable writable, CPassDisplay& display) const {
        for (std::size_t k = 0; k < m_changes.size(); ++k) {
            const Change& c = m_changes[k];
            writable(c.card)->SetValue(c.item, m_texts.data() + c.at);
            if ((k & 255) == 255) display.Step();
        }
    }

private:
    struct Change {
        int card;
        int item;
        std::size_t at;  // in m_texts
    };
    std::vector<Change> m_changes;
    std::string m_texts;
    bool m_failed = false;
};

// Whether a pass that reads cards one after another should look at the cancel flag at this one.
bool Stopped(int k, const std::atomic<bool>& stop) {
    return (k & 1023) == 0 && stop.load(std::memory_order_relaxed);
}

// Whether a pass stores after its hook ran: a hook that answers FALSE keeps the cards as they
// are; an empty hook stores.
bool StoreAfter(const std::function<void()>& beforeStore) {
    if (beforeStore) beforeStore();
    return true;
}
bool StoreAfter(const std::function<BOOL()>& beforeStore) { return !beforeStore || beforeStore(); }

// Makes the new values with make(stop, pending) over this many cards, then, when some value
// changes, calls beforeStore and stores them through writable (unless beforeStore answers
// FALSE). The values changed; -1 when the user cancelled or make failed (nothing stored or
// called).
template <class Make, class Writable, class Before>
int MakeThenStore(CQueltData& data, std::size_t cards, Make make, Writable writable, const Before& beforeStore) {
    PendingValues pending;
    CPassDisplay display = data.LongPass(cards);
    if (!display.RunAside([&](const std::atomic<bool>& stop) { make(stop, pending); }, true)) return -1;
    if (pending.Failed()) return -1;
    if (pending.Count() == 0) return 0;
    if (!StoreAfter(beforeStore)) return pending.Count();
    pending.Store(writable, display);
    data.NoteChanged();
    return pending.Count();
}

// Every value of every card of AllCard given to rewrite(value, out), which returns whether the
// value changes. beforeStore runs once right before the first store. The values changed; -1
// when the user cancelled.
template <class Rewrite>
int RewriteEveryValue(CQueltData& data, Rewrite rewrite, const std::function<void()>& beforeStore) {
    const int n = data.GetAllCardCount();
    return MakeThenStore(
        data, static_cast<std::size_t>(n),
        [&](const std::atomic<bool>& stop, PendingValues& pending) {
            std::string out;
            for (int pos = 0; pos < n; ++pos) {
                if (Stopped(pos, stop)) return;
                const Quelt* card = data.GetAllCard(pos);
                for (int i = 0; i < card->GetCount(); ++i) {
                    if (rewrite(card->ValueView(i), out) && out != card->ValueView(i)) pending.Add(pos, i, out);
                }
            }
        },
        [&data](int pos) { return data.WritableAllCard(pos); }, beforeStore);
}

// The item's value of the listed cards (null: every displayed card) given to
// rewrite(index, value, out) as RewriteItem does.
int RewriteListed(CQueltData& data, int item, const CUIntArray* cards, const CQueltData::ValueRewrite& rewrite,
                  const std::function<void()>& beforeStore) {
    return MakeThenStore(
        data, cards ? static_cast<std::size_t>(cards->GetSize()) : static_cast<std::size_t>(data.DisplayCardCount()),
        [&](const std::atomic<bool>& stop, PendingValues& pending) {
            std::string out;
            const std::vector<int> listed = ListedCards(data, cards);
            for (std::size_t k = 0; k < listed.size(); ++k) {
                if (Stopped(static_cast<int>(k), stop)) return;
                const int index = listed[k];
                const Quelt* card = data.CardAt(index);
                if (item < 0 || item >= card->GetCount()) continue;
                const std::string_view value = card->ValueView(item);
                if (rewrite(index, value, out) && out != value) pending.Add(index, item, out);
            }
        },
        [&data](int index) { return data.WritableCardAt(index); }, beforeStore);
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
    if (regExp) {
        m_regExp.SetPattern(search);
        m_regExp.SetGlobal(TRUE);
        m_regExp.SetIgnoreCase((m_foldFlags & 0x02) != 0);
    }
    const std::vector<int> listed = ListedCards(*this, cards);
    // Every new value of every item is made before any is stored, so that a failing pattern
    // changes nothing.
    return MakeThenStore(
        *this, listed.size() * static_cast<std::size_t>(items.GetSize()),
        [&](const std::atomic<bool>& stop, PendingValues& pending) {
            std::string out;
            int k = 0;
            for (UINT one : items) {
                const int item = static_cast<int>(one);
                for (int index : listed) {
                    if (Stopped(k++, stop)) return;
                    const Quelt* card = CardAt(index);
                    if (item < 0 || item >= card->GetCount()) continue;
                    const std::string_view value = card->ValueView(item);
                    if (regExp) {
                        const CString result = m_regExp.Replace(CString(value), replacement);
                        if (TakeRegExpError()) {
                            pending.Fail();
                            return;
                        }
                        if (result.View() != value) pending.Add(index, item, result.View());
                    } else if (ReplacePlain(value, search.View(), replacement.View(), out)) {
                        pending.Add(index, item, out);
                    }
                }
            }
        },
        [this](int index) { return WritableCardAt(index); }, beforeStore);
}

int CQueltData::ReplaceEqualValues(int item, const CString& oldText, const CString& newText,
                                   const CUIntArray* cards, BOOL store) {
    if (oldText == newText) return 0;
    if (!store) {
        int count = 0;
        for (int index : ListedCards(*this, cards)) {
            const Quelt* card = CardAt(index);
            if (item >= 0 && item < card->GetCount() && card->ValueView(item) == oldText.View()) ++count;
        }
        return count;
    }
    return RewriteListed(
        *this, item, cards,
        [&](int, std::string_view value, std::string& out) {
            if (value != oldText.View()) return false;
            out.assign(newText.View());
            return true;
        },
        {});
}

int CQueltData::CollapseDoubledQuotes(const std::function<void()>& beforeStore) {
    return RewriteEveryValue(*this, CollapseQuotes, beforeStore) < 0 ? -1 : GetAllCardCount();
}

int CQueltData::CollapseQuotePairs(const std::function<void()>& beforeStore) {
    return RewriteEveryValue(*this, CollapsePairs, beforeStore);
}

int CQueltData::RewriteItem(int item, const CUIntArray* cards, const ValueRewrite& rewrite,
                            const std::function<void()>& beforeStore) {
    return RewriteListed(*this, item, cards, rewrite, beforeStore);
}

long long CQueltData::ReplaceEqualValuesInTurn(int item, const std::vector<std::pair<CString, CString>>& table,
                                               const std::function<void()>& beforeStore) {
    return ReplaceEqualValuesInTurn(std::vector<int>{item}, table, beforeStore);
}

long long CQueltData::ReplaceEqualValuesInTurn(const std::vector<int>& items,
                                               const std::vector<std::pair<CString, CString>>& table,
                                               const std::function<void()>& beforeStore) {
    long long count = 0;
    const int n = DisplayCardCount();
    const int stored = MakeThenStore(
        *this, static_cast<std::size_t>(n) * items.size(),
        [&](const std::atomic<bool>& stop, PendingValues& pending) {
            // Where each old text stands in the table, in table order. A pair whose texts are
            // equal changes nothing, as ReplaceEqualValues does nothing for it.
            std::unordered_map<std::string_view, std::vector<int>> positions;
            for (int k = 0; k < static_cast<int>(table.size()); ++k) {
                const auto& [oldText, newText] = table[static_cast<std::size_t>(k)];
                if (oldText != newText) positions[oldText.View()].push_back(k);
            }
            if (positions.empty()) return;
            // A value goes through the table once: from the last pair that replaced it, the first
            // later pair whose old text is the value now replaces it again. Values met before take
            // the same road, so it is walked once per distinct value found in the table.
            struct Road {
                int last;      // the pair that gives the final value
                int replaced;  // how many pairs replaced the value on its way
            };
            std::unordered_map<std::string_view, Road> roads;
            const auto walk = [&](std::string_view value) {
                Road road{-1, 0};
                for (;;) {
                    const auto at = positions.find(value);
                    if (at == positions.end()) break;
                    const std::vector<int>& list = at->second;
                    const auto next = std::upper_bound(list.begin(), list.end(), road.last);
                    if (next == list.end()) break;
                    road.last = *next;
                    ++road.replaced;
                    value = table[static_cast<std::size_t>(road.last)].second.View();
                }
                return road;
            };
            // The items are distinct, so one item's new values change nothing another meets.
            for (int item : items) {
                for (int index = 0; index < n; ++index) {
                    if (Stopped(index, stop)) return;
                    const Quelt* card = CardAt(index);
                    if (item < 0 || item >= card->GetCount()) continue;
                    const std::string_view value = card->ValueView(item);
                    if (!positions.count(value)) continue;
                    auto found = roads.find(value);
                    if (found == roads.end()) found = roads.emplace(value, walk(value)).first;
                    const Road& road = found->second;
                    count += road.replaced;
                    // A road may lead back to the value it began with: counted, but nothing to
                    // store.
                    const std::string_view last = table[static_cast<std::size_t>(road.last)].second.View();
                    if (last != value) pending.Add(index, item, last);
                }
            }
        },
        [this](int index) { return WritableCardAt(index); }, beforeStore);
    return stored < 0 ? -1 : count;
}
