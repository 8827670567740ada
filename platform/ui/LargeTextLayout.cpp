#include "LargeTextLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Wide characters (kana, kanji, full-width forms) may break from their neighbours anywhere.
bool IsWide(char16_t c) { return c >= 0x2E80 && (c < 0xD800 || c > 0xDFFF); }

}  // namespace

LargeTextLayout::LargeTextLayout(Advance advance)
    : m_advance(std::move(advance)), m_cache(0x10000, -1.0f) {
    m_lines.push_back(0);
    m_rows.push_back(0);
}

void LargeTextLayout::SetText(QString text) {
    m_text = std::move(text);
    m_lines.assign(1, 0);
    const char16_t* s = reinterpret_cast<const char16_t*>(m_text.constData());
    const int n = Length();
    for (int i = 0; i < n; ++i)
        if (s[i] == u'\n') m_lines.push_back(i + 1);
    Relayout();
}

void LargeTextLayout::SetWrapWidth(float width) {
    if (width == m_width) return;
    m_width = width;
    Relayout();
}

void LargeTextLayout::SetTabStop(float distance) {
    if (distance <= 0 || distance == m_tab) return;
    m_tab = distance;
    Relayout();
}

void LargeTextLayout::ForgetAdvances() {
    std::fill(m_cache.begin(), m_cache.end(), -1.0f);
    Relayout();
}

void LargeTextLayout::Relayout() {
    m_rows.assign(1, 0);
    m_widest = 0;
    LayoutFrom(0, INT_MAX, 0);
}

float LargeTextLayout::CharAdvance(char16_t c) const {
    float& a = m_cache[c];
    if (a < 0) a = m_advance(c);
    return a;
}

float LargeTextLayout::AdvanceAt(int pos, float x) const {
    const char16_t c = static_cast<char16_t>(m_text.at(pos).unicode());
    if (c == u'\t') return (std::floor(x / m_tab) + 1) * m_tab - x;
    return CharAdvance(c);
}

LargeTextLayout::RowBreak LargeTextLayout::BreakRow(int start) const {
    const char16_t* s = reinterpret_cast<const char16_t*>(m_text.constData());
    const int n = Length();
    if (m_width <= 0) {
        const qsizetype nl = m_text.indexOf(QLatin1Char('\n'), start);
        return nl < 0 ? RowBreak{n, -1} : RowBreak{static_cast<int>(nl), static_cast<int>(nl) + 1};
    }
    float x = 0;
    int lastBreak = -1;
    for (int i = start; i < n; ++i) {
        const char16_t c = s[i];
        if (c == u'\n') return {i, i + 1};
        const float w = c == u'\t' ? (std::floor(x / m_tab) + 1) * m_tab - x : CharAdvance(c);
        // Spaces may hang past the edge; anything else that does not fit starts the next row,
        // at the last place a row may break, else right here (a word wider than the row).
        if (i > start && c != u' ' && x + w > m_width) {
            if (lastBreak > start) return {lastBreak, lastBreak};
            return {i, i};
        }
        x += w;
        if (c == u' ' || c == u'\t' || IsWide(c) || (i + 1 < n && IsWide(s[i + 1]))) lastBreak = i + 1;
    }
    return {n, -1};
}

void LargeTextLayout::LayoutFrom(size_t first, int resyncFrom, int delta) {
    std::vector<int> fresh;
    int p = m_rows[first];
    auto hint = m_rows.begin() + static_cast<std::ptrdiff_t>(first) + 1;
    for (;;) {
        const RowBreak b = BreakRow(p);
        if (m_width <= 0) m_widest = std::max(m_widest, XFrom(p, 0, b.end));
        if (b.next < 0) {
            m_rows.resize(first + 1);
            m_rows.insert(m_rows.end(), fresh.begin(), fresh.end());
            return;
        }
        fresh.push_back(b.next);
        if (b.next >= resyncFrom) {
            // A row starting where an old one started, after the change: the rest is as it was.
            const int old = b.next - delta;
            hint = std::lower_bound(hint, m_rows.end(), old);
            if (hint != m_rows.end() && *hint == old) {
                const auto from = m_rows.begin() + static_cast<std::ptrdiff_t>(first) + 1;
                const std::ptrdiff_t kept = hint + 1 - m_rows.begin();
                const std::ptrdiff_t replaced = kept - static_cast<std::ptrdiff_t>(first) - 1;
                const std::ptrdiff_t added = static_cast<std::ptrdiff_t>(fresh.size());
                if (added >= replaced) {
                    std::copy(fresh.begin(), fresh.begin() + replaced, from);
                    m_rows.insert(from + replaced, fresh.begin() + replaced, fresh.end());
                } else {
                    std::copy(fresh.begin(), fresh.end(), from);
                    m_rows.erase(from + added, from + replaced);
                }
                if (delta != 0)
                    for (auto it = m_rows.begin() + static_cast<std::ptrdiff_t>(first) + 1 + added;
                         it != m_rows.end(); ++it)
                        *it += delta;
                return;
            }
        }
        p = b.next;
    }
}

void LargeTextLayout::Replace(int pos, int length, const QString& text) {
    pos = std::clamp(pos, 0, Length());
    length = std::clamp(length, 0, Length() - pos);
    const int delta = static_cast<int>(text.size()) - length;
    // The rows before the one that holds pos (and the one before it, whose last word may now
    // move up) stay; their starts are read before the text changes.
    const int row = RowOf(pos);
    const size_t first = static_cast<size_t>(row > 0 ? row - 1 : 0);
    m_text.replace(pos, length, text);

    // Line starts inside the replaced part go; later ones move; the new text brings its own.
    auto from = std::upper_bound(m_lines.begin(), m_lines.end(), pos);
    auto to = std::upper_bound(from, m_lines.end(), pos + length);
    from = m_lines.erase(from, to);
    for (auto it = from; it != m_lines.end(); ++it) *it += delta;
    std::vector<int> added;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char('\n')) added.push_back(pos + static_cast<int>(i) + 1);
    m_lines.insert(from, added.begin(), added.end());

    LayoutFrom(first, pos + static_cast<int>(text.size()), delta);
}

int LargeTextLayout::LineOf(int pos) const {
    return static_cast<int>(std::upper_bound(m_lines.begin(), m_lines.end(), pos) - m_lines.begin()) - 1;
}

int LargeTextLayout::LineEnd(int line) const {
    return line + 1 < LineCount() ? m_lines[static_cast<size_t>(line) + 1] - 1 : Length();
}

int LargeTextLayout::RowOf(int pos) const {
    return static_cast<int>(std::upper_bound(m_rows.begin(), m_rows.end(), pos) - m_rows.begin()) - 1;
}

int LargeTextLayout::RowEnd(int row) const {
    if (row + 1 >= RowCount()) return Length();
    const int next = m_rows[static_cast<size_t>(row) + 1];
    return m_text.at(next - 1) == QLatin1Char('\n') ? next - 1 : next;
}

bool LargeTextLayout::RowWraps(int row) const {
    return row + 1 < RowCount() && m_text.at(m_rows[static_cast<size_t>(row) + 1] - 1) != QLatin1Char('\n');
}

float LargeTextLayout::XFrom(int from, float x, int pos) const {
    for (int i = from; i < pos; ++i) x += AdvanceAt(i, x);
    return x;
}

float LargeTextLayout::XOf(int row, int pos) const {
    const int start = RowStart(row);
    return XFrom(start, 0, std::clamp(pos, start, RowEnd(row)));
}

int LargeTextLayout::PosAt(int row, float x) const {
    const int end = RowEnd(row);
    float at = 0;
    for (int i = RowStart(row); i < end; ++i) {
        const float w = AdvanceAt(i, at);
        if (x < at + w / 2) return i;
        at += w;
    }
    return end;
}
