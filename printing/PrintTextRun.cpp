/*
 * Lays out and draws a text into a rectangle and returns the byte index where it stopped, so a
 * caller can continue the same text in the next rectangle. EndOfLine and NextLine split the text
 * at carriage returns. ClipLine finds how much of a line fits the width. DrawInRect combines them
 * under a clip region that confines the drawing to the rectangle.
 */
#include "PrintTextRun.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "Dc.h"
#include "Mbcs.h"

namespace {
// Bytes are tested one at a time. The unsigned cast keeps bytes above 127 from reaching isspace as
// negative values.
bool IsBlankByte(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

int TabbedWidth(CDC* dc, const CString& text, int from, int to, int tabWidth) {
    // Measures the width of text[from..to), passing a single tab stop of tabWidth as an array of
    // one.
    return dc->GetTabbedTextExtent(text.GetString() + from, to - from, 1, &tabWidth).cx;
}
}  // namespace

int PrintTextRun::EndOfLine(const CString& text, int stop, int index) {
    while (index < stop && text[index] != '\r') ++index;
    return index;
}

int PrintTextRun::NextLine(const CString& text, int stop, int index) {
    while (index < stop && text[index] == '\r') ++index;
    if (index < stop && text[index] == '\n') ++index;
    return index;
}

int PrintTextRun::ClipLine(CDC* dc, int maxWidth, int tabWidth, const CString& text, int index,
                           int lineEnd) {
    // The widths of the prefixes grow with their length: the longest one that fits is found
    // by halving among the character boundaries.
    std::vector<int> ends;
    // ends receives each character boundary after index. Example: for "aあb" starting at 0, the
    // boundaries are 1, 3 and 4. The min keeps a trailing lead byte that is cut off from reaching
    // past lineEnd.
    for (int p = index; p < lineEnd;) {
        p += CharLen932(text.GetString() + p, lineEnd - p);
        ends.push_back(std::min(p, lineEnd));
    }
    // During the search, ends[0..lo) fit and ends[hi..) are too wide. It therefore needs only a
    // logarithmic number of width measurements.
    int lo = 0, hi = static_cast<int>(ends.size());  // ends[0..lo) fit
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (TabbedWidth(dc, text, index, ends[mid], tabWidth) <= maxWidth)
            lo = mid + 1;
        else
            hi = mid;
    }
    // When lo is 0, not even the first character fits, and index comes back unchanged.
    return lo == 0 ? index : ends[lo - 1];
}

int PrintTextRun::DrawInRect(CDC* dc, CRect& rect, int start) {
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    // h is at least 1, so every line moves down. Example: tmHeight 16 and no external leading give
    // h 16 and a gap of 4, so a text line steps down 20 units and an empty line steps down 16.
    const int h = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
    m_lineGap = h / 4;
    const int length = m_text.GetLength();
    if (start >= length) {
        rect.bottom = rect.top;
        return length;
    }
    // A tab stop is m_tabSpaces space widths. Example: 8 spaces of 4 units each give 32.
    const int tab = std::max(1, m_tabSpaces * dc->GetTabbedTextExtent(" ", 1, 0, nullptr).cx);
    const int saved = dc->SaveDC();
    // When the clip region is empty, the layout still advances y and index; it just draws nothing.
    const bool drawing = dc->IntersectClipRect(&rect) != NULLREGION;
    const int width = rect.Width();
    int y = rect.top;
    int index = std::max(0, start);
    const char* s = m_text.GetString();
    do {
        int lineEnd = EndOfLine(m_text, length, index);
        if (index == lineEnd) {
            y += h;
        } else if (m_wordWrap) {
            do {
                const int wrapAt = ClipLine(dc, width, tab, m_text, index, lineEnd);
                int breakAt = wrapAt;
                if (wrapAt != lineEnd) {
                    while (breakAt > index && !IsBlankByte(s[breakAt])) --breakAt;
                    if (breakAt == index) breakAt = wrapAt;
                }
                const CRect line(rect.left, y, rect.right, y + h);
                if (drawing && dc->RectVisible(&line))
                    dc->TabbedTextOut(rect.left, y, s + index, breakAt - index, 1, &tab, rect.left);
                y += h + m_lineGap;
                index = breakAt;
                while (index < lineEnd && IsBlankByte(s[index])) ++index;
            } while (index < lineEnd && y + h <= rect.bottom);
            // If wrapping reached the real line end, NextLine then steps over the line break. If
            // the rectangle filled up first, index stays in the middle of the line and is returned
            // so drawing can continue from there.
            lineEnd = index;
        } else {
            const CRect line(rect.left, y, rect.right, y + h);
            if (drawing && dc->RectVisible(&line)) {
                int end = ClipLine(dc, width, tab, m_text, index, lineEnd);
                // The character cut by the right edge is drawn too, and clipped.
                if (end < lineEnd) end += CharLen932(s + end, lineEnd - end);
                dc->TabbedTextOut(rect.left, y, s + index, end - index, 1, &tab, rect.left);
            }
            y += h + m_lineGap;
        }
        index = NextLine(m_text, length, lineEnd);
    } while (index < length && y + h <= rect.bottom);
    // Restoring the saved state also removes the clip region added above.
    dc->RestoreDC(saved);
    // The new bottom is y after the last line, gap included.
    rect.bottom = y;
    return index;
}
