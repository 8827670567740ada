// Value statistics of one item over the displayed cards.
#include <algorithm>
#include <cstring>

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

int CQueltData::IsNumericItem(int n) const {
    if (m_display.empty()) return 0;
    for (const Quelt* card : m_display) {
        const char* v = card->GetValue(n);
        if (!IsNumberText(v) || std::strchr(v, ',')) return 0;
    }
    return 1;
}
