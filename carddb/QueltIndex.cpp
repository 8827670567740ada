#include "QueltIndex.h"

#include <algorithm>

#include "QueltData.h"

namespace {

int CompareKeys(std::string_view a, std::string_view b) { return CompareCodes932(a, b, false); }

}  // namespace

void CQueltIndex::Build(const CQueltData* source, int item, int options) {
    Clear();
    m_source = source;
    m_item = item;
    m_options = options;
    if (!source) return;
    m_builtAt = source->GetChangeCount();
    const int n = source->DisplayCardCount();
    m_entries.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Quelt* card = source->CardAt(i);
        const std::string_view value =
            item >= 0 && item < card->GetCount() ? card->ValueView(item) : std::string_view();
        if (!m_entries.empty() && m_entries.back().m_key.View() == value) continue;
        m_entries.emplace_back(CString(value), i);
    }
    std::sort(m_entries.begin(), m_entries.end(), [](const CQueltIndexItem& a, const CQueltIndexItem& b) {
        const int c = CompareKeys(a.m_key.View(), b.m_key.View());
        return c != 0 ? c < 0 : a.m_card < b.m_card;
    });
}

int CQueltIndex::Find(LPCTSTR text) const {
    if (!m_source) return -1;
    const std::string_view key = text ? text : "";
    if (IsStale()) return m_source->FindCardByValue(m_item, key.data());
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key, [](const CQueltIndexItem& e, std::string_view k) {
        return CompareKeys(e.m_key.View(), k) < 0;
    });
    if (it == m_entries.end() || it->m_key.View() != key) return -1;
    return it->m_card;
}

void CQueltIndex::Clear() {
    m_entries.clear();
    m_source = nullptr;
    m_item = -1;
    m_options = 0;
    m_builtAt = 0;
}

BOOL CQueltIndex::IsStale() const { return m_source && m_source->GetChangeCount() != m_builtAt; }
