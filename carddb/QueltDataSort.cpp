// Sorting the cards by the sort keys, and the linear search for a card by a value.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "Codec932.h"
#include "FoldedText.h"
#include "HostServices.h"
#include "NumberText.h"
#include "QueltData.h"
#include "TextFold.h"

namespace {

enum SortMode { kTextAscending = 0, kNumberAscending = 1, kTextDescending = 2, kNumberDescending = 3 };

int Sign(double a, double b) { return (a > b) - (a < b); }

// What one sort key compares, computed once per card before the sort: the folded codes of
// each card's value (text keys) or its number (number keys); mark keys read the cards.
struct KeyColumn {
    enum Kind { Mark, Text, Number } kind = Mark;
    bool descending = false;
    std::vector<std::uint32_t> offsets;  // card i's codes are codes[offsets[i], offsets[i + 1])
    std::vector<std::uint16_t> codes;
    std::vector<double> numbers;

    int CompareText(std::uint32_t a, std::uint32_t b) const {
        const std::uint16_t* pa = codes.data() + offsets[a];
        const std::uint16_t* ea = codes.data() + offsets[a + 1];
        const std::uint16_t* pb = codes.data() + offsets[b];
        const std::uint16_t* eb = codes.data() + offsets[b + 1];
        for (; pa < ea && pb < eb; ++pa, ++pb) {
            if (*pa != *pb) return *pa < *pb ? -1 : 1;
        }
        // A text that ends first sorts first.
        return (pa < ea) - (pb < eb);
    }
};

}  // namespace

void CQueltData::SortByItem(int item, int mode) {
    m_sortKeys.RemoveAll();
    m_sortKeys.Add(new CQueltSort(item, mode));
    Sort();
}

BOOL CQueltData::SetSortKeys(const CQueltSortArray& keys) {
    const CQueltSortArray given(keys);  // the keys may be this data's own
    m_sortKeys.RemoveAll();
    const int items = GetItemCount();
    for (const auto& key : given) {
        // An item equal to the item count is the mark key.
        if (key->SortItem < 0 || key->SortItem > items) {
            AfxMessageBox(SJ("現在は存在しない項目が整列指定項目に見つかりました。項目がQUELT以外で編集された可能性があります。"));
            return FALSE;
        }
        m_sortKeys.Add(new CQueltSort(*key));
    }
    Sort();
    return TRUE;
}

int CQueltData::CompareCards(const Quelt& a, const Quelt& b) const {
    const int items = GetItemCount();
    for (const auto& key : m_sortKeys) {
        const int item = key->SortItem;
        const int mode = key->SortMode;
        if (mode < kTextAscending || mode > kNumberDescending) continue;  // compares equal
        int c = 0;
        if (item == items) {
            c = (a.IsMarked() > b.IsMarked()) - (a.IsMarked() < b.IsMarked());
            if (mode == kTextDescending || mode == kNumberDescending) c = -c;
        } else if (mode == kTextAscending || mode == kTextDescending) {
            c = CompareFolded(ValueOf(a, item).data(), ValueOf(b, item).data(), m_foldFlags);
            if (mode == kTextDescending) c = -c;
        } else {
            c = Sign(ParseNumber(ValueOf(a, item).data()), ParseNumber(ValueOf(b, item).data()));
            if (mode == kNumberDescending) c = -c;
        }
        if (c != 0) return c;
    }
    return (a.GetSerial() > b.GetSerial()) - (a.GetSerial() < b.GetSerial());
}

void CQueltData::Sort() {
    const int items = GetItemCount();
    for (const auto& key : m_sortKeys) {
        if (key->SortItem >= 0 && key->SortItem < items && m_header.GetItemProperty(key->SortItem).IsComputed()) {
            RecalculateFrom(0);
            break;
        }
    }

    // The shown cards are numbered in display order and the hidden ones after them in file
    // order: equal cards keep the order the user saw, and hidden ones a fixed order.
    for (Quelt* card : m_all) card->SetSerial(-1);
    int serial = 0;
    for (Quelt* card : m_display) card->SetSerial(serial++);
    for (Quelt* card : m_all) {
        if (card->GetSerial() < 0) card->SetSerial(serial++);
    }

    const std::size_t n = m_all.size();
    if (n < 2) {
        RebuildDisplayList();
        return;
    }

    std::vector<KeyColumn> columns;
    bool compact = true;  // the folded texts fit the 32-bit offsets
    CFoldedText folded;
    for (const auto& key : m_sortKeys) {
        const int item = key->SortItem;
        const int mode = key->SortMode;
        if (mode < kTextAscending || mode > kNumberDescending) continue;  // compares equal
        KeyColumn col;
        col.descending = mode == kTextDescending || mode == kNumberDescending;
        if (item == items) {
            col.kind = KeyColumn::Mark;
        } else if (mode == kTextAscending || mode == kTextDescending) {
            col.kind = KeyColumn::Text;
            col.offsets.reserve(n + 1);
            for (const Quelt* card : m_all) {
                col.offsets.push_back(static_cast<std::uint32_t>(col.codes.size()));
                folded.Assign(ValueOf(*card, item), m_foldFlags);
                col.codes.insert(col.codes.end(), folded.Codes().begin(), folded.Codes().end());
                if (col.codes.size() > std::numeric_limits<std::uint32_t>::max()) compact = false;
                if (!compact) break;
            }
            col.offsets.push_back(static_cast<std::uint32_t>(col.codes.size()));
        } else {
            col.kind = KeyColumn::Number;
            col.numbers.reserve(n);
            for (const Quelt* card : m_all) col.numbers.push_back(ParseNumber(ValueOf(*card, item).data()));
        }
        if (!compact) break;
        columns.push_back(std::move(col));
    }

    std::vector<Quelt*> sorted(m_all);
    if (compact) {
        std::vector<int> serials(n);
        std::vector<std::uint32_t> order(n);
        for (std::size_t i = 0; i < n; ++i) {
            serials[i] = m_all[i]->GetSerial();
            order[i] = static_cast<std::uint32_t>(i);
        }
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            for (const KeyColumn& col : columns) {
                int c = 0;
                switch (col.kind) {
                    case KeyColumn::Mark: {
                        const int ma = m_all[a]->IsMarked(), mb = m_all[b]->IsMarked();
                        c = (ma > mb) - (ma < mb);
                        break;
                    }
                    case KeyColumn::Text:
                        c = col.CompareText(a, b);
                        break;
                    case KeyColumn::Number:
                        c = Sign(col.numbers[a], col.numbers[b]);
                        break;
                }
                if (c != 0) return col.descending ? c > 0 : c < 0;
            }
            return serials[a] < serials[b];
        });
        for (std::size_t i = 0; i < n; ++i) sorted[i] = m_all[order[i]];
    } else {
        columns.clear();
        std::sort(sorted.begin(), sorted.end(), [this](const Quelt* a, const Quelt* b) { return CompareCards(*a, *b) < 0; });
    }
    m_all.swap(sorted);
    AllCardChanged();
    RebuildDisplayList();
}

int CQueltData::FindCardByValue(int item, LPCTSTR text) const {
    const std::string_view key = text ? text : "";
    const int n = DisplayCardCount();
    for (int i = 0; i < n; ++i) {
        if (ValueOf(*m_display[static_cast<std::size_t>(i)], item) == key) return i;
    }
    return -1;
}
