#include "LargeTextLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Wide characters (kana, kanji, full-width forms) may break from their neighbours anywhere.
bool IsWide(char16_t c) { return c >= 0x2E80 && (c < 0xD800 || c > 0xDFFF); }

// Long rows keep their x at every so many characters.
constexpr int kMarkStep = 1024;
// The long rows whose marks are kept at once.
constexpr size_t kMarkedRows = 64;
// After an edit, the rows laid out again past it while looking for one that starts where an old
// row started; past them the rest is laid out again when asked for.
constexpr int kResyncRows = 256;

}  // namespace

LargeTextLayout::LargeTextLayout(Advance advance)
    : m_advance(std::move(advance)), m_cache(0x10000, -1.0f) {
    m_lines.push_back(0);
    m_rows.push_back(0);
}

void LargeTextLayout::SetText(QString text) {
    m_text = std::move(text);
    const char16_t* s = reinterpret_cast<const char16_t*>(m_text.constData());
    const int n = Length();
    m_lines.assign(1, 0);
    m_lines.reserve(static_cast<size_t>(std::count(s, s + n, u'\n')) + 1);
    for (int i = 0; i < n; ++i)
        if (s[i] == u'\n') m_lines.push_back(i + 1);
    m_marks.clear();
    ForgetRows();
}

void LargeTextLayout::SetWrapWidth(double width) {
    if (width == m_width) return;
    m_width = width;
    ForgetRows();
}

void LargeTextLayout::SetTabStop(double distance) {
    if (distance <= 0 || distance == m_tab) return;
    m_tab = distance;
    m_marks.clear();
    ForgetRows();
}

void LargeTextLayout::ForgetAdvances() {
    std::fill(m_cache.begin(), m_cache.end(), -1.0f);
    m_marks.clear();
    ForgetRows();
}

void LargeTextLayout::ForgetRows() {
    m_rows.assign(1, 0);
    m_rowsDone = false;
    m_laidWidth = 0;
    m_laidChars = 0;
}

double LargeTextLayout::CharAdvance(char16_t c) const {
    float& a = m_cache[c];
    if (a < 0) a = m_advance(c);
    return a;
}

double LargeTextLayout::AdvanceAt(int pos, double x) const {
    const char16_t c = static_cast<char16_t>(m_text.at(pos).unicode());
    if (c == u'\t') return (std::floor(x / m_tab) + 1) * m_tab - x;
    return CharAdvance(c);
}

LargeTextLayout::RowBreak LargeTextLayout::BreakRow(int start) const {
    const char16_t* s = reinterpret_cast<const char16_t*>(m_text.constData());
    const int n = Length();
    double x = 0;
    int lastBreak = -1;
    double xAtBreak = 0;
    for (int i = start; i < n; ++i) {
        const char16_t c = s[i];
        if (c == u'\n') {
            m_laidWidth += x;
            m_laidChars += i - start;
            return {i, i + 1};
        }
        const double w = c == u'\t' ? (std::floor(x / m_tab) + 1) * m_tab - x : CharAdvance(c);
        // Spaces may hang past the edge; anything else that does not fit starts the next row,
        // at the last place a row may break, else right here (a word wider than the row).
        if (i > start && c != u' ' && x + w > m_width) {
            const int at = lastBreak > start ? lastBreak : i;
            m_laidWidth += lastBreak > start ? xAtBreak : x;
            m_laidChars += at - start;
            return {at, at};
        }
        x += w;
        if (c == u' ' || c == u'\t' || IsWide(c) || (i + 1 < n && IsWide(s[i + 1]))) {
            lastBreak = i + 1;
            xAtBreak = x;
        }
    }
    m_laidWidth += x;
    m_laidChars += n - start;
    return {n, -1};
}

void LargeTextLayout::LayOutOne() const {
    const RowBreak b = BreakRow(m_rows.back());
    if (b.next < 0)
        m_rowsDone = true;
    else
        m_rows.push_back(b.next);
}

void LargeTextLayout::LayOutToRow(int row) const {
    while (!m_rowsDone && static_cast<int>(m_rows.size()) <= row) LayOutOne();
}

void LargeTextLayout::LayOutPast(int pos) const {
    while (!m_rowsDone && m_rows.back() <= pos) LayOutOne();
}

int LargeTextLayout::RowCount() const {
    if (m_width <= 0) return LineCount();
    const int laid = static_cast<int>(m_rows.size());
    if (m_rowsDone) return laid;
    // The rest as many rows as it has lines, or as its characters fill at the width of those
    // laid out so far, whichever is more.
    const int from = m_rows.back();
    const double lines = LineCount() - LineOf(from);
    const double average = m_laidChars > 0 ? m_laidWidth / m_laidChars : CharAdvance(u'x');
    const double filled = std::ceil((Length() - from) * average / m_width);
    return static_cast<int>(std::min<double>(INT_MAX, laid - 1 + std::max({lines, filled, 1.0})));
}

int LargeTextLayout::ClampRow(int row) const {
    if (row <= 0) return 0;
    if (m_width <= 0) return std::min(row, LineCount() - 1);
    LayOutToRow(row);
    return std::min(row, static_cast<int>(m_rows.size()) - 1);
}

int LargeTextLayout::RowOf(int pos) const {
    if (m_width <= 0) return LineOf(pos);
    LayOutPast(pos);
    return static_cast<int>(std::upper_bound(m_rows.begin(), m_rows.end(), pos) - m_rows.begin()) - 1;
}

int LargeTextLayout::RowStart(int row) const {
    row = ClampRow(row);
    return m_width <= 0 ? LineStart(row) : m_rows[static_cast<size_t>(row)];
}

int LargeTextLayout::RowEnd(int row) const {
    row = ClampRow(row);
    if (m_width <= 0) return LineEnd(row);
    LayOutToRow(row + 1);
    if (row + 1 >= static_cast<int>(m_rows.size())) return Length();
    const int next = m_rows[static_cast<size_t>(row) + 1];
    return m_text.at(next - 1) == QLatin1Char('\n') ? next - 1 : next;
}

bool LargeTextLayout::RowWraps(int row) const {
    if (m_width <= 0) return false;
    row = ClampRow(row);
    LayOutToRow(row + 1);
    return row + 1 < static_cast<int>(m_rows.size()) &&
           m_text.at(m_rows[static_cast<size_t>(row) + 1] - 1) != QLatin1Char('\n');
}

void LargeTextLayout::Replace(int pos, int length, const QString& text) {
    pos = std::clamp(pos, 0, Length());
    length = std::clamp(length, 0, Length() - pos);
    const int added = static_cast<int>(text.size());
    const int delta = added - length;
    // (replace reallocates the whole text at every call; insert grows it by half at a time)
    if (length == 0)
        m_text.insert(pos, text);
    else if (text.isEmpty())
        m_text.remove(pos, length);
    else
        m_text.replace(pos, length, text);

    // Line starts inside the replaced part go; later ones move; the new text brings its own.
    auto from = std::upper_bound(m_lines.begin(), m_lines.end(), pos);
    auto to = std::upper_bound(from, m_lines.end(), pos + length);
    from = m_lines.erase(from, to);
    for (auto it = from; it != m_lines.end(); ++it) *it += delta;
    std::vector<int> breaks;
    for (int i = 0; i < added; ++i)
        if (text.at(i) == QLatin1Char('\n')) breaks.push_back(pos + i + 1);
    m_lines.insert(from, breaks.begin(), breaks.end());

    // The marks of a row are x values from its start: those before the edit stay, those after
    // it move with their text; a row that started inside the replaced part has none.
    for (auto it = m_marks.begin(); it != m_marks.end();) {
        const int start = it->first;
        if (start < pos) {
            it->second.resize(std::min(it->second.size(), static_cast<size_t>((pos - start) / kMarkStep + 1)));
            ++it;
        } else {
            it = m_marks.erase(it);
        }
    }

    if (m_width <= 0) return;
    // A row's end depends on the text up to the start of the row after next at most, so the
    // rows from two before the one holding pos are laid out again. Old rows that started after
    // the replaced part, moved with their text, are the rest once a new row starts where one of
    // them does.
    const auto holding = std::upper_bound(m_rows.begin(), m_rows.end(), pos) - m_rows.begin() - 1;
    const auto keep = m_rows.begin() + std::max<std::ptrdiff_t>(0, holding - 2);
    std::vector<int> old(std::lower_bound(keep + 1, m_rows.end(), pos + length), m_rows.end());
    for (int& start : old) start += delta;
    const bool oldDone = m_rowsDone;
    m_rows.erase(keep + 1, m_rows.end());
    m_rowsDone = false;
    const int changedTo = pos + added;
    int pastChange = 0;
    // With no rows laid out after the edit, none are laid out now either.
    while (!old.empty()) {
        const RowBreak b = BreakRow(m_rows.back());
        if (b.next < 0) {
            m_rowsDone = true;
            break;
        }
        m_rows.push_back(b.next);
        if (b.next < changedTo) continue;
        const auto same = std::lower_bound(old.begin(), old.end(), b.next);
        if (same != old.end() && *same == b.next) {
            m_rows.insert(m_rows.end(), same + 1, old.end());
            m_rowsDone = oldDone;
            break;
        }
        // Past the rows laid out before, or too far without meeting one: the rest waits.
        if (same == old.end() || ++pastChange >= kResyncRows) break;
    }
}

int LargeTextLayout::LineOf(int pos) const {
    return static_cast<int>(std::upper_bound(m_lines.begin(), m_lines.end(), pos) - m_lines.begin()) - 1;
}

int LargeTextLayout::LineEnd(int line) const {
    return line + 1 < LineCount() ? m_lines[static_cast<size_t>(line) + 1] - 1 : Length();
}

double LargeTextLayout::XFrom(int from, double x, int pos) const {
    for (int i = from; i < pos; ++i) x += AdvanceAt(i, x);
    return x;
}

const std::vector<double>& LargeTextLayout::MarksTo(int rowStart, int pos) const {
    if (m_marks.size() >= kMarkedRows && !m_marks.count(rowStart)) m_marks.clear();
    std::vector<double>& marks = m_marks[rowStart];
    if (marks.empty()) marks.push_back(0);
    while (static_cast<int>(marks.size()) * kMarkStep <= pos - rowStart) {
        const int from = rowStart + static_cast<int>(marks.size() - 1) * kMarkStep;
        marks.push_back(XFrom(from, marks.back(), from + kMarkStep));
    }
    return marks;
}

double LargeTextLayout::XFromRowStart(int rowStart, int pos) const {
    if (pos - rowStart < 2 * kMarkStep) return XFrom(rowStart, 0, pos);
    const size_t mark = static_cast<size_t>((pos - rowStart) / kMarkStep);
    const double x = MarksTo(rowStart, pos)[mark];
    return XFrom(rowStart + static_cast<int>(mark) * kMarkStep, x, pos);
}

double LargeTextLayout::XOf(int row, int pos) const {
    const int start = RowStart(row);
    return XFromRowStart(start, std::clamp(pos, start, RowEnd(row)));
}

double LargeTextLayout::RowWidthEstimate(int row) const {
    const int start = RowStart(row);
    const int end = RowEnd(row);
    if (end - start < 2 * kMarkStep) return XFrom(start, 0, end);
    const std::vector<double>& marks = MarksTo(start, start + kMarkStep);
    const int covered = static_cast<int>(marks.size() - 1) * kMarkStep;
    if (end - start - covered < kMarkStep) return XFrom(start + covered, marks.back(), end);
    return marks.back() * (end - start) / covered;
}

int LargeTextLayout::SeekX(int row, double x, double& at) const {
    const int start = RowStart(row);
    const int end = RowEnd(row);
    at = 0;
    if (end - start < 2 * kMarkStep) return start;
    const std::vector<double>* marks = &MarksTo(start, start);
    while (marks->back() <= x && static_cast<int>(marks->size()) * kMarkStep <= end - start)
        marks = &MarksTo(start, start + static_cast<int>(marks->size()) * kMarkStep);
    const auto after = std::upper_bound(marks->begin(), marks->end(), x);
    const size_t mark = after == marks->begin() ? 0 : static_cast<size_t>(after - marks->begin() - 1);
    at = (*marks)[mark];
    return start + static_cast<int>(mark) * kMarkStep;
}

int LargeTextLayout::PosAt(int row, double x) const {
    const int end = RowEnd(row);
    double at = 0;
    for (int i = SeekX(row, x, at); i < end; ++i) {
        const double w = AdvanceAt(i, at);
        if (x < at + w / 2) return i;
        at += w;
    }
    return end;
}
