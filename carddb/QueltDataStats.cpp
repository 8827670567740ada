// Value statistics of one item over the displayed cards.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "NumberText.h"
#include "QueltData.h"

int CQueltData::GetMaxValueLength(int n) const {
    int best = m_header.GetValueLength(n);
    for (const Quelt* card : m_display) best = std::max(best, card->GetValueLength(n));
    return best;
}

int CQueltData::GetMinValueLength(int n) const {
    int best = m_header.GetValueLength(n);
    for (const Quelt* card : m_display) {
        const int len = card->GetValueLength(n);
        if (len > 0) best = std::min(best, len);
    }
    return best;
}

int CQueltData::GetAverageValueLength(int n) const {
    long long total = 0;
    for (const Quelt* card : m_display) total += card->GetValueLength(n);
    const int nameLength = m_header.GetValueLength(n);
    if (m_display.empty()) return nameLength;
    const long long average = total / static_cast<long long>(m_display.size());
    return static_cast<int>(std::max<long long>(average, nameLength));
}

int CQueltData::GetMaxLineCount(int n) {
    int best = m_header.GetLineCount(n);
    for (const Quelt* card : m_display) best = std::max(best, card->GetLineCount(n));
    m_lineCount = best;
    return best;
}

std::vector<CQueltData::ItemFigures> CQueltData::ComputeItemFigures(const std::vector<int>& items) const {
    const std::size_t count = items.size();
    std::vector<ItemFigures> figures(count);
    std::vector<long long> totals(count, 0);
    for (std::size_t k = 0; k < count; ++k) {
        const int n = items[k];
        figures[k].maxLength = figures[k].minLength = m_header.GetValueLength(n);
        figures[k].maxLineCount = m_header.GetLineCount(n);
    }
    std::size_t i = 0;
    for (const Quelt* card : m_display) {
        PrefetchCards(m_display, i++);
        for (std::size_t k = 0; k < count; ++k) {
            const std::string_view v = card->ValueView(items[k]);
            const int len = static_cast<int>(v.size());
            ItemFigures& f = figures[k];
            f.maxLength = std::max(f.maxLength, len);
            if (len > 0) f.minLength = std::min(f.minLength, len);
            totals[k] += len;
            int lines = 1;
            for (const char* p = v.data(), *end = p + v.size();
                 (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))); ++p)
                ++lines;
            f.maxLineCount = std::max(f.maxLineCount, lines);
        }
    }
    for (std::size_t k = 0; k < count; ++k) {
        const int nameLength = m_header.GetValueLength(items[k]);
        figures[k].averageLength =
            m_display.empty() ? nameLength
                              : static_cast<int>(std::max<long long>(totals[k] / static_cast<long long>(m_display.size()), nameLength));
    }
    return figures;
}

int CQueltData::IsNumericItem(int n) const {
    // Empty values say nothing either way; at least one value must be a number.
    int numbers = 0;
    for (const Quelt* card : m_display) {
        const char* v = card->GetValue(n);
        if (!*v) continue;
        if (!IsNumberText(v) || std::strchr(v, ',')) return 0;
        ++numbers;
    }
    return numbers > 0 ? 1 : 0;
}
