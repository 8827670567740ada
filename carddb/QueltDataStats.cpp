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

namespace {
// The average length the card form's widths use: the total over one more than the displayed
// cards, or the item name's length when that is larger.
int AverageLength(long long total, std::size_t displayed, int nameLength) {
    return static_cast<int>(std::max<long long>(total / (static_cast<long long>(displayed) + 1), nameLength));
}
}  // namespace

int CQueltData::GetAverageValueLength(int n) const {
    long long total = 0;
    for (const Quelt* card : m_display) total += card->GetValueLength(n);
    return AverageLength(total, m_display.size(), m_header.GetValueLength(n));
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
    for (std::size_t k = 0; k < count; ++k)
        figures[k].averageLength = AverageLength(totals[k], m_display.size(), m_header.GetValueLength(items[k]));
    return figures;
}

int CQueltData::IsNumericItem(int n) const {
    // Every displayed value that is not empty is a number without digit grouping, and at least
    // one is. Empty values say nothing either way: the search form and the upload offer the
    // number comparisons for an item of numbers with some left blank.
    int numbers = 0;
    for (const Quelt* card : m_display) {
        const char* v = card->GetValue(n);
        if (!*v) continue;
        if (!IsNumberText(v) || std::strchr(v, ',')) return 0;
        ++numbers;
    }
    return numbers > 0 ? 1 : 0;
}
